#pragma once

// The skin files of a program installed in C:\QarnTech\Bin, as the view's
// tests load them.

#include "Viewer/shell/skinview/MainViewSkin.h"
#include "tests/support/TestEnvironment.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace qarn::test {

// A program installed in C:\\QarnTech\\Bin whose folder is `host`. The
// build writes the skin's file names in lower case.
inline SkinPathResolver InstalledAt(std::filesystem::path host, bool lowerCase)
{
    return [host, lowerCase](const std::string& path) -> std::optional<std::filesystem::path> {
        const QString folder = QStringLiteral("c:\\qarntech\\bin\\");
        QString rest = QString::fromStdString(path);
        if (!rest.toLower().startsWith(folder))
            return std::nullopt;
        rest = rest.mid(folder.size()).replace('\\', '/');
        return host / (lowerCase ? rest.toLower() : rest).toStdString();
    };
}

// The default skin the build draws into <build>/bin/skin.
inline qarn::skinview::MainViewSkinFiles DefaultSkin()
{
    return {"C:\\QarnTech\\Bin\\Skin\\v_usa.xml", "C:\\QarnTech\\Bin\\QarnViewer.exe", InstalledAt(BinFolder(), true)};
}

} // namespace qarn::test
