#pragma once

#include "text/RulerIndents.h"

#include <QWidget>

class QLabel;

namespace velor {

// The indent ruler above the rich-text editor: a scale and three markers (first line, other
// lines, right indent) placed from the current paragraph's indents. Dragging a marker and
// releasing it reports the new indents through indentsChanged.
class TextRuler : public QWidget {
    Q_OBJECT
public:
    explicit TextRuler(QWidget* parent = nullptr);

    QLabel* FirstInd;
    QLabel* LeftInd;
    QLabel* RightInd;

    // Shows the indents of the current paragraph.
    void setIndents(const RulerIndents& indents);
    const RulerIndents& indents() const { return m_indents; }
    bool isDragging() const { return m_dragging != nullptr; }

Q_SIGNALS:
    void indentsChanged(const RulerIndents& indents);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeMarkers();
    void release();

    RulerIndents m_indents;
    QLabel* m_dragging = nullptr; // FDragging
    int m_dragOfs = 0;            // FDragOfs: where the marker was grabbed
};

} // namespace velor
