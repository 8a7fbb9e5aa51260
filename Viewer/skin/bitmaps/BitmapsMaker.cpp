// Draws the skin's own bitmaps into the folder given as the only argument:
// 347 and 348 (the keyboard, keys up and pressed), 132 and 129 (the
// post-processing program's keyboard, and "_KOR" copies), 357 (the start-up
// picture), 688, 685 and 681 (the browse button, up, pressed and disabled),
// 343 and 344 (the password dialogs' keyboard button, up and pressed).

#include "Viewer/skin/bitmaps/BrowsePicture.h"
#include "Viewer/skin/bitmaps/KeyboardPicture.h"
#include "Viewer/skin/bitmaps/SplashPicture.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin_bitmaps_maker <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "skin_bitmaps_maker: cannot make %s\n", argv[1]);
        return 1;
    }
    const bool up = DrawKeyboardPicture(false).save(folder.filePath(QStringLiteral("347.bmp")), "BMP");
    const bool down = DrawKeyboardPicture(true).save(folder.filePath(QStringLiteral("348.bmp")), "BMP");
    const bool postProcessing =
        DrawKeyboardPicture(false, KeyboardLabels::English).save(folder.filePath(QStringLiteral("132.bmp")), "BMP")
        && DrawKeyboardPicture(true, KeyboardLabels::English).save(folder.filePath(QStringLiteral("129.bmp")), "BMP")
        && DrawKeyboardPicture(false, KeyboardLabels::Korean).save(folder.filePath(QStringLiteral("132_KOR.bmp")), "BMP")
        && DrawKeyboardPicture(true, KeyboardLabels::Korean).save(folder.filePath(QStringLiteral("129_KOR.bmp")), "BMP");
    const bool splash = DrawSplashPicture().save(folder.filePath(QStringLiteral("357.bmp")), "BMP");
    const bool browse = DrawBrowsePicture(BrowseLook::Up).save(folder.filePath(QStringLiteral("688.bmp")), "BMP")
        && DrawBrowsePicture(BrowseLook::Pressed).save(folder.filePath(QStringLiteral("685.bmp")), "BMP")
        && DrawBrowsePicture(BrowseLook::Disabled).save(folder.filePath(QStringLiteral("681.bmp")), "BMP")
        && DrawKeyboardButtonPicture(false).save(folder.filePath(QStringLiteral("343.bmp")), "BMP")
        && DrawKeyboardButtonPicture(true).save(folder.filePath(QStringLiteral("344.bmp")), "BMP");
    if (!up || !down || !postProcessing || !splash || !browse) {
        std::fprintf(stderr, "skin_bitmaps_maker: cannot write the bitmaps\n");
        return 1;
    }
    return 0;
}
