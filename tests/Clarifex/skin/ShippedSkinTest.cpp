// Clarifex's skin files as the build draws them into build/bin/skin: every
// language dresses every dialog of the program and has every word.
#include "Clarifex/skin/SkinBuilder.h"

#include "Viewer/skin/qt/SkinFolderResolver.h"

#include "ClarifexShot.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

// Each code completes a file name of the form I_<code>.xml; a new language needs its code here to
// be tested.
const char* const kCodes[] = { "KOR", "USA", "CHN", "TPE", "JPN", "CZ", "DAN", "DUT", "ESP", "FRA", "GER", "ITA",
    "FIN", "RUS", "POR", "MEX" };

// Every skin dialog of the program and the words it looks up.
const std::map<std::string, std::vector<const char*>>& Words()
{
    // Built on the first call and shared afterwards. The keys must be spelt as in the skin files,
    // odd ones such as ClarifexTilteString included. The number of entries is also the count that
    // LoadSkin must return, so a dialog added to the skins has to be added here.
    static const std::map<std::string, std::vector<const char*>> words = {
        { "Clarifex",
            { "Preview", "ChannelInput", "PostProcessed", "Processingmodules", "Median", "SmoothConvolution",
                "Gaussian", "Gray", "STAdaptiveDenoise", "Reset", "AutoContrastEnhance", "Sharpenconv", "Sharpen",
                "Edgesensitivedeinterlace", "WrongPasswordString", "OptionString", "FontString", "PrintFontString",
                "PrintRecordString", "PrintDateString", "PrintTimeString", "PrintCameraNum", "PrintCameraTitleNum",
                "DecoderComFail", "ClarifexTilteString", "PrintTilteString", "CannotfindString", "WrongFileString",
                "Complete", "TryAgain" } },
        { "About", { "ClarifexAbout", "Edgesensitivedeinterlace", "OK" } },
        { "Save", { "JPG", "BMP", "OKS", "CancelS", "SaveDiskTitle", "SaveDiskCaption" } },
        { "Input Password for File", { "Pleaseenterthepasswordfortherecorded", "OKS2", "CancelS2" } },
        { "Input Password from Keyboard", { "Input1", "CancelI" } },
        { "Progress", { "InProgress" } },
        { "Adaptivenoise",
            { "FilterParameter", "NumberofFrame", "FilterMaskSize", "FilterThresholdSetting", "SpatialThreshold",
                "MotionThreshold", "Default" } },
        { "Contrast", { "GainControl", "HighFrequencyGain", "MinumumGainfactor", "MaximumGainfactor", "Default" } },
        { "Linear",
            { "LinearFilters", "MedianFilter", "SmoothingConvolution1", "Gaussian1", "SharpeningConvolution1",
                "Default" } },
    };
    return words;
}

// The builder is given Windows paths. The resolver maps those under the program's folder to the
// build's bin folder, so I_GER.xml is read from the skin folder there.
SkinLayoutServices Shipped()
{
    SkinLayoutServices services;
    services.programPath = "C:\\QarnTech\\Bin\\Clarifex.exe";
    services.resolve = FolderResolver("c:\\qarntech\\bin\\", qarn::test::BinFolder());
    return services;
}

std::string FileOf(const char* code)
{
    return std::string("C:\\QarnTech\\Bin\\skin\\I_") + code + ".xml";
}

TEST(ShippedClarifexSkin, EveryLanguageDressesEveryDialogWithEveryWord)
{
    for (const char* code : kCodes) {
        // Declared before the builder, so the window outlives it.
        SkinnedWindow main;
        CSkinBuilder builder(Shipped());
        main.builder = &builder;
        // Equality, not a minimum: a dialog too many in a skin file fails as well as one missing.
        ASSERT_EQ(builder.LoadSkin(&main, FileOf(code)), static_cast<int>(Words().size()))
            << code << ": " << builder.ErrorText();
        EXPECT_EQ(main.size(), QSize(800, 600)) << code;
        EXPECT_EQ(builder.Title().productName, "Clarifex");
        for (const auto& [dialog, keys] : Words()) {
            SkinnedWindow window;
            // LoadSkin has already dressed the main window. The other dialogs need a window of
            // their own, attached by name, before their words can be looked up.
            QWidget* target = dialog == "Clarifex" ? static_cast<QWidget*>(&main) : &window;
            if (target != &main) {
                ASSERT_TRUE(builder.AttachDialog(dialog, &window)) << code << " " << dialog;
            }
            for (const char* key : keys) {
                std::string text;
                EXPECT_TRUE(builder.GetText(target, key, text)) << code << " " << dialog << " " << key;
                // Finding the key is not enough: a word left empty in the skin must fail too.
                EXPECT_FALSE(text.empty()) << code << " " << dialog << " " << key;
            }
            // Undone while the window still lives; it is destroyed at the end of this round, long
            // before the builder.
            if (target != &main)
                builder.DetachDialog(&window);
        }
    }
}

