/*
 * Covers the limit on nine and sixteen tiles for MPEG4 on computers with little memory. The
 * decision is tested first as a plain function of its inputs, then through Mpeg4Restriction, which
 * reads the memory on each Apply and passes the outcome to the view as button states, a layout and
 * a message. The last test covers how the memory size is read from the kernel's text.
 */
#include "Viewer/shell/commands/Mpeg4Restriction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

namespace qarn::commands {
namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// A restriction needs MPEG4, from a channel or from the recorder, and a known memory size of at
// most 128 MiB; one byte more lifts it. A layout change is asked for only if nine or sixteen tiles
// are showing now, so four tiles give -1.
TEST(Mpeg4Restriction, DecidedByCodecRecorderMemoryAndMode)
{
    struct Case {
        int firstMpeg4;
        bool recorder;
        std::optional<uint64_t> memory;
        int mode;
        bool restricted;
        int layoutChannel;
    };
    const Case cases[] = {
        {5, false, 128 * kMiB, 16, true, 5},
        {5, false, 128 * kMiB, 9, true, 5},
        {5, false, 128 * kMiB, 4, true, -1},
        {5, false, 128 * kMiB + 1, 16, false, -1},
        {-1, false, 64 * kMiB, 16, false, -1},
        {-1, true, 64 * kMiB, 16, true, 2}, // from the recorder alone: the selected channel
        {5, true, std::nullopt, 16, false, -1}, // memory unknown
    };
    for (const Case& c : cases) {
        const Mpeg4Decision d = DecideMpeg4Restriction(c.firstMpeg4, c.recorder, c.memory, c.mode, 2);
        const auto what = ::testing::Message() << c.firstMpeg4 << ' ' << c.recorder << ' '
                                               << c.memory.value_or(0) << ' ' << c.mode;
        EXPECT_EQ(d.restrict9And16, c.restricted) << what;
        EXPECT_EQ(d.layoutChannel, c.layoutChannel) << what;
    }
}

struct FakeRestrictionView : IMpeg4RestrictionView {
    void EnableButton(std::string_view name, bool enabled) override { buttons[std::string(name)] = enabled; }
    void ShowChannelLayout(int mode, int channel) override { layouts.emplace_back(mode, channel); }
    void ShowExclamation(const std::string& text) override { messages.push_back(text); }

    std::map<std::string, bool> buttons;
    std::vector<std::pair<int, int>> layouts;
    std::vector<std::string> messages;
};

TEST(Mpeg4Restriction, SixteenTilesDropToFourWithTheMessageAndMoreMemoryLiftsIt)
{
    FakeRestrictionView view;
    uint64_t memory = 128 * kMiB;
    // The lambda holds the variable by reference, so the new value assigned further down is what
    // the second Apply reads.
    Mpeg4Restriction restriction(view, [&memory] { return std::optional<uint64_t>(memory); });
    restriction.Apply(3, false, 16, 0);
    EXPECT_TRUE(restriction.restricted());
    EXPECT_EQ(view.buttons, (std::map<std::string, bool>{{"Mode09", false}, {"Mode16", false}}));
    // Four tiles are shown, starting from the MPEG4 channel 3 and not from the selected channel 0.
    EXPECT_EQ(view.layouts, (std::vector<std::pair<int, int>>{{4, 3}}));
    EXPECT_EQ(view.messages, std::vector<std::string>{"9 and 16 Channel Screen Mode not supported, when searching MPEG4."});

    memory = 512 * kMiB;
    restriction.Apply(3, false, 4, 0);
    EXPECT_FALSE(restriction.restricted());
    EXPECT_EQ(view.buttons, (std::map<std::string, bool>{{"Mode09", true}, {"Mode16", true}}));
    // Lifting the restriction only enables the buttons again. The view stays at four tiles and no
    // second message appears.
    EXPECT_EQ(view.layouts.size(), 1u);
    EXPECT_EQ(view.messages.size(), 1u);
}

TEST(Mpeg4Restriction, PhysicalMemoryIsTheKernelsTotal)
{
    const std::filesystem::path folder = ::testing::TempDir() + "/mpeg4-meminfo";
    std::filesystem::create_directories(folder);
    // MemFree comes first, so reading just the first number would give the wrong size. The total,
    // 131072 kB times 1024, is 134217728 bytes, exactly the limit.
    std::ofstream(folder / "small") << "MemFree:          20480 kB\nMemTotal:         131072 kB\n";
    std::ofstream(folder / "none") << "MemFree:          20480 kB\n";
    EXPECT_EQ(PhysicalMemoryOf(folder / "small"), std::optional<uint64_t>(kMpeg4MemoryLimit));
    // A file without the total, or no file at all, gives "unknown" and not zero, which would count
    // as too little memory.
    EXPECT_EQ(PhysicalMemoryOf(folder / "none"), std::nullopt);
    EXPECT_EQ(PhysicalMemoryOf(folder / "missing"), std::nullopt);
    EXPECT_GT(PhysicalMemoryOf().value_or(0), 0u); // this computer
}

} // namespace
} // namespace qarn::commands
