// Fills one dialog of the layout from the skin's records, kind by kind.
#include "Viewer/skin/qt/SkinLayout.h"

#include "Viewer/skin/qt/BitmapSliderCtrl.h"
#include "Viewer/skin/qt/RegionBitmap.h"
#include "Viewer/skin/qt/SkinFont.h"
#include "Viewer/skin/qt/SkinToolTips.h"

#include "Platform/Text.h"

#include <QPainter>
#include <QWidget>

using qarn::platform::text::EqualsNoCase;

namespace {

bool IsBackground(const std::string& name)
{
    return EqualsNoCase(name, "MainBG");
}

QRect ToQRect(const SkinRect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// A scrolling picture (a step with one frame) is held twice, below itself
// when it scrolls vertically (direction 1 or 2), else beside itself, so that
// each step is one plain copy.
QImage IndicatorStrip(const QImage& picture, int step, int frames, int direction)
{
    if (step == 0 || frames != 1)
        return picture;
    // A 40 by 10 picture scrolling sideways becomes 80 by 10. This test has to agree with
    // IndicatorScrollsVertically, by which StripOffset picks the origin of each copy.
    const bool vertical = direction == 1 || direction == 2;
    QImage strip(vertical ? picture.width() : 2 * picture.width(), vertical ? 2 * picture.height() : picture.height(),
        QImage::Format_RGB32);
    QPainter painter(&strip);
    painter.drawImage(0, 0, picture);
    painter.drawImage(vertical ? 0 : picture.width(), vertical ? picture.height() : 0, picture);
    return strip;
}

} // namespace

// A file that exists wins over the rectangle of a source picture; with neither, the result is a
// null image. Records count source pictures from 1 and GetSubImage from 0, so index 1 asks for
// picture 0.
QImage CSkinLayout::LoadRecordBitmap(const std::string& file, const SkinRect& source, int sourceIndex) const
{
    const std::string path = m_skinFolder + file;
    if (!file.empty() && FileExists(path))
        return LoadSkinBitmap(path, m_services.resolve);
    if (!source.IsEmpty())
        return m_sources.GetSubImage(sourceIndex - 1, source);
    return {};
}

// Loads the records of the dialog called dialog.name and hands each kind to its builder. The
// result is true when at least one kind other than Title was found, so a dialog with a title alone
// gives false. m_error is set here only when the skin file cannot be resolved or parsed, not when
// BuildImages gives up.
bool CSkinLayout::BuildDialogContents(SkinDialog& dialog)
{
    std::string error;
    const auto file = m_services.resolve(m_skinFile);
    if (!file || !m_manager.Load(error, *file, dialog.name, m_channelCount, m_sensorLimit, m_relayLimit)) {
        m_error = "XML Parsing Failed";
        return false;
    }
    // A reference into the manager, so whatever the dialog keeps has to be copied out before
    // FreeElements below.
    const SkinRecords& records = m_manager.Records();
    if (m_manager.GetElements("Title"))
        dialog.title = records.titles.front();
    bool any = false;
    if (m_manager.GetElements("image")) {
        any = true;
        if (!BuildImages(dialog, records.images))
            return false;
    }
    if (m_manager.GetElements("button")) {
        any = true;
        BuildButtons(dialog, records.buttons);
    }
    if (m_manager.GetElements("Indicator")) {
        any = true;
        BuildIndicators(dialog, records.indicators);
    }
    if (m_manager.GetElements("Slider")) {
        any = true;
        BuildSliders(dialog, records.sliders);
    }
    if (m_manager.GetElements("Rect")) {
        any = true;
        BuildRects(dialog, records.rects);
    }
    if (m_manager.GetElements("TextOut")) {
        any = true;
        BuildTexts(dialog, records.texts);
    }
    // Comes after the buttons and sliders because BuildTimeLine looks its controls up by name in
    // the dialog's window.
    if (m_manager.GetElements("VindexSearch")) {
        any = true;
        BuildTimeLine(dialog, records.vindex.front());
    }
    if (m_manager.GetElements("MenuGroup")) {
        any = true;
        dialog.menuGroups = records.menuGroups;
        // Groups without a SubMenu are only kept; items and count are stored before BuildMenus,
        // which gets nothing but the dialog.
        if (m_manager.GetElements("SubMenu")) {
            dialog.menuItems = records.subMenus;
            dialog.menuCount = static_cast<int>(dialog.menuGroups.size());
            BuildMenus(dialog);
        }
    }
    if (m_manager.GetElements("main_title")) {
        any = true;
        dialog.mainTitles = records.mainTitles;
    }
    m_manager.FreeElements();
    return any;
}

// Works in two passes: the first makes the background, draws attached pictures onto it and counts
// the separate ones; the second loads those into dialog.images. An unusable or unloadable
// background makes it return false, while other unusable records are passed over.
bool CSkinLayout::BuildImages(SkinDialog& dialog, const std::vector<SkinImageRecord>& records)
{
    const auto usable = [this](const SkinImageRecord& r) {
        return FileExists(m_skinFolder + r.file) || !r.sourceRect.IsEmpty();
    };
    size_t separate = 0;
    for (const SkinImageRecord& r : records) {
        if (!usable(r)) {
            if (IsBackground(r.name))
                return false;
            continue;
        }
        if (!IsBackground(r.name)) {
            if (!r.attach) {
                ++separate;
            } else if (!dialog.background.isNull()) {
                // Attached pictures become part of the background; before
                // the background exists there is nothing to draw them on.
                QPainter painter(&dialog.background);
                painter.drawImage(r.rect.left, r.rect.top, LoadRecordBitmap(r.file, r.sourceRect, r.sourceIndex));
            }
            continue;
        }
        const QImage background = LoadRecordBitmap(r.file, r.sourceRect, r.sourceIndex);
        if (background.isNull())
            return false;
        dialog.background = background.convertToFormat(QImage::Format_RGB32);
        // A size already set stays; if either side is missing, both follow the picture.
        if (dialog.width == 0 || dialog.height == 0) {
            dialog.width = background.width();
            dialog.height = background.height();
        }
        if (dialog.name == m_ownerDialog) {
            m_mainWidth = dialog.width;
            m_mainHeight = dialog.height;
        }
        // Comes after the size is settled, since the region is taken over the dialog's width and
        // height.
        if (r.hasMask)
            SetWindowShape(*dialog.window, CRegionBitmap(dialog.background).Region(r.maskColor, dialog.width, dialog.height));
    }
    if (separate == 0)
        return true;
    // The count includes ChLogo and pictures that fail to load later, so elements at the end may
    // stay as constructed.
    dialog.images.resize(separate);
    size_t next = 0;
    for (const SkinImageRecord& r : records) {
        if ((r.file.empty() && r.sourceRect.IsEmpty()) || r.attach || IsBackground(r.name))
            continue;
        if (r.name == "ChLogo") {
            // The channel logo is the owner's own; only its file is kept.
            if (FileExists(m_skinFolder + r.file))
                dialog.channelLogoFile = m_skinFolder + r.file;
            continue;
        }
        QImage bitmap = LoadRecordBitmap(r.file, r.sourceRect, r.sourceIndex);
        // The check on next keeps it inside the vector should this pass let through more records
        // than the first one counted.
        if (bitmap.isNull() || next == separate)
            continue;
        SkinImage& image = dialog.images[next++];
        SkinRect rect = r.rect;
        // A right or bottom edge of zero, or one equal to the opposite edge, means the picture's
        // own size: left 10, right 10 and a 40-pixel picture give right 50.
        if (rect.right == 0 || rect.right == rect.left)
            rect.right = rect.left + bitmap.width();
        if (rect.bottom == 0 || rect.bottom == rect.top)
            rect.bottom = rect.top + bitmap.height();
        // Replaces even an explicit right edge: a 450-pixel strip gives a width of 50.
        if (r.name == "SelectedMode")
            rect.right = rect.left + bitmap.width() / 9; // nine cells, one per screen mode
        image.bitmap = std::move(bitmap);
        image.Set(dialog.tips.get(), dialog.nextToolId, r.name, rect, r.tooltip);
    }
    return true;
}

void CSkinLayout::BuildButtons(SkinDialog& dialog, const std::vector<SkinButtonRecord>& records)
{
    // Advances for created buttons only, so a skipped record leaves no gap in the ids.
    int nextId = 6000;
    int skipped = 0;
    for (const SkinButtonRecord& r : records) {
        const bool fileMissing = !r.file.empty() && !FileExists(m_skinFolder + r.file);
        if (r.name.empty() || fileMissing || (r.file.empty() && r.sourceRect.IsEmpty())) {
            ++skipped;
            continue;
        }
        auto button = std::make_unique<CxSkinButton2>(m_services.timers);
        SkinRect place = r.rect;
        // An inverted rectangle becomes an empty one: left 50 and right 0 give right 50, a width
        // of 0.
        place.right = std::max(place.right, place.left);
        place.bottom = std::max(place.bottom, place.top);
        button->Create(r.name, place, dialog.window, nextId++, m_services.buttonSink);
        const std::optional<SkinColor> mask = r.hasMask ? std::optional<SkinColor>(r.maskColor) : std::nullopt;
        // Here a source rectangle goes before the file, the reverse of LoadRecordBitmap; a record
        // naming a missing file was already skipped, even if it has a rectangle.
        const QImage strip = r.sourceRect.IsEmpty() ? LoadSkinBitmap(m_skinFolder + r.file, m_services.resolve)
                                                    : m_sources.GetSubImage(r.sourceIndex - 1, r.sourceRect);
        // Has to follow Create, which drops any pictures the button has.
        button->SetupFromBitmap(strip, r.imageCount, r.subFunction, mask);
        button->SetTooltip(QString::fromStdString(r.tooltip));
        if (r.radioGroup >= 0) {
            // Still the place of the group's first button among those created.
            button->SetRadioGroup(r.radioGroup - skipped);
            button->SetCheck(r.initPushed != 0);
        }
        // dialog.buttons owns the button although it is also a Qt child of the window, so it has
        // to be destroyed before the window, which deletes its remaining children.
        dialog.buttons.push_back(std::move(button));
    }
}

void CSkinLayout::BuildIndicators(SkinDialog& dialog, const std::vector<SkinIndicatorRecord>& records)
{
    // One element per record, even for those passed over below, keeps positions equal to the
    // record order; ShowIndicator derives timer ids from these positions.
    dialog.indicators.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const SkinIndicatorRecord& r = records[i];
        if (r.name.empty() || r.rect.IsEmpty())
            continue;
        SkinIndicator& indicator = dialog.indicators[i];
        indicator.Set(dialog.tips.get(), dialog.nextToolId, r.name, r.rect, r.tooltip);
        indicator.frames = r.count;
        indicator.initiallyRunning = r.initShow != 0;
        indicator.step = r.step;
        indicator.direction = r.direction;
        indicator.interval = r.timeInterval == 0 ? 500 : r.timeInterval;
        const QImage picture = LoadRecordBitmap(r.file, r.sourceRect, r.sourceIndex);
        if (!picture.isNull())
            indicator.strip = IndicatorStrip(picture, r.step, r.count, r.direction);
    }
}

