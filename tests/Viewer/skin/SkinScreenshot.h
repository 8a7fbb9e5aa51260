/*
 * Paints a widget into a picture and writes it to disk, creating the folder first; the ending of
 * the name picks the image format.
 */
#pragma once
// Saves a widget's picture as build/screenshots/skin/<name>.

#include "tests/support/TestEnvironment.h"

#include <QWidget>

#include <filesystem>

inline bool SaveSkinScreenshot(QWidget& widget, const char* name)
{
    const std::filesystem::path folder = qarn::test::BinFolder().parent_path() / "screenshots" / "skin";
    std::filesystem::create_directories(folder);
    return widget.grab().save(QString::fromStdString((folder / name).string()));
}
