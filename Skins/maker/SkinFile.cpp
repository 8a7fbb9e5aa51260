/*
 * Builds the skin's XML as one string. SkinXml walks the layout tables in a fixed order and
 * appends each element through a Writer, which also looks up the texts. Small helpers bring
 * rectangles, colours and names into the form the XML uses. Picture names are made from element
 * names, so renaming an element in the tables also changes the file the XML asks for.
 */
#include "SkinFile.h"

#include "SkinGeometry.h"

#include "Viewer/skin/model/SkinRecords.h"

#include <QFile>
#include <QTextStream>

namespace skinmaker {

namespace {

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The minus signs are fixed text before positive sizes: QRect(16, 662, 740, 78) becomes
// "16,662,-740,-78".
QString Rect(const QRect& r)
{
    // Negative right and bottom give the width and height.
    return QStringLiteral("%1,%2,-%3,-%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// Each part is padded to two hex digits, so kBackground gives "#1B1E23"; alpha is dropped.
QString Colour(QColor c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QChar('0'))
        .arg(c.green(), 2, 16, QChar('0'))
        .arg(c.blue(), 2, 16, QChar('0'))
        .toUpper();
}

// Collects the XML lines and resolves texts. It holds references to both text tables, so they must
// outlive it.
class Writer {
public:
    Writer(const Texts& texts, const Texts& english) : m_texts(texts), m_english(english) {}

    QString Text(const QString& key) const
    {
        // The language's own text wins, then the English one, then the key itself, so a missing
        // entry shows up under its key. An entry with an empty value counts as present.
        return m_texts.value(key, m_english.value(key, key));
    }
    QString Tooltip(const std::string& name, int number) const
    {
        // Channel buttons share the text "Channel", whose %1 takes the number; other buttons are
        // looked up by name.
        return number ? Text("Channel").arg(number) : Text(QString::fromStdString(name));
    }
    void Line(const QString& line, int indent = 2) { m_out += QString(indent, ' ') + line + '\n'; }
    QString Result() const { return m_out; }

private:
    const Texts& m_texts;
    const Texts& m_english;
    QString m_out;
};

// How a button behaves: the view's tools stay pressed until pressed again
// (4), the calendar's time steps repeat while held and report the release (1).
int SubFunctionOf(const std::string& name)
{
    if (name == "Zoom" || name == "Panorama" || name == "Zoom_Crop")
        return 4;
    // The underscore after "Calendar" matters: "CalendarOnOff" is no time step and falls through
    // to 0.
    if (name.starts_with("Calendar_") && (name.ends_with("_Up") || name.ends_with("_Down")))
        return 1;
    // On 0, WriteButton leaves the element out.
    return 0;
}

// Writes one button on one line, its picture either cut from the shared source image or read from
// its own file. The count of four must agree with the cells DrawButtonStrip draws, while the rect
// covers a single cell.
void WriteButton(Writer& w, const ButtonSpec& b, int indent)
{
    QString line = QStringLiteral("<button><name>%1</name>").arg(QString::fromStdString(b.name));
    if (b.fromSource)
        line += QStringLiteral("<source_rect>%1</source_rect><source_index>1</source_index>")
                    .arg(Rect(SourceCell(b.name, b.number)));
    else
        line += QStringLiteral("<file>%1</file>").arg(ButtonFile(b.name));
    if (const int subFunction = SubFunctionOf(b.name))
        line += QStringLiteral("<subfunction>%1</subfunction>").arg(subFunction);
    // Both values go into one arg call, so a percent sign and digit in a translated tooltip are
    // not taken for a placeholder.
    line += QStringLiteral("<image_cnt>4</image_cnt><rect>%1</rect><tooltip>%2</tooltip></button>")
                .arg(Rect(b.rect), Escaped(w.Tooltip(b.name, b.number)));
    w.Line(line, indent);
}

// Paired by position with kVindexColorNames in SkinXml, so the order matters: an entry inserted
// here shifts the colours of the names after it.
const QColor kTimeLineColours[] = {
    kWell, QColor(0x33, 0x38, 0x40), QColor(0x14, 0x16, 0x1A), // main background and its lines
    QColor(0x3C, 0xB3, 0x71), QColor(0xE0, 0x9A, 0x2B), QColor(0x9B, 0x6B, 0xE0), QColor(0x7A, 0x82, 0x8E), // kinds
    QColor(0xE0, 0x4B, 0x4B), // sensor
    QColor(0x33, 0x38, 0x40), QColor(0x14, 0x16, 0x1A), QColor(0x25, 0x29, 0x30), QColor(0x2B, 0x30, 0x37),
    QColor(0x45, 0x4C, 0x57), QColor(0x2E, 0x9B, 0xF0), // hour line, position
    QColor(0x25, 0x29, 0x30), QColor(0xC9, 0xCF, 0xD7), QColor(0x2E, 0x9B, 0xF0), QColor(0x33, 0x38, 0x40),
    QColor(0x14, 0x16, 0x1A), // date area
    QColor(0x31, 0x36, 0x3E), QColor(0x45, 0x4C, 0x57), QColor(0x14, 0x16, 0x1A), QColor(0xFF, 0xFF, 0xFF), // lit
    QColor(0x25, 0x29, 0x30), QColor(0x33, 0x38, 0x40), QColor(0x14, 0x16, 0x1A), QColor(0x5A, 0x61, 0x6B), // unlit
    QColor(0x1F, 0x23, 0x29),
};

// Stops the build on a missing or extra colour; two swapped colours still compile.
static_assert(std::size(kTimeLineColours) == kVindexColorCount);

} // namespace

// Splits each line at its first '=', so "a=b=c" gives the key "a" and the value "b=c". Both sides
// are trimmed, and a repeated key keeps its last value.
Texts ReadTexts(const QString& path)
{
    Texts texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return texts;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype equals = line.indexOf('=');
        if (line.trimmed().isEmpty() || line.startsWith('#') || equals < 0)
            continue;
        texts.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return texts;
}

// "Go_Start" becomes "b_go_start.bmp". The prefix keeps pictures of different kinds apart, as
// "Option" has both a button and a menu icon.
QString ButtonFile(const std::string& name)
{
    return QStringLiteral("b_%1.bmp").arg(QString::fromStdString(name).toLower());
}

QString SliderFile(const char* name)
{
    return QStringLiteral("s_%1.bmp").arg(QString(name).toLower());
}

QString ThumbFile(const char* name)
{
    return QStringLiteral("t_%1.bmp").arg(QString(name).toLower());
}

QString MenuIconFile(const char* item)
{
    return QStringLiteral("m_%1.bmp").arg(QString(item).toLower());
}

// Channel 1 starts at y 88, right below the four 22-pixel mode rows, and channel 5 at 88 + 23 * 4
// = 180.
QRect SourceCell(const std::string& name, int number)
{
    // Four screen-mode strips (48 x 22 cells), then 32 channel strips (48 x 23).
    // The cut is one picture: the reader widens it by the picture count.
    if (number > 0)
        return QRect(0, 88 + 23 * (number - 1), 48, 23);
    // A name other than the first three counts as the fourth mode, so "Mode16" starts at y 66.
    const int mode = name == "Mode01" ? 0 : name == "Mode04" ? 1 : name == "Mode09" ? 2 : 3;
    return QRect(0, 22 * mode, 48, 22);
}

// Opening and closing tags are separate lines and nothing checks the nesting, so each opening line
// added here needs its closing line in the right place.
QString SkinXml(const Texts& texts, const Texts& english)
{
    Writer w(texts, english);
    w.Line(R"(<?xml version="1.0" encoding="UTF-8"?>)", 0);
    w.Line("<QarnSkin>", 0);
    w.Line(R"(<Setup type="Initialize">)");
    w.Line(QStringLiteral("<SourceImage1>%1</SourceImage1>").arg(kSourceFile), 4);
    w.Line("<StringTable><DisplayFontName>DejaVu Sans</DisplayFontName><DisplayFontSize>11</DisplayFontSize>"
           "<ChLogo>chlogo.bmp</ChLogo><Header>header.bmp</Header><Footer>footer.bmp</Footer></StringTable>",
        4);
    w.Line(QStringLiteral("<ColorTable><Background>%1</Background><Panel>%2</Panel><Face>%3</Face>"
                          "<Accent>%4</Accent><Text>%5</Text><TextDisabled>%6</TextDisabled></ColorTable>")
               .arg(Colour(kBackground), Colour(kPanel), Colour(kFace), Colour(kAccent), Colour(kIcon),
                   Colour(kIconDisabled)),
        4);
    w.Line("</Setup>");
    w.Line("<Title><OEMCompany>QarnTech</OEMCompany><ProductName>QarnViewer</ProductName>"
           "<ProductType>Viewer</ProductType></Title>");
    w.Line(QStringLiteral(R"(<Window type="Dialog" name="Main" rect="%1" initshow="1" popupstyle="1">)")
               .arg(Rect(QRect(0, 0, kWidth, kHeight))));
    w.Line(QStringLiteral("<image><name>MainBG</name><file>%1</file></image>").arg(kBackgroundFile), 4);
    w.Line(QStringLiteral("<image><name>Time</name><file>%1</file><rect>%2</rect></image>")
               .arg(kTimeFile, Rect(TimeStripRect())),
        4);
    // Shares the rectangle of "Time", so both digit strips need the same cell size.
    w.Line(QStringLiteral("<image><name>DSTTime</name><file>%1</file><rect>%2</rect></image>")
               .arg(kDstTimeFile, Rect(TimeStripRect())),
        4);
    const auto buttons = Buttons();
    // First the buttons outside the channel panels; the loop after this one writes the others
    // inside their group.
    for (const ButtonSpec& b : buttons) {
        if (b.channelPanel == 0)
            WriteButton(w, b, 4);
    }
    // A channel button recurs in each panel large enough for it: "Channel01" is written four
    // times, "Channel32" once.
    for (int panel : kChannelPanels) {
        w.Line(QStringLiteral(R"(<Channels type="Group" name="Channels%1" limitchannel="%1">)").arg(panel), 4);
        for (const ButtonSpec& b : buttons) {
            if (b.channelPanel == panel)
                WriteButton(w, b, 6);
        }
        w.Line("</Channels>", 4);
    }
    // The tooltip is filled in last, so that a translated text containing "%1" or the like stays
    // as it is.
    for (const SliderSpec& s : Sliders()) {
        w.Line(QStringLiteral("<Slider><name>%1</name><file>%2</file><thumbfile>%3</thumbfile><position>%4,%5</position>"
                              "<vertical>%6</vertical><tooltip>%7</tooltip></Slider>")
                   .arg(s.name, SliderFile(s.name), ThumbFile(s.name))
                   .arg(s.rect.left())
                   .arg(s.rect.top())
                   .arg(s.vertical ? 1 : 0)
                   .arg(Escaped(w.Text(s.name))),
            4);
    }
    // The rectangle comes from TextRect rather than from the table, which moves the centred texts
    // to their starting point.
    for (const TextSpec& t : TextOuts()) {
        w.Line(QStringLiteral("<TextOut><name>%1</name><fontname>DejaVu Sans</fontname><fontsize>%2</fontsize>"
                              "<fontcolor>%3</fontcolor><bkgndcolor>%4</bkgndcolor><transparent>1</transparent>"
                              "<rect>%5</rect><defaultcontent>%6</defaultcontent></TextOut>")
                   .arg(t.name)
                   .arg(t.fontSize)
                   .arg(Colour(kIcon), Colour(kPanel), Rect(TextRect(t)), t.content),
            4);
    }
    for (const RectSpec& r : Rects())
        w.Line(QStringLiteral("<Rect><name>%1</name><rect>%2</rect></Rect>").arg(r.name, Rect(r.rect)), 4);
    // Four channels and a title height of 16 are also what TimeLineTitleWidth reckons with; change
    // them together.
    QString timeLine = QStringLiteral(R"(<VindexSearch rect="%1" MaxChannel="32" ChannelCount="4" TitleHeight="16" )"
                                      R"(ChannelTitleWidth="%2"><name>VindexSearch</name>)")
                           .arg(Rect(TimeLineRect()))
                           .arg(TimeLineTitleWidth());
    // The name fills both places of %1, the opening and the closing tag.
    for (size_t k = 0; k < std::size(kTimeLineColours); ++k)
        timeLine += QStringLiteral("<%1>%2</%1>").arg(kVindexColorNames[k], Colour(kTimeLineColours[k]));
    w.Line(timeLine + "</VindexSearch>", 4);
    w.Line(R"(<ToolsMenu type="Menu" name="Tools" buttonname="Tools" xalign="right" yalign="bottom" )"
           R"(fontname="DejaVu Sans" fontsize="-12">)",
        4);
    // One item name serves three times: as the XML name, as the key of the menu text and as the
    // base of the icon's file name.
    for (const char* item : ToolItems()) {
        w.Line(QStringLiteral("<SubMenu><name>%1</name><menu_text>%2</menu_text><icon_image>%3</icon_image></SubMenu>")
                   .arg(item, Escaped(w.Text(item)), MenuIconFile(item)),
            6);
    }
    w.Line("</ToolsMenu>", 4);
    w.Line("</Window>");
    w.Line("</QarnSkin>", 0);
    return w.Result();
}

} // namespace skinmaker
