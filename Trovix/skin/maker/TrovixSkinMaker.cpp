// Draws Trovix's pictures and skin at build time, in the default skin's
// colours:
//   - the bitmaps of the dialog's picture buttons (4005 to 4052), of Browse
//     (4054 to 4056) and of the keyboard button (4061, 4063), the printed
//     page's separator (9970), footer (9980) and header (9990), and the
//     program's icon (1063), into the bitmaps folder;
//   - the main dialog's background and one skin file per language
//     ("S_<code>.xml") into the skin folder; a text a language lacks is the
//     English one.
//   trovix_skin_maker <bitmaps folder> <skin folder> <texts folder>
#include "SkinFile.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <array>
#include <cstdio>

namespace {

using skinmaker::ReadTexts;
using skinmaker::Texts;

// The default skin's colours.
const QColor kBackground(0x1B, 0x1E, 0x23);
const QColor kPanel(0x25, 0x29, 0x30);
const QColor kEdge(0x33, 0x38, 0x40);
const QColor kFace(0x31, 0x36, 0x3E);
const QColor kFaceHover(0x3F, 0x46, 0x50);
const QColor kAccent(0x2E, 0x9B, 0xF0);
const QColor kIcon(0xC9, 0xCF, 0xD7);
const QColor kIconHover(0xFF, 0xFF, 0xFF);
// White is the buttons' key colour, cut away: their brightest mark is just off it.
const QColor kMarkBright(0xFE, 0xFE, 0xFE);
const QColor kIconDisabled(0x5A, 0x61, 0x6B);

// ---------------------------------------------------------------- bitmaps

enum class Symbol { ToStart, Pause, Play, Fast, ToEnd, Print, Save, Browse, Keyboard };

struct ButtonBitmaps {
    Symbol symbol;
    std::array<unsigned, 4> ids; // normal, hover, down, disabled
};

// As the buttons take them: 4012, 4015, 4016, 4018, 4019, 4032, 4029 of the
// main dialog, Browse of the save dialog, the password dialog's keyboard.
constexpr ButtonBitmaps kButtons[] = {
    { Symbol::ToStart, { 4025, 4028, 4026, 4027 } },
    { Symbol::Pause, { 4021, 4024, 4022, 4023 } },
    { Symbol::Play, { 4009, 4005, 4010, 4011 } },
    { Symbol::Fast, { 4017, 4020, 4018, 4019 } },
    { Symbol::ToEnd, { 4014, 4016, 4013, 4015 } },
    { Symbol::Print, { 4045, 4048, 4046, 4047 } },
    { Symbol::Save, { 4049, 4052, 4050, 4051 } },
    { Symbol::Browse, { 4055, 4055, 4054, 4056 } },
    { Symbol::Keyboard, { 4063, 4063, 4061, 4061 } },
};

void Triangle(QPainterPath& path, double left, double top, double width, double height)
{
    path.moveTo(left, top);
    path.lineTo(left + width, top + height / 2);
    path.lineTo(left, top + height);
    path.closeSubpath();
}

QPainterPath SymbolPath(Symbol symbol)
{
    QPainterPath path;
    switch (symbol) {
    case Symbol::ToStart:
        path.addRect(9, 7, 3, 12);
        Triangle(path, 25, 7, -12, 12);
        break;
    case Symbol::Pause:
        path.addRect(11, 7, 4, 12);
        path.addRect(19, 7, 4, 12);
        break;
    case Symbol::Play: Triangle(path, 12, 6, 12, 14); break;
    case Symbol::Fast:
        Triangle(path, 7, 7, 10, 12);
        Triangle(path, 17, 7, 10, 12);
        break;
    case Symbol::ToEnd:
        Triangle(path, 9, 7, 12, 12);
        path.addRect(22, 7, 3, 12);
        break;
    case Symbol::Print:
        path.addRect(11, 5, 12, 5);
        path.addRoundedRect(QRectF(7, 10, 20, 8), 2, 2);
        path.addRect(11, 16, 12, 5);
        break;
    case Symbol::Save:
        path.addRoundedRect(QRectF(9, 5, 16, 16), 2, 2);
        path.addRect(12, 5, 10, 5);
        break;
    case Symbol::Browse:
        path.addRoundedRect(QRectF(7, 9, 20, 11), 1.5, 1.5);
        path.addRect(7, 6, 8, 4);
        break;
    case Symbol::Keyboard:
        for (int row = 0; row < 3; ++row)
            for (int key = 0; key < 5; ++key)
                path.addRect(5 + key * 5, 6 + row * 5, 4, 4);
        break;
    }
    return path;
}

// One state of a button: a rounded face on white, which the button cuts away.
QImage ButtonPicture(Symbol symbol, size_t state)
{
    const QColor faces[] = { kFace, kFaceHover, kAccent, QColor(0x2A, 0x2E, 0x35) };
    const QColor marks[] = { kIcon, kMarkBright, kMarkBright, kIconDisabled };
    QImage image(34, 26, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The face without smoothing, so that no edge pixel blends towards the
    // white around it; the mark smoothed over the face.
    painter.setPen(state == 1 ? QPen(QColor(0x55, 0x5D, 0x69), 1) : QPen(Qt::NoPen));
    painter.setBrush(faces[state]);
    painter.drawRoundedRect(QRect(0, 0, 33, 25), 6, 6);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(marks[state]);
    const double shift = state == 2 ? 1 : 0;
    painter.drawPath(SymbolPath(symbol).translated(shift, shift));
    painter.end();
    return image;
}

// The printed page's header: the product's name on a dark band.
QImage Header()
{
    QImage image(640, 104, QImage::Format_RGB888);
    image.fill(kBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, 104);
    shade.setColorAt(0, kPanel);
    shade.setColorAt(1, kBackground);
    p.fillRect(image.rect(), shade);
    p.fillRect(QRect(0, 98, 640, 6), kAccent);
    QFont font("DejaVu Sans");
    font.setPixelSize(36);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kIconHover);
    p.drawText(QRect(24, 0, 600, 98), Qt::AlignVCenter | Qt::AlignLeft, "Trovix");
    font.setPixelSize(15);
    font.setBold(false);
    p.setFont(font);
    p.setPen(kIcon);
    p.drawText(QRect(0, 0, 616, 98), Qt::AlignVCenter | Qt::AlignRight, "Motion Search");
    return image;
}

// The separator: a one-pixel line across a white band, monochrome.
QImage Separator()
{
    QImage image(640, 27, QImage::Format_Mono);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    image.fill(1);
    for (int x = 0; x < 640; ++x)
        image.setPixel(x, 13, 0);
    return image;
}

QImage Footer()
{
    QImage image(640, 60, QImage::Format_RGB888);
    image.fill(kBackground);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 640, 4), kAccent);
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(kIcon);
    p.drawText(QRect(24, 4, 592, 56), Qt::AlignVCenter | Qt::AlignRight, "QarnTech");
    return image;
}

