// Draws Clarifex's skin into a folder: the dialogs' background pictures and
// one skin file per language ("I_<code>.xml"), all from one layout; a text a
// language lacks is the English one.
//   clarifex_skin_maker <output folder> <texts folder>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <cstdio>
#include <vector>

namespace {

using Texts = QMap<QString, QString>;

// The language codes of the file names and the texts file each reads.
struct Language {
    const char* code;
    const char* texts;
};
constexpr Language kLanguages[] = { { "KOR", "kor" }, { "USA", "usa" }, { "CHN", "chn" }, { "TPE", "tpe" },
    { "JPN", "jpn" }, { "CZ", "cz" }, { "DAN", "dan" }, { "DUT", "dut" }, { "ESP", "esp" }, { "FRA", "fra" },
    { "GER", "ger" }, { "ITA", "ita" }, { "FIN", "fin" }, { "RUS", "rus" }, { "POR", "por" }, { "MEX", "mex" } };

// The screen the pop-up dialogs are centred on.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

struct DialogSpec {
    const char* name;
    int width;
    int height;
    bool page; // an option page: placed in its sheet, not on the screen
    // Each key becomes one textout element in this order. The same string is the key in the texts
    // files and in the program's look-ups, so its spelling must agree in all three, however odd it
    // looks.
    std::vector<const char*> keys;
};

// Built on the first call and then shared: the picture loop and the skin files go through the same
// list, so sizes and picture names agree.
const std::vector<DialogSpec>& Dialogs()
{
    static const std::vector<DialogSpec> dialogs = {
        { "Clarifex", 800, 600, false,
            { "Preview", "ChannelInput", "PostProcessed", "Processingmodules", "Median", "SmoothConvolution",
                "Gaussian", "Gray", "STAdaptiveDenoise", "Reset", "AutoContrastEnhance", "Sharpenconv", "Sharpen",
                "Edgesensitivedeinterlace", "WrongPasswordString", "OptionString", "FontString", "PrintFontString",
                "PrintRecordString", "PrintDateString", "PrintTimeString", "PrintCameraNum", "PrintCameraTitleNum",
                "DecoderComFail", "ClarifexTilteString", "PrintTilteString", "CannotfindString", "WrongFileString",
                "Complete", "TryAgain" } },
        { "About", 360, 180, false, { "ClarifexAbout", "Edgesensitivedeinterlace", "OK" } },
        { "Save", 340, 170, false, { "JPG", "BMP", "OKS", "CancelS", "SaveDiskTitle", "SaveDiskCaption" } },
        { "Input Password for File", 380, 150, false, { "Pleaseenterthepasswordfortherecorded", "OKS2", "CancelS2" } },
        { "Input Password from Keyboard", 600, 240, false, { "Input1", "CancelI" } },
        { "Progress", 320, 90, false, { "InProgress" } },
        { "Adaptivenoise", 420, 320, true,
            { "FilterParameter", "NumberofFrame", "FilterMaskSize", "FilterThresholdSetting", "SpatialThreshold",
                "MotionThreshold", "Default" } },
        { "Contrast", 420, 320, true,
            { "GainControl", "HighFrequencyGain", "MinumumGainfactor", "MaximumGainfactor", "Default" } },
        { "Linear", 420, 320, true,
            { "LinearFilters", "MedianFilter", "SmoothingConvolution1", "Gaussian1", "SharpeningConvolution1",
                "Default" } },
    };
    return dialogs;
}

// The default skin's colours.
const QColor kBackground(0x1B, 0x1E, 0x23);
const QColor kPanel(0x25, 0x29, 0x30);
const QColor kEdge(0x33, 0x38, 0x40);
const QColor kAccent(0x2E, 0x9B, 0xF0);

// The name depends on the size alone, so dialogs of equal size share one picture. The three 420 x
// 320 pages all give I_bg_420x320.bmp, which is written three times with the same content.
QString BackgroundFile(const DialogSpec& dialog)
{
    return QStringLiteral("I_bg_%1x%2.bmp").arg(dialog.width).arg(dialog.height);
}

// Uses nothing of the dialog but its size; the shared file names rely on that. Anything drawn for
// one dialog in particular would need a name of its own.
QImage DrawBackground(const DialogSpec& dialog)
{
    QImage image(dialog.width, dialog.height, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    QLinearGradient shade(0, 0, 0, dialog.height);
    shade.setColorAt(0, kPanel);
    shade.setColorAt(1, kBackground);
    // The gradient starts 3 pixels in, which leaves a flat border in the background colour around
    // it.
    p.fillRect(image.rect().adjusted(3, 3, -3, -3), shade);
    p.setPen(kEdge);
    // With a one-pixel pen drawRect reaches one pixel past the rectangle's width and height, so
    // right and bottom come in by 4, not 3. At a width of 800 the gradient ends at column 796 and
    // the line lands on 796 too.
    p.drawRect(image.rect().adjusted(3, 3, -4, -4));
    p.fillRect(QRect(dialog.width - 48, dialog.height - 8, 40, 2), kAccent);
    return image;
}

// A file that cannot be opened gives an empty map, not an error, so that language comes out wholly
// in English.
Texts ReadTexts(const QString& path)
{
    Texts texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype equals = line.indexOf('=');
        // Skips comments, lines without '=' and lines with an empty key. Only the first '='
        // splits, so "A=b=c" gives key A with text "b=c". The key is trimmed, the text keeps its
        // spaces, and a repeated key keeps its last text.
        if (line.startsWith('#') || equals <= 0)
            continue;
        texts.insert(line.left(equals).trimmed(), line.mid(equals + 1));
    }
    return texts;
}

void WriteDialog(QXmlStreamWriter& xml, const DialogSpec& dialog, const Texts& texts, const Texts& english)
{
    // A page starts at the corner of its sheet; the others are centred. 800 x 600 on the 1024 x
    // 768 screen gives 112,84.
    const int left = dialog.page ? 0 : (kScreenWidth - dialog.width) / 2;
    const int top = dialog.page ? 0 : (kScreenHeight - dialog.height) / 2;
    xml.writeStartElement("Dialog");
    xml.writeAttribute("type", "Dialog");
    xml.writeAttribute("name", dialog.name);
    // The last two numbers are the width and height, each with a minus sign in front: the main
    // dialog gets "112,84,-800,-600".
    xml.writeAttribute("rect", QStringLiteral("%1,%2,-%3,-%4").arg(left).arg(top).arg(dialog.width).arg(dialog.height));
    xml.writeAttribute("initshow", "1");
    xml.writeStartElement("image");
    xml.writeTextElement("name", "MainBG");
    xml.writeTextElement("file", BackgroundFile(dialog));
    xml.writeTextElement("position", "0,0");
    xml.writeEndElement();
    for (const char* key : dialog.keys) {
        xml.writeStartElement("textout");
        xml.writeTextElement("name", key);
        // English steps in only for a missing key; a key present with an empty text stays empty. A
        // key missing from both maps gives an empty element.
        xml.writeTextElement("defaultcontent", texts.value(key, english.value(key)));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

bool WriteSkinFile(const QDir& out, const Language& language, const Texts& texts, const Texts& english)
{
    // QSaveFile writes to a temporary file and replaces the real one on commit, so a failed run
    // leaves an earlier skin file whole.
    QSaveFile file(out.filePath(QStringLiteral("I_%1.xml").arg(language.code)));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("Skin");
    xml.writeStartElement("Init");
    xml.writeAttribute("type", "Initialize");
    xml.writeStartElement("StringTable");
    xml.writeTextElement("Language", language.code);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement("title");
    xml.writeTextElement("OEMCompany", "QarnTech");
    xml.writeTextElement("ProductName", "Clarifex");
    xml.writeTextElement("ProductType", "Post Processing");
    xml.writeEndElement();
    for (const DialogSpec& dialog : Dialogs())
        WriteDialog(xml, dialog, texts, english);
    xml.writeEndElement();
    xml.writeEndDocument();
    // After a write error the commit is skipped, and the temporary file is dropped with the
    // object.
    return !xml.hasError() && file.commit();
}

bool SavePicture(const QImage& image, const QDir& out, const QString& name)
{
    QSaveFile file(out.filePath(name));
    // Stored as 24-bit colour. The chain commits only when opening and saving both worked.
    return file.open(QIODevice::WriteOnly) && image.convertToFormat(QImage::Format_RGB888).save(&file, "BMP")
        && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: clarifex_skin_maker <output folder> <texts folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QDir textFolder(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(out.path()))
        return 1;
    // After the first failure the && chains draw and write nothing more; the loop still reads the
    // remaining texts files. The exit code is then 1, while wrong arguments give 2.
    bool ok = true;
    for (const DialogSpec& dialog : Dialogs())
        ok = ok && SavePicture(DrawBackground(dialog), out, BackgroundFile(dialog));
    // Read before the loop because every language falls back to it. USA reads the same file again
    // as its own texts.
    const Texts english = ReadTexts(textFolder.filePath("usa.txt"));
    for (const Language& language : kLanguages) {
        const Texts texts = ReadTexts(textFolder.filePath(QString::fromLatin1(language.texts) + ".txt"));
        ok = ok && WriteSkinFile(out, language, texts, english);
    }
    if (!ok)
        std::fprintf(stderr, "clarifex_skin_maker: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
