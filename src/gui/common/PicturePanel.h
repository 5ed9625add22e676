#pragma once

#include <QImage>
#include <QWidget>

namespace velor {

// A panel that shows one picture fitted into it (see FitPictureRect) and fits it again
// whenever the panel changes size; the picture is kept, never reloaded.
class PicturePanel : public QWidget {
    Q_OBJECT
public:
    explicit PicturePanel(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void setPixmapPlaceholder(const QPixmap& pixmap);
    void clear();
    const QImage& image() const { return m_image; }
    void setBackground(const QColor& color);
    // Where the picture is drawn at the current panel size (empty when none).
    QRect shownRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QPixmap m_scaled; // the picture at its last shown size
    QPixmap m_placeholder;
    QColor m_background;
};

} // namespace velor
