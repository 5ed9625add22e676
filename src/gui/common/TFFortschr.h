#pragma once

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace velor {

// Progress window of long operations. The work runs in the user-interface thread; the
// caller drives the window:
//
//     TFFortschr progress(this);
//     progress.start(QStringLiteral("Suche Arbeitssysteme ..."));
//     for (...) {
//         progress.setPosition(i * 100 / n);
//         progress.processEvents();
//         if (progress.cancelled())
//             break;
//     }
//
// While shown, the window is application-modal without blocking: the other windows take no
// input, "Abbrechen" stays usable. Pending events are processed at most every 50 ms; the
// first status panel shows the elapsed time "Dauer: m:ss", renewed every 800 ms.
class TFFortschr : public QDialog {
    Q_OBJECT
public:
    explicit TFFortschr(QWidget* parent = nullptr);
    ~TFFortschr() override;

    QLabel* LabelFunktion;
    QLabel* LabelFunktionSub;
    QProgressBar* ProgressBar1;
    QPushButton* BtnAbbrechen;
    QStatusBar* StatusBar1;

    QDateTime startzeit;        // when the window was shown (service clock)
    bool cancelpressed = false; // "Abbrechen" was pressed

    // Sets the heading, shows the window without blocking and starts the clock.
    void start(const QString& heading = QString());
    // Hides the window; the destructor does the same.
    void finish();

    void setHeading(const QString& text);
    void setSubHeading(const QString& text);
    void setCancelEnabled(bool enabled);
    void setRange(int minimum, int maximum);
    void setPosition(int position);
    // Position as a share of a total, rounded to a percentage of a 0..100 bar.
    void setProgress(qint64 done, qint64 total);

    // Lets the interface process pending events, at most once every 50 ms (unless forced).
    // Returns false once "Abbrechen" was pressed.
    bool processEvents(bool force = false);
    // Whether processEvents() would let events through now. A loop of many short steps moves
    // the bar only then: the bar paints itself at once for every new percentage.
    bool eventsDue() const;
    bool cancelled() const { return cancelpressed; }

    // The elapsed-time text for the status panel, "Dauer: m:ss".
    static QString elapsedText(qint64 seconds);

public Q_SLOTS:
    void BtnAbbrechenClick();
    // Timer step: renews the elapsed time from the service clock.
    void TimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QLabel* m_dauer;
    QTimer* m_timer;
    QElapsedTimer m_sinceEvents;
};

} // namespace velor
