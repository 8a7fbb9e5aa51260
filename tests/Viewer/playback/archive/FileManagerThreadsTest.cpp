// Engine threads look files up while the user-interface thread reloads the
// lists: every answer comes whole from the lists of one load.

#include "ArchiveTestFiles.h"
#include "Viewer/playback/archive/ArchiveText.h"
#include "Platform/ThreadStart.h"
#include "Viewer/playback/archive/FileManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace qarn::playback {
namespace {

constexpr int kChannels = 32;
constexpr int kLookupsPerThread = 400;

TEST(FileManagerThreads, LookupsRaceNoReload)
{
    test::TestDrives drives{{{'C', 3}}, "C:\\Viewer\\Bin"};
    const std::string folder = "C:\\QarnTech\\Qarn\\20240105\\";
    std::set<std::string> known;   // file names, in lower case
    // Compares in lower case because FindFileForTime may return a path in upper case, while the
    // steps to the next and previous file return it as stored.
    auto isKnown = [&known](const std::string& path) {
        return known.contains(platform::text::LowerAscii(SplitFolderAndName(path).second));
    };
    for (int channel = 0; channel < kChannels; ++channel) {
        // Each channel gets files of ten minutes at 10:00, 10:20 and 10:40, so the time looked up
        // below, 10:25, lies inside the second one.
        for (int minute : {0, 20, 40}) {
            test::RecordingHeader header;
            header.hour = 10;
            header.minute = minute;
            header.duration = 600'000;
            const std::string name = RecordingFileName(10, minute, 0, channel, false);
            test::WriteRecording(drives.HostOf(folder + name), header);
            known.insert(name);
        }
    }

    clsFileManager manager;
    manager.SetChannelCount(kChannels);
    manager.LoadDay(2024, 1, 5, 0);

    std::atomic<int> finished = 0;
    std::atomic<int> wrong = 0;
    std::vector<std::thread> readers;
    for (int channel = 0; channel < kChannels; ++channel) {
        // The channel is captured by value because the loop changes it. The rest is captured by
        // reference, which holds because the threads are joined before the function ends.
        readers.push_back(platform::StartThread([&, channel] {
            for (int i = 0; i < kLookupsPerThread; ++i) {
                uint32_t result = 0;
                const std::string found = manager.FindFileForTime(2024, 1, 5, 10, 25, 0, 0, channel, &result, 1);
                // Between clearing and reloading the lists are empty, so an empty answer is right,
                // but only together with FM_NO_FILES. Another code would mix two states.
                if (found.empty() ? result != FM_NO_FILES : !isKnown(found)) {
                    ++wrong;
                }
                const std::string next = manager.NextFileForChannel(channel, &result);
                if (!next.empty() && !isKnown(next)) {
                    ++wrong;
                }
                const std::string previous = manager.PreviousFileForChannel(channel, &result);
                if (!previous.empty() && !isKnown(previous)) {
                    ++wrong;
                }
                const auto loaded = manager.Files();
                const FileList& list = loaded->channelFiles[channel];
                // One call to Files() must show either an empty list or all three files in order;
                // one or two files would be a load seen half done.
                if (!list.empty() && (list.size() != 3 || list.front().start >= list.back().start)) {
                    ++wrong;
                }
            }
            ++finished;
        }));
    }
    int reloads = 0;
    // Reloading goes on until the last reader has finished, so the lookups run against changing
    // lists throughout. The loop ends on a load, not a clear, which the final lookup needs.
    do {
        manager.ClearChannelFiles();
        manager.LoadDay(2024, 1, 5, 0);
        ++reloads;
    } while (finished.load() < kChannels);
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(reloads, 0);

    uint32_t result = 0;
    EXPECT_EQ(SplitFolderAndName(manager.FindFileForTime(2024, 1, 5, 10, 25, 0, 0, 31, &result, 1)).second,
              platform::text::UpperAscii(RecordingFileName(10, 20, 0, 31, false)));
    EXPECT_EQ(result, FM_FOUND);
}

} // namespace
} // namespace qarn::playback
