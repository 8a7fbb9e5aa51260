/*
 * Turns the elements of one kind into an array of records. ReadSkinRecords picks the reader for
 * the kind, the reader hands ReadKind a matcher and a fill function, and ReadKind walks the
 * document twice through the manager: once to count, once to fill. A fill function takes values
 * from the element's attributes or, through Properties, from its child elements. The records start
 * from their defaults and the Properties setters write only what is present, so an absent child
 * keeps the default.
 */
#include "Viewer/skin/model/SkinRecordReaders.h"

#include "Viewer/skin/model/SkinManager.h"
#include "Viewer/skin/model/SkinValues.h"

#include "Platform/Text.h"

#include <optional>

namespace {

using qarn::platform::text::EqualsNoCase;

// The properties of the current element: its child elements' texts.
class Properties {
public:
    explicit Properties(CMarkup& markup) : m_markup(markup) {}

    // A missing child gives nullopt, but a present, empty one gives an empty string, and the
    // callers rely on that difference. The search by name starts at the first child each time, so
    // properties may stand in any order in the file and the first of two equal names wins.
    std::optional<std::string> Child(std::string_view name)
    {
        if (!m_markup.FindChildElem(name))
            return std::nullopt;
        return m_markup.GetChildData();
    }
    // A present but empty child clears the field. With the default width of 64, at most 63 bytes
    // are kept.
    void Text(std::string_view name, std::string& field, size_t width = kSkinNameWidth)
    {
        if (auto value = Child(name))
            field = FixedSkinText(*value, width);
    }
    void Int(std::string_view name, int& field)
    {
        if (auto value = Child(name))
            field = ParseSkinInt(*value);
    }
    // A size or count, held within low..high.
    void Size(std::string_view name, int& field, int low, int high)
    {
        if (auto value = Child(name))
            field = ClampSkinSize(ParseSkinInt(*value), low, high);
    }
    // Only a value of exactly 1 sets the flag; a child holding 2 or 0 writes 0.
    void OneFlag(std::string_view name, int& field)
    {
        if (auto value = Child(name))
            field = ParseSkinInt(*value) == 1 ? 1 : 0;
    }
    // Only a present, non-empty colour replaces the field.
    bool Color(std::string_view name, SkinColor& field)
    {
        auto value = Child(name);
        if (!value || value->empty())
            return false;
        field = ParseSkinColor(*value);
        return true;
    }
    // hasMask tells a mask colour of 0 from no mask at all, so it is set only when a colour was
    // really read. It is not cleared here and relies on the record starting at 0.
    void Mask(int& hasMask, SkinColor& color)
    {
        if (Color("mask", color))
            hasMask = 1;
    }
    // "left", "top", "position" and "rect", each later one overriding.
    void Position(SkinRect& rect)
    {
        Int("left", rect.left);
        Int("top", rect.top);
        if (auto value = Child("position")) {
            // Only the first two numbers are wanted here; right and bottom can come from "rect"
            // alone.
            int* fields[] = { &rect.left, &rect.top };
            ScanSkinInts(*value, fields, 2);
        }
        if (auto value = Child("rect"))
            ScanRect(*value, rect);
        // Runs once after all four sources have been applied, and also when none of them was
        // present.
        NormaliseSkinRect(rect, 1);
    }
    // Unlike Position, an absent child leaves the rectangle wholly untouched, without normalising
    // it. The width factor is handed on as it is: 1 for most pictures, the image count for
    // buttons.
    void Source(std::string_view name, SkinRect& rect, int widthFactor)
    {
        if (auto value = Child(name)) {
            ScanRect(*value, rect);
            NormaliseSkinRect(rect, widthFactor);
        }
    }
    // A picture from its own file, or cut from a source image.
    void Picture(std::string_view fileKey, std::string& file, SkinRect& source, int& sourceIndex, int widthFactor = 1)
    {
        Text(fileKey, file);
        Source("source_rect", source, widthFactor);
        Int("source_index", sourceIndex);
    }
    // The order of the pointers fixes the order of the numbers in the text: left, top, right,
    // bottom. It is static so that AttributeRect can use it on attribute text without a Properties
    // object.
    static void ScanRect(std::string_view text, SkinRect& rect)
    {
        int* fields[] = { &rect.left, &rect.top, &rect.right, &rect.bottom };
        ScanSkinInts(text, fields, 4);
    }

private:
    CMarkup& m_markup;
};

std::string Attribute(CMarkup& markup, std::string_view name)
{
    return FixedSkinText(markup.GetAttrib(name), kSkinNameWidth);
}

// Starts from a default rectangle and normalises it even when the attribute is absent and the
// scanned text is empty.
SkinRect AttributeRect(CMarkup& markup, std::string_view name)
{
    SkinRect rect;
    Properties::ScanRect(markup.GetAttrib(name), rect);
    NormaliseSkinRect(rect, 1);
    return rect;
}

using Matcher = bool (*)(CMarkup&, std::string_view kind);

// An element without child elements has no properties to read, so it is neither counted nor turned
// into a record.
bool MatchesTag(CMarkup& markup, std::string_view kind)
{
    return EqualsNoCase(markup.GetTagName(), kind) && markup.HasChildElems();
}

// Here the tag name plays no part: the "type" attribute decides, and it compares with letter case,
// unlike the tag match above.
bool MatchesType(CMarkup& markup, std::string_view type)
{
    return markup.HasChildElems() && markup.GetAttrib("type") == type;
}

// Counts, then fills one record per matching element in document order.
// `observe` sees every element before the match, with the records read so far.
template <typename Record, typename Fill, typename Observe>
int ReadKind(CSkinManager& manager, Matcher matches, std::string_view key, std::vector<Record>& out, Fill fill,
    Observe observe)
{
    int count = 0;
    // The match returns true, so the walk does not enter a matched element. A button nested inside
    // another button is therefore not counted, and the second walk skips it in the same way.
    manager.Walk([&](CMarkup& markup) { return matches(markup, key) && ++count > 0; });
    if (count == 0)
        return 0;
    // The records are built apart and moved over at the end, so the caller's array keeps its old
    // content until the whole read is done.
    std::vector<Record> records;
    records.reserve(count);
    manager.Walk([&](CMarkup& markup) {
        // At this point the size is the index that the next record will get, which is what
        // ReadButtons stores as the start of a radio group.
        observe(markup, records.size());
        if (!matches(markup, key))
            return false;
        Record& record = records.emplace_back();
        fill(markup, record, manager.CurrentContainerName());
        return true;
    });
    out = std::move(records);
    return count;
}

template <typename Record, typename Fill>
int ReadKind(CSkinManager& manager, Matcher matches, std::string_view key, std::vector<Record>& out, Fill fill)
{
    return ReadKind(manager, matches, key, out, fill, [](CMarkup&, size_t) {});
}

int ReadDialogs(CSkinManager& manager, std::vector<SkinDialogRecord>& out)
{
    // The dialog name given at load does not filter this read, because it only governs which
    // Dialog is entered and a match is taken without entering. So every Dialog the walk reaches is
    // listed, whichever one was selected. Its values are attributes, and the container name is
    // dropped, as the record has no field for it.
    return ReadKind(manager, MatchesType, "Dialog", out, [](CMarkup& markup, SkinDialogRecord& r, std::string) {
        r.name = Attribute(markup, "name");
        r.rect = AttributeRect(markup, "rect");
        r.parent = Attribute(markup, "parent");
        r.initShow = ParseSkinInt(markup.GetAttrib("initshow")) == 1;
        r.popupStyle = ParseSkinInt(markup.GetAttrib("popupstyle")) == 1;
        r.showNames = Attribute(markup, "showname");
        r.hideNames = Attribute(markup, "hidename");
    });
}

int ReadImages(CSkinManager& manager, std::vector<SkinImageRecord>& out)
{
    return ReadKind(manager, MatchesTag, "image", out, [](CMarkup& markup, SkinImageRecord& r, std::string container) {
        r.container = std::move(container);
        Properties p(markup);
        p.Text("name", r.name);
        p.Picture("file", r.file, r.sourceRect, r.sourceIndex);
        p.Mask(r.hasMask, r.maskColor);
        p.Position(r.rect);
        p.OneFlag("attach", r.attach);
        p.Text("tooltip", r.tooltip, kSkinTooltipWidth);
    });
}

int ReadButtons(CSkinManager& manager, std::vector<SkinButtonRecord>& out)
{
    // The state of the radio group around the current element, kept across the elements of the
    // filling walk. It is empty outside a group.
    std::optional<int> groupDepth;
    int groupFirst = -1;
    const auto observe = [&](CMarkup& markup, size_t readSoFar) {
        // An element at the group's own depth or above it means the group has been left. This test
        // comes before the one for a new group, so that of two adjacent groups the second starts
        // afresh.
        if (groupDepth && markup.GetDepth() <= *groupDepth)
            groupDepth.reset();
        if (markup.GetTagName() == "radio_group") {
            groupDepth = markup.GetDepth();
            // With two buttons read before the group, groupFirst is 2, and its three buttons at
            // indices 2, 3 and 4 all get radioGroup 2.
            groupFirst = static_cast<int>(readSoFar);
        }
    };
    const auto fill = [&](CMarkup& markup, SkinButtonRecord& r, std::string container) {
        r.container = std::move(container);
        Properties p(markup);
        p.Text("name", r.name);
        // Must be read before the Picture call below, which passes imageCount on as the width
        // factor of the source rectangle.
        p.Size("image_cnt", r.imageCount, 1, kSkinLimit);
        p.Mask(r.hasMask, r.maskColor);
        p.Position(r.rect);
        p.Text("down", r.downFile);
        p.Text("over", r.overFile);
        p.Text("disable", r.disableFile);
        p.Int("subfunction", r.subFunction);
        p.Int("init_pushed", r.initPushed);
        p.Text("tooltip", r.tooltip, kSkinTooltipWidth);
        p.Picture("file", r.file, r.sourceRect, r.sourceIndex, r.imageCount);
        r.radioGroup = groupDepth ? groupFirst : -1;
        // Membership in a group overrides whatever "subfunction" held, so this has to stay after
        // that property is read.
        if (groupDepth)
            r.subFunction = 4;
    };
    return ReadKind(manager, MatchesTag, "button", out, fill, observe);
}

int ReadSliders(CSkinManager& manager, std::vector<SkinSliderRecord>& out)
{
    return ReadKind(manager, MatchesTag, "Slider", out, [](CMarkup& markup, SkinSliderRecord& r, std::string container) {
        r.container = std::move(container);
        Properties p(markup);
        p.Text("name", r.name);
        p.Text("file", r.file);
        p.Position(r.rect);
        p.OneFlag("vertical", r.vertical);
        p.Text("thumbfile", r.thumbFile);
        // Picture is not used here because the slider has two source rectangles, one for the body
        // and one for the thumb, beside a single source index.
        p.Source("source_rect", r.sourceRect, 1);
        p.Source("source_thumb", r.thumbSourceRect, 1);
        p.Int("source_index", r.sourceIndex);
        p.Text("tooltip", r.tooltip, kSkinTooltipWidth);
    });
}

int ReadTexts(CSkinManager& manager, std::vector<SkinTextOutRecord>& out)
{
    return ReadKind(manager, MatchesTag, "TextOut", out, [](CMarkup& markup, SkinTextOutRecord& r, std::string container) {
        r.container = std::move(container);
        Properties p(markup);
        p.Text("name", r.name);
        p.Text("fontname", r.fontName);
        p.Text("defaultcontent", r.defaultContent);
        p.Int("transparent", r.transparent);
        // The range runs below zero, so a negative font size keeps its sign.
        p.Size("fontsize", r.fontSize, -kSkinLimit, kSkinLimit);
        // The result is ignored: a missing or empty colour simply leaves the field at 0.
        p.Color("fontcolor", r.fontColor);
        p.Color("bkgndcolor", r.backColor);
        p.Position(r.rect);
        p.Text("tooltip", r.tooltip, kSkinTooltipWidth);
    });
}

int ReadRects(CSkinManager& manager, std::vector<SkinRectRecord>& out)
{
    return ReadKind(manager, MatchesTag, "Rect", out, [](CMarkup& markup, SkinRectRecord& r, std::string container) {
        r.container = std::move(container);
        Properties p(markup);
        p.Text("name", r.name);
        p.Position(r.rect);
        // Any non-zero number counts as shown, so 2 gives 1 here where OneFlag would give 0.
        if (auto show = p.Child("show"))
            r.show = ParseSkinInt(*show) != 0;
        p.Text("tooltip", r.tooltip, kSkinTooltipWidth);
    });
}

int ReadIndicators(CSkinManager& manager, std::vector<SkinIndicatorRecord>& out)
{
    return ReadKind(manager, MatchesTag, "Indicator", out,
        [](CMarkup& markup, SkinIndicatorRecord& r, std::string container) {
            r.container = std::move(container);
            Properties p(markup);
            p.Text("name", r.name);
            p.Position(r.rect);
            p.Size("count", r.count, 0, kSkinLimit);
            p.Int("initshow", r.initShow);
            // The interval has its own clamp, applied only when the child is present; without it
            // the field stays 0.
            if (auto interval = p.Child("timeinterval"))
                r.timeInterval = ClampSkinInterval(ParseSkinInt(*interval));
            p.Size("step", r.step, -kSkinLimit, kSkinLimit);
            p.Int("direction", r.direction);
            p.Picture("file", r.file, r.sourceRect, r.sourceIndex);
            p.Text("tooltip", r.tooltip, kSkinTooltipWidth);
        });
}

int ReadTitles(CSkinManager& manager, std::vector<SkinTitleRecord>& out)
{
    // Titles carry neither a name nor a container, so the container name is dropped.
    return ReadKind(manager, MatchesTag, "Title", out, [](CMarkup& markup, SkinTitleRecord& r, std::string) {
        Properties p(markup);
        p.Text("OEMCompany", r.maker);
        p.Text("ProductName", r.productName);
        p.Text("ProductType", r.productType);
    });
}

int ReadMainTitles(CSkinManager& manager, std::vector<SkinMainTitleRecord>& out)
{
    // Text and outline have separate colours, and both stay 0 when their child is missing or
    // empty.
    return ReadKind(manager, MatchesTag, "main_title", out,
        [](CMarkup& markup, SkinMainTitleRecord& r, std::string container) {
            r.container = std::move(container);
            Properties p(markup);
            p.Text("name", r.name);
            p.Position(r.rect);
            p.Picture("file", r.file, r.sourceRect, r.sourceIndex);
            p.Mask(r.hasMask, r.maskColor);
            p.Text("string", r.text);
            p.Color("font_color", r.fontColor);
            p.Color("outline_color", r.outlineColor);
        });
}

int ReadVindex(CSkinManager& manager, std::vector<SkinVindexSearchRecord>& out)
{
    return ReadKind(manager, MatchesTag, "VindexSearch", out,
        [](CMarkup& markup, SkinVindexSearchRecord& r, std::string container) {
            r.container = std::move(container);
            Properties p(markup);
            p.Text("name", r.name);
            r.rect = AttributeRect(markup, "rect");
            // The rectangle and the four sizes are attributes of the element, while the name,
            // colours and tooltip are child elements. Each size is assigned whether or not its
            // attribute exists, and held within 0..kSkinLimit.
            const auto size = [&](std::string_view name) {
                return ClampSkinSize(ParseSkinInt(markup.GetAttrib(name)), 0, kSkinLimit);
            };
            r.maxChannels = size("MaxChannel");
            r.channelCount = size("ChannelCount");
            r.titleHeight = size("TitleHeight");
            r.channelTitleWidth = size("ChannelTitleWidth");
            for (size_t i = 0; i < kVindexColorCount; ++i) {
                // The index joins the two arrays, so the text of kVindexColorNames[3] lands in
                // colors[3]. A missing child leaves its slot at 0.
                if (auto value = p.Child(kVindexColorNames[i]))
                    r.colors[i] = ParseSkinColor(*value);
            }
            p.Text("tooltip", r.tooltip, kSkinTooltipWidth);
        });
}

int ReadMenuGroups(CSkinManager& manager, std::vector<SkinMenuGroupRecord>& out)
{
    // The kind is called "MenuGroup" by callers, but in the file it is any element whose type is
    // "Menu".
    return ReadKind(manager, MatchesType, "Menu", out,
        [](CMarkup& markup, SkinMenuGroupRecord& r, std::string container) {
            r.container = std::move(container);
            r.name = Attribute(markup, "name");
            r.fontName = Attribute(markup, "fontname");
            r.fontSize = ClampSkinSize(ParseSkinInt(markup.GetAttrib("fontsize")), -kSkinLimit, kSkinLimit);
            const std::string x = markup.GetAttrib("xalign");
            const std::string y = markup.GetAttrib("yalign");
            // The words compare with letter case, and anything else, a missing attribute included,
            // means centred: "right" gives 1, "Right" gives 2.
            r.xAlign = x == "left" ? 0 : x == "right" ? 1 : 2;
            r.yAlign = y == "top" ? 0 : y == "bottom" ? 1 : 2;
            r.rightButton = y == "left" ? 0 : 1;
            r.buttonName = Attribute(markup, "buttonname");
        });
}

int ReadSubMenus(CSkinManager& manager, std::vector<SkinSubMenuRecord>& out)
{
    return ReadKind(manager, MatchesTag, "SubMenu", out,
        [](CMarkup& markup, SkinSubMenuRecord& r, std::string container) {
            r.container = std::move(container);
            Properties p(markup);
            p.Text("name", r.name);
            p.Text("menu_text", r.menuText);
            // The icon takes the place of the picture file, with the usual source rectangle and
            // index beside it.
            p.Picture("icon_image", r.iconImage, r.sourceRect, r.sourceIndex);
            // Paths get the wider limit of 260, so up to 259 bytes are kept.
            p.Text("file_path", r.filePath, kSkinPathWidth);
        });
}

} // namespace

