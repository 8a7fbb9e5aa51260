#include "Viewer/shell/LegacyDisplayResources.h"

#include "Platform/Volumes.h"
#include "Viewer/lang/StringTable.h"
#include "Viewer/shell/ShellResources.h"

namespace qarn::shell {
namespace {

constexpr unsigned kChannelLogoBitmap = 132;
constexpr unsigned kBannerBitmap = 355;
constexpr unsigned kLabelIds[5] = {59397, 59399, 59400, 59401, 59402};

std::unique_ptr<CDibImage> LoadIfPresent(const LegacyResourceInputs& inputs, const std::string& relative)
{
    const std::string path = inputs.programFolder + "\\" + relative;
    if (!inputs.volumes.FileExists(path))
        return nullptr;
    auto picture = std::make_unique<CDibImage>();
    if (picture->LoadFromFile(path) == 0)
        return nullptr;
    return picture;
}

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
    bool result = true;
    resources.background = ShellBitmap(137);

    resources.channelLogo = LoadIfPresent(inputs, "Logo\\ChLogo.bmp");
    const CDibImage* logo = resources.channelLogo.get();
    if (logo == nullptr || logo->Width() != 320 || logo->Height() != 240 || logo->BitsPerPixel() != 24) {
        resources.channelLogo = std::make_unique<CDibImage>(kChannelLogoBitmap);
        result = false;
    }
    resources.header = LoadIfPresent(inputs, "Logo\\Header.bmp");
    resources.footer = LoadIfPresent(inputs, "Logo\\Footer.bmp");
    if (resources.header == nullptr || resources.footer == nullptr)
        result = false;

    resources.banner = std::make_unique<CDibImage>(kBannerBitmap);
    resources.cursor701 = ShellCursor(701);
    resources.helpCursor = QCursor(Qt::WhatsThisCursor);
    resources.cursor700 = ShellCursor(700);
    resources.cursor104 = ShellCursor(104);

    const std::string face = inputs.strings.Text(59395);
    resources.boldFont1 = Font(face, inputs.fontSize + 1, 700);
    resources.boldFont2 = Font(face, inputs.fontSize + 1, 700);
    resources.textFont = Font(face, 18, 400);

    for (size_t i = 0; i < resources.labels.size(); ++i)
        resources.labels[i] = inputs.strings.Text(kLabelIds[i]);
    return result;
}

} // namespace qarn::shell
