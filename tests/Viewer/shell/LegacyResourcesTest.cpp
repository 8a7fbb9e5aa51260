#include "Viewer/shell/LegacyDisplayResources.h"

#include "Platform/Folders.h"
#include "Platform/Volumes.h"
#include "TestEnvironment.h"
#include "Viewer/lang/StringTable.h"

#include <QImage>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace qarn::shell {
namespace {

class LegacyResources : public ::testing::Test {
protected:
    fs::path logoFolder = platform::QarnHome() / "C" / "QarnTech" / "Bin" / "Logo";
    lang::StringTable strings = lang::StringTable::Load(test::BinFolder() / "lang", "usa");
    ShellDisplayResources resources;

    // Fills the same record on each call, so a second load in one test also shows that earlier
    // pictures are replaced. False does not mean an empty record: the built-in pictures are there
    // all the same.
    bool Load() { return LoadLegacyDisplayResources(resources, {strings, platform::Volumes::Instance(), "C:\\QarnTech\\Bin", 11}); }
    void SaveBmp(const char* name, QImage image)
    {
        fs::create_directories(logoFolder);
        ASSERT_TRUE(image.save(QString::fromStdString((logoFolder / name).string()), "BMP"));
    }
    // The folder lies in the test home and not in the fixture, so files left in it would reach the
    // next test, which may count on having none.
    void TearDown() override { fs::remove_all(logoFolder); }
};

TEST_F(LegacyResources, WithoutLogoFilesTheProgramsOwnPictures)
{
    EXPECT_FALSE(Load());
    EXPECT_EQ(resources.background.size(), QSize(800, 600));
    // The windows draw and print the pictures the record points at.
    ASSERT_TRUE(resources.shared.noVideo);
    EXPECT_EQ(resources.shared.noVideo->Width(), 320);
    EXPECT_EQ(resources.shared.noVideo->BitsPerPixel(), 24);
    EXPECT_FALSE(resources.shared.printHeader);
    EXPECT_FALSE(resources.shared.printFooter);
    ASSERT_TRUE(resources.shared.printLogo);
    EXPECT_EQ(resources.shared.printLogo->Width(), 640);
    EXPECT_EQ(resources.shared.printLogo->Height(), 27);
    EXPECT_TRUE(resources.shared.cursors);
    EXPECT_EQ(resources.boldFont1.family(), "MS Sans Serif");
    EXPECT_EQ(resources.boldFont1.pixelSize(), 12);
    EXPECT_EQ(resources.boldFont2.weight(), QFont::Bold);
    EXPECT_EQ(resources.textFont.pixelSize(), 18);
    EXPECT_EQ(resources.labels[0], "[ Recording Info.  ]");
    EXPECT_EQ(resources.labels[4], "Camera Position :  ");
    EXPECT_EQ(resources.cursor701.shape(), Qt::BitmapCursor);
}

TEST_F(LegacyResources, LogoFilesUsedOnlyWhenFit)
{
    QImage logo(320, 240, QImage::Format_RGB888);
    logo.fill(QColor(10, 200, 30));
    SaveBmp("ChLogo.bmp", logo);
    SaveBmp("Header.bmp", QImage(600, 40, QImage::Format_RGB888));
    SaveBmp("Footer.bmp", QImage(600, 40, QImage::Format_RGB888));
    EXPECT_TRUE(Load());
    EXPECT_EQ(resources.shared.noVideo->Path(), "C:\\QarnTech\\Bin\\Logo\\ChLogo.bmp");
    EXPECT_TRUE(resources.shared.printHeader && resources.shared.printFooter);

    // 320 x 240 at 8 bits: refused for the program's own picture.
    QImage indexed = logo.convertToFormat(QImage::Format_Indexed8);
    // Overwrites the good logo with one of the same width and height, so only the colour depth can
    // be the reason for the refusal. The 24 bits read below belong to the built-in picture.
    SaveBmp("ChLogo.bmp", indexed);
    EXPECT_FALSE(Load());
    EXPECT_EQ(resources.shared.noVideo->Path(), "");
    EXPECT_EQ(resources.shared.noVideo->BitsPerPixel(), 24);
}

} // namespace
} // namespace qarn::shell