TEST(ShippedClarifexSkin, OnlySureTranslationsDifferFromEnglish)
{
    SkinnedWindow english;
    CSkinBuilder usa(Shipped());
    ASSERT_GT(usa.LoadSkin(&english, FileOf("USA")), 0);
    // The Korean bytes are 취소 in UTF-8.
    const std::pair<const char*, const char*> cases[] = {
        { "GER", "Abbrechen" }, { "KOR", "\xEC\xB7\xA8\xEC\x86\x8C" }, { "USA", "Cancel" } };
    for (const auto& [code, cancel] : cases) {
        SkinnedWindow main;
        CSkinBuilder builder(Shipped());
        ASSERT_GT(builder.LoadSkin(&main, FileOf(code)), 0) << code;
        SkinnedWindow save;
        ASSERT_TRUE(builder.AttachDialog("Save", &save));
        std::string text;
        ASSERT_TRUE(builder.GetText(&save, "CancelS", text));
        EXPECT_EQ(text, cancel) << code;
        // A word without a sure translation stays English.
        ASSERT_TRUE(builder.GetText(&main, "STAdaptiveDenoise", text));
        // The same English words are expected for all three languages, German and Korean included.
        EXPECT_EQ(text, "ST Adaptive Denoise") << code;
        builder.DetachDialog(&save);
    }
}

// The main dialog as the program lays it out, its words from the skin.
void SaveMain(const char* code, const char* shot)
{
    SkinnedWindow main;
    CSkinBuilder builder(Shipped());
    main.builder = &builder;
    // A failed ASSERT returns from this function alone, so Screenshots still goes on to the next
    // language.
    ASSERT_GT(builder.LoadSkin(&main, FileOf(code)), 0) << builder.ErrorText();
    // The result of GetText is not checked: a missing key leaves text empty and would show as a
    // blank label in the shot.
    const auto word = [&](const char* key) {
        std::string text;
        builder.GetText(&main, key, text);
        return QString::fromStdString(text);
    };
    // Each place is left, top, width and height, split at the commas below.
    const char* groups[][2] = { { "Preview", "10,40,780,110" }, { "ChannelInput", "10,160,330,260" },
        { "PostProcessed", "350,160,330,260" }, { "Processingmodules", "10,430,780,150" } };
    for (const auto& group : groups) {
        const QStringList place = QString(group[1]).split(',');
        // The window is the parent and deletes the box, so there is no delete here.
        auto* box = new QGroupBox(word(group[0]), &main);
        box->setGeometry(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        box->setStyleSheet("QGroupBox { color: #C9CFD7; border: 1px solid #33383F; margin-top: 8px; }"
                           "QGroupBox::title { left: 8px; top: -6px; }");
        box->show(); // the skin showed the window already
        // Boxes and buttons are siblings in the window. At the bottom of the stack the boxes
        // cannot cover the buttons placed over the last one.
        box->lower();
    }
    const char* buttons[] = { "Median", "SmoothConvolution", "Gaussian", "Gray", "STAdaptiveDenoise", "Reset",
        "AutoContrastEnhance", "Sharpenconv", "Sharpen", "Edgesensitivedeinterlace" };
    for (int k = 0; k < 10; ++k) {
        auto* button = new QPushButton(word(buttons[k]), &main);
        // Two rows of five: k = 7 is column 2 of row 1, at x = 24 + 304 = 328 and y = 460 + 50 =
        // 510.
        button->setGeometry(24 + (k % 5) * 152, 460 + (k / 5) * 50, 144, 36);
        button->show();
    }
    main.show();
    // Waits until the window is really on screen before it is grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_EQ(main.windowTitle(), "Clarifex");
    EXPECT_TRUE(SaveClarifexShot(main, shot));
}

TEST(ShippedClarifexSkin, Screenshots)
{
    SaveMain("USA", "main.png");
    SaveMain("GER", "main-ger.png");
}

} // namespace
