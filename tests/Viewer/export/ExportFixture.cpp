/*
 * Sets up drives and recordings for the export tests and lists what they leave on disk. UseDrives
 * points the shared Volumes instance at new folders, and MakeRecording resolves its Windows path
 * through that same instance, so the drives must be set first.
 */
#include "ExportFixture.h"

#include "Platform/Volumes.h"

#include "TestEnvironment.h"
#include "tests/support/qsf/QsfFixtures.h"

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;

namespace exporttest {

QsfWriter MakeRecording(const std::string& windowsPath, int frames, int keyEvery, QsfRecordingLayout layout,
                        size_t payloadSize)
{
    QsfWriter writer(layout);
    qsftest::AddFrames(writer, frames, keyEvery, 1, payloadSize);
    const auto host = qarn::platform::Volumes::Instance().ResolvePath(windowsPath, qarn::platform::Access::Write);
    fs::create_directories(host->parent_path());
    writer.WriteFile(*host);
    return writer;
}

std::vector<fs::path> UseDrives(const std::vector<std::pair<char, int>>& drives)
{
    // Counts on across calls, so a letter used again gets another folder: C and D asked for twice
    // give drive_C1, drive_D2, drive_C3 and drive_D4.
    static int serial = 0;
    std::string table;
    std::vector<fs::path> roots;
    for (const auto& [letter, type] : drives) {
        const fs::path root = qarn::test::MakeTempFolder(std::string("drive_") + letter + std::to_string(++serial));
        roots.push_back(root);
        table += std::string(table.empty() ? "" : ";") + letter + "=" + root.string() + "," + std::to_string(type);
    }
    setenv("QARN_DRIVES", table.c_str(), 1);
    qarn::platform::Volumes::Instance().Reload();
    return roots;
}

std::vector<std::string> FilesBelow(const fs::path& root)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A root that cannot be opened gives an empty list. Folders are skipped, and sorting makes up
    // for the unspecified directory order.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file())
            names.push_back(fs::relative(it->path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

SlotTime At(int hour, int minute, int second, int millisecond)
{
    SlotTime t = 0;
    ComposeTimeMs(hour, minute, second, millisecond, 0, t);
    return t;
}

} // namespace exporttest
