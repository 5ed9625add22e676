/*
 * Shows one image fitted into the widget by FitPictureRect, or a placeholder pixmap when no image
 * is set. The scaled copy of the image is cached in m_scaled. setImage and clear drop that cache,
 * and paintEvent rebuilds it only when the fitted size changes.
 */
#include "gui/common/PicturePanel.h"

#include "picture/PictureFit.h"

#include <QPainter>

namespace velor {

PicturePanel::PicturePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelBild"));
    setMinimumSize(40, 40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PicturePanel::setImage(const QImage& image)
{
    // An image with zero width or height is stored as null, so paintEvent shows the placeholder
    // instead.
    m_image = (image.width() > 0 && image.height() > 0) ? image : QImage();
    // Without dropping the cache, a new image whose fitted rectangle has the same size as the old
    // one would keep drawing the old pixmap.
    m_scaled = QPixmap();
    update();
}

void PicturePanel::setPixmapPlaceholder(const QPixmap& pixmap)
{
    m_placeholder = pixmap;
    update();
}

void PicturePanel::clear()
{
    m_image = QImage();
    m_scaled = QPixmap();
    update();
}

void PicturePanel::setBackground(const QColor& color)
{
    m_background = color;
    update();
}

QRect PicturePanel::shownRect() const
{
    if (m_image.isNull())
        return {};
    return FitPictureRect(m_image.size(), size());
}

void PicturePanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_background.isValid())
        p.fillRect(rect(), m_background);
    if (!m_image.isNull()) {
        const QRect r = shownRect();
        if (!r.isEmpty()) {
            // The image is rescaled only when the fitted size changes. It is scaled to exactly the
            // rectangle FitPictureRect returned.
            if (m_scaled.size() != r.size())
                m_scaled = QPixmap::fromImage(
                    m_image.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            p.drawPixmap(r.topLeft(), m_scaled);
        }
    } else if (!m_placeholder.isNull()) {
        // The placeholder is not cached: drawPixmap with a target rectangle scales it on every
        // paint.
        const QRect r = FitPictureRect(m_placeholder.size(), size());
        if (!r.isEmpty())
            p.drawPixmap(r, m_placeholder);
    }
}

} // namespace velor