void CSkinLayout::BuildSliders(SkinDialog& dialog, const std::vector<SkinSliderRecord>& records)
{
    dialog.sliders.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const SkinSliderRecord& r = records[i];
        SkinSlider& slider = dialog.sliders[i];
        slider.id = 2000 + static_cast<int>(i);
        slider.control = std::make_unique<CBitmapSliderCtrl>(r.vertical ? Qt::Vertical : Qt::Horizontal,
            dialog.window);
        slider.control->setObjectName(QString::fromStdString(r.name));
        const std::string channelPath = m_skinFolder + r.file;
        // The channel file alone decides for both pictures: if it exists, the thumb is loaded from
        // a file too, otherwise both are cut from the same source picture.
        if (!r.file.empty() && FileExists(channelPath)) {
            slider.control->SetBitmaps(LoadSkinBitmap(channelPath, m_services.resolve),
                LoadSkinBitmap(m_skinFolder + r.thumbFile, m_services.resolve));
        } else {
            slider.control->SetBitmaps(m_sources.GetSubImage(r.sourceIndex - 1, r.sourceRect),
                m_sources.GetSubImage(r.sourceIndex - 1, r.thumbSourceRect));
        }
        // The control takes the channel's size, and the record's right and bottom are ignored:
        // left 10 with a 120-pixel channel gives right 130.
        const int width = slider.control->GetChannelWidth();
        const int height = slider.control->GetChannelHeight();
        slider.control->setGeometry(r.rect.left, r.rect.top, width, height);
        const SkinRect rect { r.rect.left, r.rect.top, r.rect.left + width, r.rect.top + height };
        // No tips object is passed, unlike for the other elements, because the control carries the
        // tooltip itself.
        slider.Set(nullptr, dialog.nextToolId, r.name, rect, r.tooltip);
        slider.control->SetToolTip(QString::fromStdString(r.tooltip));
        slider.control->show();
    }
}

