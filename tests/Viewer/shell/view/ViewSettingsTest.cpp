/*
 * Checks how stored values become the settings the viewer runs with. Most tests fill a
 * StoredViewerSettings by hand, with nullopt for a value that is not stored, and compare one field
 * of what DecideViewerSettings returns. The last test writes the registry, Viewer.ini and a
 * processor file, then runs ReadStoredViewerSettings and DecideViewerSettings one after the other,
 * so it also covers where each value is read from.
 */
#include "Viewer/common/Registry.h"
#include "Viewer/shell/view/ViewSettings.h"
#include "Viewer/shell/view/ViewSettingsStores.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace qarn::view {
namespace {

TEST(ViewSettings, ChannelCountFromQuantTable)
{
    // The count is the upper 16 bits: 0x0008FFFF gives 8 and the lower half is ignored. A missing
    // value, a count of 0 or one above 32 falls back to 32, as with 0x00210000, which holds 33.
    const struct {
        std::optional<uint32_t> value;
        int channels;
    } cases[] = {
        {0x00100000u, 16}, {0x0008FFFFu, 8}, {std::nullopt, 32}, {0x00040000u, 4}, {0x00200000u, 32},
        {0x0000FFFFu, 32}, // no channels
        {0x00210000u, 32}, // more than the sites
        {0xFFFF0000u, 32},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChannelCountOf(c.value), c.channels) << (c.value ? *c.value : 0u);
    }
}

TEST(ViewSettings, ScreenModeBecomesTheLargestLayoutThatFits)
{
    // The modes are 1, 4, 9 and 16. A missing value or one that is no mode, such as 6, 0 or -3,
    // counts as the largest, and the result then comes down to what the channels allow: -3 with 4
    // channels gives 4, and 16 with 2 channels gives 1. Mode 9 is allowed from 8 channels.
    const struct {
        std::optional<int> stored;
        int channels;
        int mode;
    } cases[] = {
        {32, 32, 16}, {std::nullopt, 32, 16}, {std::nullopt, 8, 9}, {std::nullopt, 16, 16}, {std::nullopt, 4, 4},
        {32, 8, 9}, {16, 8, 9}, {9, 8, 9}, {4, 8, 4}, {1, 8, 1}, {9, 4, 4}, {16, 16, 16}, {9, 16, 9},
        {6, 16, 16}, {0, 16, 16}, {-3, 4, 4}, {16, 2, 1}, {4, 6, 4},
    };
    for (const auto& c : cases) {
        StoredViewerSettings stored;
        // Puts the count in the upper half, where ChannelCountOf looks for it: 8 becomes
        // 0x00080000.
        stored.quantTable = static_cast<uint32_t>(c.channels) << 16;
        stored.screenMode = c.stored;
        // The -99 only marks a missing value in the failure message.
        EXPECT_EQ(DecideViewerSettings(stored).screenMode, c.mode)
            << (c.stored ? *c.stored : -99) << " with " << c.channels << " channels";
    }
}

TEST(ViewSettings, DrawingOption)
{
    // The option is off for a missing value and for exactly "1". The comparison is strict, so "1 "
    // with a trailing blank turns it on.
    const struct {
        std::optional<std::string> value;
        bool option;
    } cases[] = {{"1", false}, {std::nullopt, false}, {"", true}, {"0", true}, {"1 ", true}, {"yes", true}};
    for (const auto& c : cases) {
        StoredViewerSettings stored;
        stored.drawing = c.value;
        EXPECT_EQ(DecideViewerSettings(stored).drawOption, c.option) << c.value.value_or("(missing)");
    }
}