// The program's icon: a magnifier over a moving square.
QImage Icon()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kFace);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(QColor(0, 200, 0, 160));
    p.drawRect(QRectF(12, 14, 22, 18));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kAccent, 5));
    p.drawEllipse(QRectF(20, 18, 24, 24));
    p.setPen(QPen(kIconHover, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(41, 40), QPointF(52, 51));
    return image;
}

bool Save(const QImage& image, const QDir& out, const QString& name, const char* format)
{
    QSaveFile file(out.filePath(name));
    return file.open(QIODevice::WriteOnly) && image.save(&file, format) && file.commit();
}

bool DrawBitmaps(const QDir& out)
{
    bool ok = true;
    for (const ButtonBitmaps& button : kButtons) {
        for (size_t state = 0; state < button.ids.size(); ++state) {
            if (state > 0 && button.ids[state] == button.ids[state - 1])
                continue;
            const QImage picture = ButtonPicture(button.symbol, state).convertToFormat(QImage::Format_RGB888);
            ok = ok && Save(picture, out, QStringLiteral("%1.bmp").arg(button.ids[state]), "BMP");
        }
    }
    ok = ok && Save(Separator(), out, "9970.bmp", "BMP");
    ok = ok && Save(Footer(), out, "9980.bmp", "BMP");
    ok = ok && Save(Header(), out, "9990.bmp", "BMP");
    ok = ok && Save(Icon(), out, "1063.png", "PNG");
    return ok;
}