void CSkinLayout::BuildRects(SkinDialog& dialog, const std::vector<SkinRectRecord>& records)
{
    dialog.rects.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const SkinRectRecord& r = records[i];
        dialog.rects[i].Set(dialog.tips.get(), dialog.nextToolId, r.name, r.rect, r.tooltip);
        // With several such records the last one built wins, across dialogs too, as the layout
        // keeps a single rectangle.
        if (r.name == "MainScreenRect")
            m_mainScreenRect = r.rect;
    }
}

void CSkinLayout::BuildTexts(SkinDialog& dialog, const std::vector<SkinTextOutRecord>& records)
{
    dialog.texts.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const SkinTextOutRecord& r = records[i];
        SkinTextOut& text = dialog.texts[i];
        text.Set(dialog.tips.get(), dialog.nextToolId, r.name, r.rect, "");
        text.fontName = r.fontName;
        text.transparent = r.transparent;
        text.fontColor = r.fontColor;
        text.backColor = r.backColor;
        // Kept signed: a negative size is a character height.
        text.fontSize = r.fontSize;
        text.font = GdiFont(r.fontName, r.fontSize);
        // For Date, Time and DSTTime this is a Windows picture that DrawDateTime formats with;
        // left empty, it selects the locale's format.
        text.text = r.defaultContent;
    }
}

