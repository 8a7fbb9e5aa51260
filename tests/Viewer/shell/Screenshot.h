#pragma once
// Saves what a widget shows as <build>/screenshots/shell/<name>.png.

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace qarn::test {

inline bool SaveScreenshot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QARN_SCREENSHOT_DIR);
    return widget.grab().save(QString(QARN_SCREENSHOT_DIR) + "/" + name + ".png");
}

} // namespace qarn::test