TEST(ViewSettings, OemEdition)
{
    // Either value is enough. oemInfo must begin with "KV" in capitals, and anything may follow;
    // kelvane must equal "Kelvane" in full, so other case or a trailing blank does not count.
    const struct {
        std::optional<std::string> oemInfo;
        std::optional<std::string> kelvane;
        bool oem;
    } cases[] = {
        {"KV", std::nullopt, true}, {"KV-2000 series", std::nullopt, true}, {"XKV", std::nullopt, false},
        {"kv", std::nullopt, false}, {"XKV", "Kelvane", true}, {std::nullopt, "Kelvane", true},
        {std::nullopt, "kelvane", false}, {std::nullopt, "Kelvane ", false}, {std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        StoredViewerSettings stored;
        stored.oemInfo = c.oemInfo;
        stored.kelvane = c.kelvane;
        EXPECT_EQ(DecideViewerSettings(stored).oem, c.oem)
            << c.oemInfo.value_or("(missing)") << " / " << c.kelvane.value_or("(missing)");
    }
}

TEST(ViewSettings, StartVolume)
{
    // There is a start volume only when the check is "1" and a volume is stored. The text is read
    // as a leading number, so " 750x" gives 750 and "abc" gives 0, and is then held between -1 and
    // 10000: "-2" becomes -1, and a number too long for an int ends at 10000.
    const struct {
        std::optional<std::string> check;
        std::optional<std::string> volume;
        std::optional<int> start;
    } cases[] = {
        {"1", "5000", 5000}, {std::nullopt, "5000", std::nullopt}, {"0", "5000", std::nullopt},
        {"1", std::nullopt, std::nullopt}, {"1", "20000", 10000}, {"1", "-2", -1}, {"1", "-1", -1},
        {"1", " 750x", 750}, {"1", "abc", 0}, {"1", "99999999999999", 10000},
    };
    for (const auto& c : cases) {
        StoredViewerSettings stored;
        stored.checkChangeVolume = c.check;
        stored.changeVolume = c.volume;
        // Compares optionals, so a start volume of 0 is not the same as having none.
        EXPECT_EQ(DecideViewerSettings(stored).volume, c.start)
            << c.check.value_or("(missing)") << " / " << c.volume.value_or("(missing)");
    }
}

TEST(ViewSettings, EditionAndLayoutFlags)
{
    StoredViewerSettings stored;
    // With nothing stored these are the defaults, and the four stored values set below turn all
    // four flags round.
    ViewerSettings settings = DecideViewerSettings(stored);
    EXPECT_EQ(settings.bufTime, 4);
    EXPECT_EQ(settings.fontSize, 11);
    EXPECT_TRUE(settings.oneChannelStyle);
    EXPECT_FALSE(settings.retailVariant);
    EXPECT_FALSE(settings.mpeg4Recorder);
    EXPECT_TRUE(settings.searchAllDrives);

    // The flag is the reverse of the stored number: a leading 1 switches the style off, and the
    // trailing letters do not matter.
    stored.iniOneChannelStyle = "1abc";
    stored.tarvello = "1";
    stored.encoderType = 4;
    stored.recorderRunning = true;
    settings = DecideViewerSettings(stored);
    EXPECT_FALSE(settings.oneChannelStyle);
    EXPECT_TRUE(settings.retailVariant);
    EXPECT_TRUE(settings.mpeg4Recorder);
    EXPECT_FALSE(settings.searchAllDrives);

    // The factory value wins over Viewer.ini.
    stored.oneChannelStyle = "0";
    // The ini value set above is still "1abc", so the true result can only come from the factory's
    // "0".
    EXPECT_TRUE(DecideViewerSettings(stored).oneChannelStyle);
}

TEST(ViewSettings, ReadFromTheStores)
{
    using qarn::platform::Hive;
    CRegistry factory(Hive::LocalMachine);
    // The writes are asserted because the expectations further down mean nothing if one of them
    // fails.
    ASSERT_TRUE(factory.WriteDword("Software\\QarnTech\\FactoryDefault", "QuantTable", 0x0008FFFFu));
    ASSERT_TRUE(factory.WriteString("Software\\QarnTech\\FactoryDefault", "ViewerOptionDrawing", "0"));
    CRegistry user(Hive::CurrentUser);
    ASSERT_TRUE(user.WriteString("Software\\QarnTech\\Qarn\\Filter", "CheckChangeVolume", "1"));
    ASSERT_TRUE(user.WriteString("Software\\QarnTech\\Qarn\\Filter", "ChangeVolume", "5000"));
    CRegistryMain machine(Hive::LocalMachine);
    ASSERT_TRUE(machine.WriteStringValue("Software\\QarnTech\\FactoryDefault", "OEM Info", "KV7"));
    const auto folder = qarn::test::MakeTempFolder("viewer-ini");
    ASSERT_TRUE(qarn::test::WriteFile(folder / "cpuinfo", "processor\t: 0\ncpu MHz\t\t: 2400.000\n\n"));
    // The path is set outside any object and outlasts this test, so the last line puts it back.
    qarn::platform::SetCpuInfoPath(folder / "cpuinfo");
    ASSERT_TRUE(qarn::test::WriteFile(folder / "Viewer.ini", "[QarnViewer]\r\nTarvello=1\r\n"));
    qarn::platform::KeyStore profile(Hive::CurrentUser);
    ASSERT_TRUE(profile.SetDword(kOptionsKey, "BufTime", 7));

    const ViewerSettings settings = DecideViewerSettings(
        ReadStoredViewerSettings({profile, folder / "Viewer.ini", false}));
    EXPECT_EQ(settings.channelCount, 8);
    // No screen mode has been stored yet, so 9 follows from the 8 channels read from QuantTable.
    EXPECT_EQ(settings.screenMode, 9);
    EXPECT_TRUE(settings.drawOption);
    EXPECT_EQ(settings.volume, 5000);
    EXPECT_TRUE(settings.oem);
    EXPECT_EQ(settings.processorMhz, 2400u);
    EXPECT_TRUE(settings.retailVariant);
    EXPECT_EQ(settings.bufTime, 7);

    ASSERT_TRUE(SaveScreenMode(profile, 4));
    // Reads everything again, this time without an ini file. The saved 4 fits the 8 channels still
    // in the registry, so it comes back unchanged.
    EXPECT_EQ(DecideViewerSettings(ReadStoredViewerSettings({profile, {}, false})).screenMode, 4);
    qarn::platform::SetCpuInfoPath({});
}

} // namespace
} // namespace qarn::view
