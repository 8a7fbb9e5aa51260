#pragma once
// Bitmap resources of the program by number: the pictures the build draws
// into the Qt resources under ":/bitmaps/<id>.bmp". Controls take a loader
// so that a dialog (or a test) can hand them pictures from elsewhere.

#include <QImage>

#include <functional>

using BitmapResourceLoader = std::function<QImage(unsigned id)>;

// Reads ":/bitmaps/<id>.bmp" as a bitmap; a null image when there is none.
QImage LoadBitmapResource(unsigned id);

// A ".bmp" file read as a bitmap whatever its name says; null when it fails.
QImage LoadBitmapFile(const QString& path);