// ---------------------------------------------------------------- skin

// The file names of the languages and the texts file each reads.
struct Language {
    const char* code;
    const char* texts;
};
constexpr Language kLanguages[] = { { "CHN", "chn" }, { "CZE", "cze" }, { "DAN", "dan" }, { "GER", "ger" },
    { "USA", "usa" }, { "FIN", "fin" }, { "FRA", "fra" }, { "ITA", "ita" }, { "JAP", "jap" }, { "KOR", "kor" },
    { "DUT", "dut" }, { "POR", "por" }, { "RUS", "rus" }, { "CHS", "chs" }, { "MEX", "spn" }, { "SPN", "spn" } };

constexpr const char* kBackgroundFile = "S_bg_800x600.bmp";

// The main dialog's face: the panels behind the picture and its tools on the
// left and the results on the right, a well around the picture.
QImage DrawBackground()
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, 600);
    shade.setColorAt(0, kPanel);
    shade.setColorAt(1, kBackground);
    p.setPen(QPen(kEdge, 1));
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(5.5, 4.5, 345, 590), 6, 6);
    p.drawRoundedRect(QRectF(350.5, 4.5, 444, 590), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x14, 0x16, 0x1A));
    p.drawRect(QRect(16, 12, 326, 246));
    p.setPen(QPen(kEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(16.5, 12.5, 325, 245));
    p.fillRect(QRect(744, 588, 40, 2), kAccent);
    return image;
}

bool WriteSkinFile(const QDir& out, const Language& language, const Texts& texts, const Texts& english)
{
    QSaveFile file(out.filePath(QStringLiteral("S_%1.xml").arg(language.code)));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("Skin");
    // Every text of the program, by key, in the language's words.
    xml.writeStartElement("Init");
    xml.writeAttribute("type", "Initialize");
    xml.writeStartElement("StringTable");
    xml.writeTextElement("Language", language.code);
    for (auto key = english.keyBegin(); key != english.keyEnd(); ++key)
        xml.writeTextElement(*key, texts.value(*key, english.value(*key)));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement("title");
    xml.writeTextElement("OEMCompany", "QarnTech");
    xml.writeTextElement("ProductName", "Trovix");
    xml.writeTextElement("ProductType", "Motion Search");
    xml.writeEndElement();
    // The main dialog, centred by the program itself.
    xml.writeStartElement("Dialog");
    xml.writeAttribute("type", "Dialog");
    xml.writeAttribute("name", "Trovix");
    xml.writeAttribute("rect", "0,0,-800,-600");
    xml.writeAttribute("initshow", "1");
    xml.writeStartElement("image");
    xml.writeTextElement("name", "MainBG");
    xml.writeTextElement("file", kBackgroundFile);
    xml.writeTextElement("position", "0,0");
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError() && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: trovix_skin_maker <bitmaps folder> <skin folder> <texts folder>\n");
        return 2;
    }
    const QDir bitmaps(QString::fromLocal8Bit(argv[1]));
    const QDir skin(QString::fromLocal8Bit(argv[2]));
    const QDir textFolder(QString::fromLocal8Bit(argv[3]));
    if (!QDir().mkpath(bitmaps.path()) || !QDir().mkpath(skin.path()))
        return 1;
    bool ok = DrawBitmaps(bitmaps);
    ok = ok && Save(DrawBackground().convertToFormat(QImage::Format_RGB888), skin, kBackgroundFile, "BMP");
    const Texts english = ReadTexts(textFolder.filePath("usa.txt"));
    ok = ok && !english.isEmpty();
    for (const Language& language : kLanguages) {
        const Texts texts = ReadTexts(textFolder.filePath(QString::fromLatin1(language.texts) + ".txt"));
        ok = ok && WriteSkinFile(skin, language, texts, english);
    }
    if (!ok)
        std::fprintf(stderr, "trovix_skin_maker: cannot draw into %s and %s\n", argv[1], argv[2]);
    return ok ? 0 : 1;
}
