#pragma once
// Saves a rendered widget under the build tree's screenshots/timeline folder.

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace qarn::playback::test {

inline void SaveScreenshot(const QImage& image, const char* name)
{
    const QString folder = QStringLiteral(QARN_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/" + name + ".png")) << name;
}

} // namespace qarn::playback::test
