/*
 * Builds a complete skin on disk and loads it through CSkinLayout, so that a test only supplies
 * XML. Skin wraps the body of a dialog in a full document, and Loaded makes the folder, the
 * pictures and the file before it calls LoadSkin. The paths handed to the layout start with
 * "C:\skin\", and the resolver maps them to the real folder.
 */
#pragma once
// A skin of a test: a folder "C:\skin\" made in the process folder, a skin
// file written there and loaded on an owner window.

#include "Viewer/skin/qt/SkinFolderResolver.h"
#include "Viewer/skin/qt/SkinLayout.h"

#include "tests/support/TestEnvironment.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace skintest {

namespace fs = std::filesystem;

// A skin folder of the test: "C:\skin\" is the process folder's "skin".
class SkinFolder {
public:
    // Starts from an empty folder. Two objects in one process use the same path, so making a
    // second one deletes the files of the first.
    SkinFolder() : m_root(qarn::test::ProcessFolder() / "skin")
    {
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    SkinLayoutServices Services(SkinTimeLineFactory timeLine = {}) const
    {
        SkinLayoutServices services;
        services.programPath = "C:\\skin\\Release\\qv.exe";
        services.resolve = FolderResolver("C:\\skin\\", m_root);
        services.makeTimeLine = std::move(timeLine);
        return services;
    }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(m_root / name) << text; }
    void Save(const std::string& name, const QImage& image) const
    {
        // A failed assertion only leaves this method; the caller carries on without the picture.
        ASSERT_TRUE(image.save(QString::fromStdString((m_root / name).string()), "BMP"));
    }
    void Picture(const std::string& name, int width, int height, QColor color = Qt::darkGray) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        image.fill(color);
        ASSERT_TRUE(image.save(QString::fromStdString((m_root / name).string()), "BMP"));
    }

private:
    fs::path m_root;
};

constexpr const char* kInit = R"(<init type="Initialize"><SourceImage1>src.bmp</SourceImage1>
    <StringTable><title>lower</title></StringTable></init>)";

inline std::string Skin(const std::string& mainBody, const std::string& extra = "")
{
    return std::string("<Skin>") + kInit + R"(<d type="Dialog" name="Main" initshow="0">)" + mainBody + "</d>" + extra
        + "</Skin>";
}

struct Loaded {
    // Has to stay above `layout`, whose initialiser calls Services on it. Members are destroyed in
    // reverse, so the layout also goes before its owner window.
    SkinFolder folder;
    QWidget owner;
    CSkinLayout layout;
    int result = 0;
    explicit Loaded(const std::string& xml, int channels = 16, int sensors = -1, SkinTimeLineFactory timeLine = {})
        : layout(folder.Services(std::move(timeLine)))
    {
        // The pictures and the skin file have to exist before LoadSkin below looks for them.
        folder.Picture("src.bmp", 200, 100);
        folder.Picture("bg.bmp", 320, 240);
        folder.Picture("b4.bmp", 120, 20);
        folder.Write("s.xml", xml);
        result = layout.LoadSkin(&owner, "C:\\skin\\s.xml", channels, sensors, -1);
    }
};

constexpr const char* kBackground = "<image><name>MainBG</name><file>bg.bmp</file></image>";

} // namespace skintest
