/*
 * Fills the display record in one pass from bitmaps, cursors and the language's string table. Only
 * the pictures decide the returned result; the other resources are loaded whatever their outcome.
 */
#include "Viewer/shell/LegacyDisplayResources.h"

#include "Platform/Volumes.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/shell/ShellResources.h"

namespace qarn::shell {
namespace {

// In the order of the record's labels array: the loop below pairs them by index, so both must keep
// the same length.
constexpr unsigned kLabelIds[5] = {59397, 59399, 59400, 59401, 59402};

QFont Font(const std::string& face, int pixelHeight, int weight)
{
    QFont font(QString::fromStdString(face));
    font.setPixelSize(pixelHeight);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

} // namespace

bool LoadLegacyDisplayResources(ShellDisplayResources& resources, const LegacyResourceInputs& inputs)
{
    resources.background = ShellBitmap(137);

    // The old pictures go before the new ones point the record at theirs.
    resources.pictures.reset();
    resources.pictures = std::make_unique<DisplayPictures>(
        resources.shared, DisplayPictureFiles{inputs.volumes, inputs.programFolder});
    const bool result = resources.pictures->FilesFound();
    resources.cursor701 = ShellCursor(701);
    resources.helpCursor = QCursor(Qt::WhatsThisCursor);
    resources.cursor700 = ShellCursor(700);
    resources.cursor104 = ShellCursor(104);

    const std::string face = inputs.strings.Text(59395);
    // Bold is one pixel larger than the configured size, 12 for a setting of 11. The text font
    // ignores the setting and stays at 18.
    resources.boldFont1 = Font(face, inputs.fontSize + 1, 700);
    resources.boldFont2 = Font(face, inputs.fontSize + 1, 700);
    resources.textFont = Font(face, 18, 400);

    for (size_t i = 0; i < resources.labels.size(); ++i)
        resources.labels[i] = inputs.strings.Text(kLabelIds[i]);
    return result;
}

} // namespace qarn::shell
