// Draws the default skin into a folder: every picture with QPainter and the
// skin file of each language.
//   skin_maker <output folder> <texts folder>
#include "SkinFile.h"
#include "SkinGeometry.h"
#include "SkinPainter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

using namespace skinmaker;

namespace {

// The language codes of the skin files, in the order of the language index.
constexpr const char* kLanguages[] = { "tpe", "chn", "usa", "jpn", "kor", "fra", "rus", "esp", "ger", "ita", "fin",
    "dut", "cz", "dan", "por", "mex" };

// Converting to RGB888 drops any alpha channel, so the bitmap is written with 24 bits per pixel
// whatever format the picture was drawn in.
bool Save(const QImage& image, const QDir& folder, const QString& name)
{
    if (image.convertToFormat(QImage::Format_RGB888).save(folder.filePath(name), "BMP"))
        return true;
    std::fprintf(stderr, "skin_maker: cannot write %s\n", qPrintable(folder.filePath(name)));
    return false;
}

bool DrawPictures(const QDir& out)
{
    // From here on `ok && Save(...)` short-circuits: after the first failed write no later file is
    // attempted, so at most one error message appears.
    bool ok = Save(DrawBackground(), out, kBackgroundFile);
    // The sheet measures 192 x 824 pixels (48 * 4 by 88 + 23 * 32). Ground that no strip covers
    // keeps the panel colour.
    QImage sources(48 * 4, 88 + 23 * 32, QImage::Format_RGB32);
    sources.fill(kPanel);
    QPainter cuts(&sources);
    for (const ButtonSpec& button : Buttons()) {
        if (!button.fromSource)
            ok = ok && Save(DrawButtonStrip(button), out, ButtonFile(button.name));
        else if (button.channelPanel == 0 || button.channelPanel == 32)
            cuts.drawImage(SourceCell(button.name, button.number).topLeft(), DrawButtonStrip(button));
    }
    cuts.end();
    ok = ok && Save(sources, out, kSourceFile);
    for (const SliderSpec& slider : Sliders()) {
        ok = ok && Save(DrawSliderChannel(slider.rect.size(), slider.vertical), out, SliderFile(slider.name));
        ok = ok && Save(DrawSliderThumb(slider.rect.size(), slider.vertical), out, ThumbFile(slider.name));
    }
    // Integer division keeps the eleven cells equal: a strip 115 wide would give cells of 10 and
    // drop the remaining 5 pixels.
    const QSize cell(TimeStripRect().width() / 11, TimeStripRect().height());
    ok = ok && Save(DrawDigitStrip(cell, kIconHover), out, kTimeFile);
    ok = ok && Save(DrawDigitStrip(cell, kAccent), out, kDstTimeFile);
    for (const char* item : ToolItems())
        ok = ok && Save(DrawMenuIcon(ToolItemIcon(item)), out, MenuIconFile(item));
    ok = ok && Save(DrawBanner(QSize(96, 24), "QarnViewer"), out, "chlogo.bmp");
    ok = ok && Save(DrawBanner(QSize(320, 20), "QarnViewer"), out, "header.bmp");
    ok = ok && Save(DrawBanner(QSize(320, 20), "QarnTech"), out, "footer.bmp");
    return ok;
}

bool WriteSkinFiles(const QDir& out, const QDir& texts)
{
    const Texts english = ReadTexts(texts.filePath("usa.txt"));
    bool ok = true;
    for (const char* code : kLanguages) {
        // Mexican Spanish reads the Spanish texts.
        const QString own = QString(code) == "mex" ? "esp" : code;
        QFile file(out.filePath(QStringLiteral("v_%1.xml").arg(code)));
        // Each step runs only if everything before it succeeded, so one failure leaves the
        // remaining languages unopened. Writing zero bytes counts as a failure too.
        ok = ok && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(SkinXml(ReadTexts(texts.filePath(own + ".txt")), english).toUtf8()) > 0;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before text can be painted. Its constructor also takes Qt's
    // own options out of argc and argv, so the count below must come after it.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: skin_maker <output folder> <texts folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    // The skin files are written only when every picture was saved. Exit code 1 stands for a
    // failed folder or write, 2 for wrong usage.
    const bool ok = DrawPictures(out) && WriteSkinFiles(out, QDir(QString::fromLocal8Bit(argv[2])));
    return ok ? 0 : 1;
}
