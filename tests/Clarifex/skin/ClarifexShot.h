#pragma once
// Saves a widget's picture as build/screenshots/clarifex-skin/<name>.

#include "tests/support/TestEnvironment.h"

#include <QWidget>

#include <filesystem>

inline bool SaveClarifexShot(QWidget& widget, const char* name)
{
    const std::filesystem::path folder = qarn::test::BinFolder().parent_path() / "screenshots" / "clarifex-skin";
    std::filesystem::create_directories(folder);
    return widget.grab().save(QString::fromStdString((folder / name).string()));
}

#include "Clarifex/skin/SkinBuilder.h"

#include <QPainter>

// A window that paints its skin dialog, as the program's dialogs do.
class SkinnedWindow : public QWidget {
public:
    CSkinBuilder* builder = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (builder)
            builder->Paint(this, painter);
    }
};
