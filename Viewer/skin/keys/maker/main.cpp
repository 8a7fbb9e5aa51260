// Draws the keyboard bitmaps 347 (keys up) and 348 (keys pressed) into the
// folder given as the only argument.

#include "Viewer/skin/keys/KeyboardPicture.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: keyboard_maker <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "keyboard_maker: cannot make %s\n", argv[1]);
        return 1;
    }
    const bool up = DrawKeyboardPicture(false).save(folder.filePath(QStringLiteral("347.bmp")), "BMP");
    const bool down = DrawKeyboardPicture(true).save(folder.filePath(QStringLiteral("348.bmp")), "BMP");
    if (!up || !down) {
        std::fprintf(stderr, "keyboard_maker: cannot write the bitmaps\n");
        return 1;
    }
    return 0;
}
