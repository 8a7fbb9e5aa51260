/*
 * Turns bottom-up BGR pixels into a Qt image and paints that image, or the logo, stretched over
 * the whole widget. The setters only store state and queue a repaint, and paintEvent reads it
 * later. Clicks and wheel turns go out through callbacks that may be unset.
 */
#include "Clarifex/ui/PictureWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace qarn::clarifex {

QImage ToImage(const BgrPicture& picture)
{
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    // The size test comes first because a negative width would make row a huge unsigned number.
    // Rows are packed without padding, so a width of 5 takes 15 bytes.
    if (picture.width <= 0 || picture.height <= 0 || picture.bottomUp.size() < row * picture.height)
        return {};
    QImage image(picture.width, picture.height, QImage::Format_BGR888);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(picture.height - 1 - y), picture.bottomUp.data() + row * y, row);
    return image;
}

PictureWidget::PictureWidget(QWidget* parent, int id, Stretch stretch)
    : QWidget(parent), m_stretch(stretch)
{
    setObjectName(QStringLiteral("picture%1").arg(id));
    // Qt no longer clears the background, so paintEvent must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::SetPicture(const BgrPicture& picture)
{
    SetImage(ToImage(picture));
}

void PictureWidget::SetImage(QImage image)
{
    m_image = std::move(image);
    update();
}

void PictureWidget::ShowLogo(bool on)
{
    m_showLogo = on;
    update();
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The flag alone chooses the logo, even when a picture is held.
    const QImage& shown = m_showLogo ? m_logo : m_image;
    if (shown.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_stretch == Stretch::Smooth && !m_showLogo);
    painter.drawImage(rect(), shown);
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onClick)
        onClick();
}

void PictureWidget::wheelEvent(QWheelEvent* event)
{
    if (!onWheel || event->angleDelta().y() == 0)
        return;
    const QPoint at = event->position().toPoint();
    // Qt counts y from the top: in a widget 480 high, y 100 is reported as 380.
    onWheel(event->angleDelta().y() > 0, at.x(), height() - at.y());
    event->accept();
}

} // namespace qarn::clarifex