void CSkinLayout::BuildTimeLine(SkinDialog& dialog, const SkinVindexSearchRecord& r)
{
    // Kept even when no time line is made below.
    m_timeLineRect = r.rect;
    if (!m_services.makeTimeLine)
        return;
    m_timeLine = m_services.makeTimeLine();
    if (!m_timeLine)
        return;
    m_timeLine->Create(r.channelCount, -1, m_channelCount, r.titleHeight, r.channelTitleWidth, dialog.window);
    m_timeLine->Place(ToQRect(r.rect));
    SkinTimeLine::Controls controls;
    // The names are fixed: a skin has to use them for its sliders and buttons, which must already
    // exist in this window.
    controls.channelSlider = FindControl(dialog.window, "Vindex_SliderChannel");
    controls.timeSlider = FindControl(dialog.window, "Vindex_SliderTime");
    controls.up = FindButton(dialog.window, "Vindex_ArrowUp");
    controls.down = FindButton(dialog.window, "Vindex_ArrowDown");
    controls.right = FindButton(dialog.window, "Vindex_ArrowRight");
    controls.left = FindButton(dialog.window, "Vindex_ArrowLeft");
    m_timeLine->Attach(controls);
    m_timeLine->SetColors(r.colors);
    m_timeLine->Refresh();
}
