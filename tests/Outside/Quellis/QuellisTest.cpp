// Our analytics server, loaded as the motion search program loads it: a
// still scene with noise gives no answers, an object that appears starts
// motion and its leaving ends it, only inside the watched blocks, and the
// answers go into the results file when processing ends.

#include "Outside/Quellis/MotionDetector.h"

#include "Platform/Com/ComActivator.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Folders.h"
#include "Platform/KeyStore.h"
#include "Platform/Modules.h"
#include "Platform/Volumes.h"
#include "Trovix/engine/IVideoProcessor.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <random>

namespace fs = std::filesystem;

namespace {

using namespace qarn::com;
using namespace qarn::trovix;
using qarn::quellis::MotionDetector;
using qarn::quellis::MotionEvent;

constexpr int kWidth = 352;
constexpr int kHeight = 288;

// A textured still scene with a little noise, and an object of 64 pixels
// at (x, y) in bottom-up rows when `object` is set.
std::vector<uint8_t> Scene(std::mt19937& noise, bool object, int x = 64, int y = 64)
{
    std::vector<uint8_t> bgr(size_t(kWidth) * kHeight * 3);
    for (int r = 0; r < kHeight; ++r) {
        for (int c = 0; c < kWidth; ++c) {
            const int base = 60 + ((r / 8 + c / 8) % 2) * 40 + int(noise() % 5);
            const bool inObject = object && c >= x && c < x + 64 && r >= y && r < y + 64;
            const uint8_t v = uint8_t(inObject ? base + 120 : base);
            uint8_t* p = &bgr[(size_t(r) * kWidth + c) * 3];
            p[0] = p[1] = p[2] = v;
        }
    }
    return bgr;
}

std::vector<int32_t> AllBlocks()
{
    std::vector<int32_t> blocks((kWidth / 16) * (kHeight / 16));
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = int32_t(i);
    return blocks;
}

// The blocks of one block row, counted from the bottom.
std::vector<int32_t> Band(int row)
{
    std::vector<int32_t> blocks;
    for (int c = 0; c < kWidth / 16; ++c)
        blocks.push_back(row * (kWidth / 16) + c);
    return blocks;
}

TEST(MotionDetector, ObjectStartsAndEndsMotionOnlyInTheWatchedBlocks)
{
    struct {
        const char* name;
        std::vector<int32_t> blocks;
        bool answers;
    } const cases[] = {
        {"all blocks", AllBlocks(), true},
        {"the band the object crosses", Band(4), true}, // rows 64-79
        {"elsewhere", {0, 21, 17 * 22}, false},
    };
    for (const auto& c : cases) {
        MotionDetector detector;
        detector.Configure({16, 16, 80, 1, 5, 2, 20});
        detector.SetPictureSize(kWidth, kHeight);
        detector.SetBlocks(c.blocks);
        std::mt19937 noise(7);
        std::vector<std::pair<int, MotionEvent>> events;
        for (int frame = 0; frame < 60; ++frame) {
            // The object is there from frame 20 to 33 and crosses the
            // picture by 16 pixels a frame.
            const bool present = frame >= 20 && frame < 34;
            const MotionEvent e = detector.Process(Scene(noise, present, 48 + (frame - 20) * 16 * present).data());
            if (e != MotionEvent::None)
                events.push_back({frame, e});
        }
        if (!c.answers) {
            EXPECT_TRUE(events.empty()) << c.name;
            continue;
        }
        ASSERT_GE(events.size(), 2u) << c.name;
        EXPECT_EQ(events.front().second, MotionEvent::Starts) << c.name;
        EXPECT_GE(events.front().first, 20) << c.name;
        EXPECT_LE(events.front().first, 22) << c.name;
        EXPECT_EQ(events.back().second, MotionEvent::Ends) << c.name;
        EXPECT_GE(events.back().first, 34 + 4) << c.name << ": five still pictures end it";
        EXPECT_LE(events.back().first, 34 + 5) << c.name;
    }
}

TEST(QuellisServer, LoadsThroughComAndWritesItsAnswersAtTheEnd)
{
    const fs::path program = fs::canonical(qarn::test::MakeTempFolder("program"));
    qarn::platform::SetProgramFolder(program);
    qarn::platform::ClearInstallFolders();
    fs::copy_file(QUELLIS_FILE, program / "libQuellis.so");
    qarn::platform::KeyStore machine(qarn::platform::Hive::LocalMachine);
    {
        qarn::com::ComActivator activator(machine, program);
        ComPtr<iVideoProcessor> server;
        ASSERT_EQ(activator.LoadServer("Quellis.dll", kVideoProcessorClass, nullptr, iVideoProcessor::kIid,
                                       server.Out()),
                  S_OK);
        const std::string results = "C:\\result.txt";
        ConnectBlock connect{2, results.c_str()};
        ASSERT_EQ(server->connect(0, ByReference(&connect), u"C:\\result.txt"), S_OK);
        VideoParametersBlock video{0, 0, kWidth, kHeight, {2005, 3, 15, 5}, {20, 10}, 0, 0, 1.0};
        ASSERT_EQ(server->setVideoParameters(ByReference(&video)), S_OK);
        MotionParametersBlock motion{{16, 16, 30, 1, 5, 2, 40}};
        ASSERT_EQ(server->setMotionParameters(ByReference(&motion)), S_OK);
        const std::vector<int32_t> blocks = AllBlocks();
        SearchParametersBlock search{1, int32_t(blocks.size()), blocks.data()};
        ASSERT_EQ(server->setSearchParameters(ByReference(&search)), S_OK);
        std::mt19937 noise(3);
        std::vector<int32_t> answers;
        for (int frame = 0; frame < 40; ++frame) {
            const std::vector<uint8_t> picture = Scene(noise, frame >= 10 && frame < 20, frame * 16);
            PictureBlock block{picture.data()};
            FrameTimeBlock time{2024, 1, 5, 10, 0, frame / 25, frame % 25 * 40};
            int32_t answer = -1;
            ASSERT_EQ(server->processFrame(ByReference(&block), ByReference(&time), &answer), S_OK);
            answers.push_back(answer);
        }
        EXPECT_EQ(std::count(answers.begin(), answers.end(), kMotionStarts), 1);
        EXPECT_EQ(std::count(answers.begin(), answers.end(), kMotionEnds), 1);
        EXPECT_EQ(server->endProcessing(), S_OK);
        EXPECT_EQ(server->disconnect(), S_OK);
        int32_t bad = 0;
        EXPECT_NE(server->processFrame(Variant{}, Variant{}, &bad), S_OK) << "only by-reference blocks";
    }
    const std::string text =
        qarn::test::ReadFile(*qarn::platform::Volumes::Instance().ResolvePath("C:\\result.txt"));
    // Two moving pictures start it (the object appears at 10), five still
    // ones end it (it leaves at 20).
    EXPECT_EQ(text, "10:00:00.440 start\r\n10:00:01.000 end\r\n");
    qarn::platform::SetProgramFolder({});
}

} // namespace
