/*
 * Prepares the form's background and paints the logos for the channel count on it, in the order
 * the layout lists them.
 */
#include "Viewer/shell/viewqt/TemplateLogos.h"

#include "Viewer/shell/view/TemplateLayout.h"

#include <QPainter>

namespace qarn::viewqt {
namespace {

constexpr int kFormWidth = 800;
constexpr int kFormHeight = 600;
const QColor kPanel(68, 74, 93);

} // namespace

QImage BackgroundWithLogos(
    QImage background, int channelCount, const std::string& programFolder, const SkinPathResolver& resolve)
{
    if (background.isNull()) {
        background = QImage(kFormWidth, kFormHeight, QImage::Format_RGB32);
        background.fill(kPanel);
    }
    // Without a resolver no logo file can be located, so the background goes back without logos.
    if (!resolve)
        return background;
    QPainter painter(&background);
    for (const qarn::view::TemplateLogo& logo : qarn::view::TemplateLogos(channelCount)) {
        const auto file = resolve(programFolder + logo.file);
        if (!file)
            continue;
        const QImage picture(QString::fromStdString(file->string()));
        if (picture.isNull())
            continue;
        const PixelRect& r = logo.rect;
        // The source rectangle has the size of the logo's place, so pixels are copied unscaled: a
        // 120-pixel-wide picture in a 100-pixel place loses its right 20 columns.
        painter.drawImage(QPoint(r.left, r.top), picture, QRect(0, 0, r.Width(), r.Height()));
    }
    return background;
}

} // namespace qarn::viewqt