int ReadSkinRecords(CSkinManager& manager, std::string_view kind, SkinRecords& records)
{
    struct Reader {
        const char* kind;
        int (*read)(CSkinManager&, SkinRecords&);
    };
    // A new kind needs a row here, a reader and an array in SkinRecords. The lambdas capture
    // nothing, which lets them convert to the plain function pointers of the table.
    static constexpr Reader kReaders[] = {
        { "Dialog", [](CSkinManager& m, SkinRecords& r) { return ReadDialogs(m, r.dialogs); } },
        { "image", [](CSkinManager& m, SkinRecords& r) { return ReadImages(m, r.images); } },
        { "button", [](CSkinManager& m, SkinRecords& r) { return ReadButtons(m, r.buttons); } },
        { "Slider", [](CSkinManager& m, SkinRecords& r) { return ReadSliders(m, r.sliders); } },
        { "TextOut", [](CSkinManager& m, SkinRecords& r) { return ReadTexts(m, r.texts); } },
        { "Rect", [](CSkinManager& m, SkinRecords& r) { return ReadRects(m, r.rects); } },
        { "Indicator", [](CSkinManager& m, SkinRecords& r) { return ReadIndicators(m, r.indicators); } },
        { "Title", [](CSkinManager& m, SkinRecords& r) { return ReadTitles(m, r.titles); } },
        { "main_title", [](CSkinManager& m, SkinRecords& r) { return ReadMainTitles(m, r.mainTitles); } },
        { "VindexSearch", [](CSkinManager& m, SkinRecords& r) { return ReadVindex(m, r.vindex); } },
        { "MenuGroup", [](CSkinManager& m, SkinRecords& r) { return ReadMenuGroups(m, r.menuGroups); } },
        { "SubMenu", [](CSkinManager& m, SkinRecords& r) { return ReadSubMenus(m, r.subMenus); } },
    };
    for (const Reader& reader : kReaders) {
        // The caller's spelling only selects the row; the readers match with their own fixed key.
        // So "dialog" finds the Dialog reader, which still wants the type to be exactly "Dialog".
        if (EqualsNoCase(reader.kind, kind))
            return reader.read(manager, records);
    }
    return 0;
}
