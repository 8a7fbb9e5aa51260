/*
 * Gives a test process a fixed environment and a private folder, and adds small file helpers.
 * IsolateProcess has to run first: it sets the shared g_processFolder, which MakeTempFolder builds
 * on, and the QARN_BIN_DIR variable that BinFolder reads back.
 */
#include "TestEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace qarn::test {
namespace {

std::filesystem::path g_processFolder;

} // namespace

void IsolateProcess(const char* programName)
{
    // CTest's ENVIRONMENT does not survive test discovery as a list, so the
    // process sets its own fixed environment before anything reads it.
    setenv("TZ", "UTC", 1);
    // Changing TZ alone need not reach localtime_r, which may keep using the zone loaded earlier;
    // tzset loads the new one.
    tzset();
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Sound goes to the null output, which keeps what it played; a test of
    // the real device unsets this itself.
    setenv("QARN_AUDIO", "null", 1);
    setenv("QARN_BIN_DIR", QARN_TEST_BIN_DIR, 1);

    std::filesystem::path base = QARN_TEST_ROOT_DIR;
    std::filesystem::create_directories(base);
    std::string name = std::filesystem::path(programName).filename().string();
    // mkdtemp overwrites the six X's in this buffer, so it must be writable and afterwards holds
    // the real name. Two runs of one program therefore get different folders.
    std::string pattern = (base / (name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    g_processFolder = pattern;

    const auto home = g_processFolder / "home";
    const auto run = g_processFolder / "run";
    std::filesystem::create_directories(home / "C");
    std::filesystem::create_directories(run);
    ::chmod(run.c_str(), 0700);

    setenv("QARN_HOME", home.c_str(), 1);
    setenv("QARN_DRIVES", ("C=" + (home / "C").string()).c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
}

const std::filesystem::path& ProcessFolder()
{
    return g_processFolder;
}

std::filesystem::path MakeTempFolder(const std::string& hint)
{
    static std::atomic<int> counter{0};
    // The counter makes the name unique, not the hint: if the first two calls both pass "a", they
    // get tmp/a-0 and tmp/a-1.
    auto folder = g_processFolder / "tmp" / (hint + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path BinFolder()
{
    const char* bin = std::getenv("QARN_BIN_DIR");
    return bin ? std::filesystem::path(bin) : std::filesystem::path();
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // A folder that cannot be created does not throw here; opening the file below then fails, and
    // the result is false.
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace qarn::test
