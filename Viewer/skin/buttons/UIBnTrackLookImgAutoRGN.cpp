/*
 * Loads a button's pictures, picks one by the button's state and draws it inside an optional
 * region. Both loaders end in TakePictures(), which accepts a set only if it has a normal picture.
 * Both region setters end in ApplyRegion(), whose stored region then limits painting and clicks
 * alike. An unset region means the whole button, whereas a set but empty one means nothing is
 * drawn or clickable. Tool-tip colours are kept apart from the text and applied as a style sheet.
 */
#include "Viewer/skin/buttons/UIBnTrackLookImgAutoRGN.h"

#include "Viewer/skin/buttons/ShapeRegion.h"

#include <QPainter>

#include <utility>

namespace {

// A COLORREF has red in its lowest byte: 0x00FF8000 has red 0x00, green 0x80 and blue 0xFF, which
// gives "#0080ff".
QString CssColour(int32_t colourRef)
{
    const auto value = static_cast<uint32_t>(colourRef);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF).name();
}

} // namespace

CqxUIBnTrackLookImgAutoRGN::CqxUIBnTrackLookImgAutoRGN(QWidget* parent)
    : TrackLookCheckButton(qarn::skin::kImageButtonProtocol, parent)
{
}

bool CqxUIBnTrackLookImgAutoRGN::LoadBitmaps(unsigned normal, unsigned hover, unsigned down, unsigned disabled,
    unsigned checked, unsigned third, const BitmapResourceLoader& loader)
{
    // The order must follow the Picture enumeration, which indexes the stored pictures.
    const std::array<unsigned, PictureCount> ids { normal, hover, down, disabled, checked, third };
    std::array<QImage, PictureCount> pictures;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] != 0)
            pictures[i] = loader(ids[i]);
    }
    return TakePictures(std::move(pictures));
}

bool CqxUIBnTrackLookImgAutoRGN::LoadBitmaps(const std::array<QString, PictureCount>& files)
{
    std::array<QImage, PictureCount> pictures;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].isEmpty())
            pictures[i] = LoadBitmapFile(files[i]);
    }
    return TakePictures(std::move(pictures));
}

bool CqxUIBnTrackLookImgAutoRGN::TakePictures(std::array<QImage, PictureCount> pictures)
{
    // The old set goes first, so a failed load leaves no pictures behind; the size and region stay
    // as they were.
    m_pictures = {};
    if (pictures[Normal].isNull())
        return false;
    m_pictures = std::move(pictures);
    m_imageSize = m_pictures[Normal].size();
    resize(m_imageSize);
    return true;
}

// The order of the tests is the precedence: a checked button under the pointer shows the hover
// picture, and its checked picture only once the pointer has left. A missing picture does not fall
// back to the normal one.
std::optional<CqxUIBnTrackLookImgAutoRGN::Picture> CqxUIBnTrackLookImgAutoRGN::ShownPicture() const
{
    Picture shown = Normal;
    if (!isEnabled())
        shown = Disabled;
    else if (IsPressed())
        shown = Down;
    else if (IsHovering())
        shown = Hover;
    else if (GetCheck() == 2)
        shown = Third;
    else if (GetCheck() == 1)
        shown = Checked;
    if (m_pictures[shown].isNull())
        return std::nullopt;
    return shown;
}

// Needs the normal picture, so it has to follow LoadBitmaps(). Loading other pictures later does
// not recompute the region.
void CqxUIBnTrackLookImgAutoRGN::SetRegionColour(uint32_t key)
{
    if (m_pictures[Normal].isNull())
        return;
    ApplyRegion(qarn::skin::RegionWithoutKeyColour(m_pictures[Normal], key & 0xFFFFFFu));
}

void CqxUIBnTrackLookImgAutoRGN::SetShapeRegion(const qarn::skin::ShapeList* shapes)
{
    if (shapes)
        ApplyRegion(qarn::skin::RegionFromShapes(*shapes));
}

void CqxUIBnTrackLookImgAutoRGN::ApplyRegion(const QRegion& region)
{
    // Kept apart from the widget mask, because clearMask() alone would make an empty region look
    // like no region.
    m_region = region;
    // Qt takes an empty mask for no mask: an empty region is kept by
    // drawing nothing and taking no clicks instead.
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
    update();
}

void CqxUIBnTrackLookImgAutoRGN::SetToolTip(const QString& text, int32_t background, int32_t textColour)
{
    // Only the first call takes colours, even if it came through SetToolTipText() with none. A
    // colour set earlier through the separate setters survives a kNoColour argument.
    if (!m_tipCreated) {
        m_tipCreated = true;
        if (background != kNoColour)
            m_tipBackground = background;
        if (textColour != kNoColour)
            m_tipText = textColour;
        ApplyTipColours();
    }
    setToolTip(text);
}

void CqxUIBnTrackLookImgAutoRGN::SetToolTipBkColour(int32_t colour)
{
    m_tipBackground = colour;
    ApplyTipColours();
}

void CqxUIBnTrackLookImgAutoRGN::SetToolTipTextColour(int32_t colour)
{
    m_tipText = colour;
    ApplyTipColours();
}

void CqxUIBnTrackLookImgAutoRGN::ApplyTipColours()
{
    QString rules;
    if (m_tipBackground != kNoColour)
        rules += QStringLiteral("background-color: %1;").arg(CssColour(m_tipBackground));
    if (m_tipText != kNoColour)
        rules += QStringLiteral("color: %1;").arg(CssColour(m_tipText));
    // The QToolTip selector keeps the rules off the button itself; with no colours the empty sheet
    // removes earlier rules.
    setStyleSheet(rules.isEmpty() ? QString() : QStringLiteral("QToolTip { %1 }").arg(rules));
}

bool CqxUIBnTrackLookImgAutoRGN::hitButton(const QPoint& pos) const
{
    // An empty region contains no point, so a fully hidden button refuses every click.
    if (m_region)
        return m_region->contains(pos);
    return QAbstractButton::hitButton(pos);
}

void CqxUIBnTrackLookImgAutoRGN::paintEvent(QPaintEvent*)
{
    const std::optional<Picture> shown = ShownPicture();
    if (!shown || (m_region && m_region->isEmpty()))
        return;
    QPainter painter(this);
    if (m_region)
        painter.setClipRegion(*m_region);
    // Each picture is stretched to the normal picture's size if its own differs.
    painter.drawImage(QRect(QPoint(0, 0), m_imageSize), m_pictures[*shown]);
}
