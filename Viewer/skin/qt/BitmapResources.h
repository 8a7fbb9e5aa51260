#pragma once
// Bitmap resources by number. The skin's own are drawn by the build into the
// Qt resources under ":/skin/bitmaps/<id>.bmp"; controls take a loader so
// that a form hands them its own (the shell's) and a test its fakes.

#include <QImage>

#include <functional>

using BitmapResourceLoader = std::function<QImage(unsigned id)>;

// Reads ":/skin/bitmaps/<id>.bmp" as a bitmap; null when there is none.
QImage LoadBitmapResource(unsigned id);

// A ".bmp" file read as a bitmap whatever its name says; null when it fails.
QImage LoadBitmapFile(const QString& path);
