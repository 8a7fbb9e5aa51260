// A scripted stand-in for the burner library, loaded through the same
// binding as the real one ("FakeNorvatBurn.dll" -> libFakeNorvatBurn.so).
// The file named by QARN_FAKE_BURN is read again at every StartBurnEngine,
// one "key=value" a line:
//   burners=F:\;G:\       the burners' roots (none when empty)
//   media=<KB>|none       free room of the medium, or no medium
//   burn=ok|fail <code>|hold
//   format=ok|fail <code>|hold
//   percent=<n>           what the status calls say while a call holds
//   log=<file>            one line appended per call a test looks at
// "hold" keeps BurnDiscEx / FormatDISC running until AbortBurnProcess, which
// makes it end with 0xC0000046 (or a minute passes: then it fails).
// Codes are hexadecimal ("fail C0000031").

#include "Outside/NorvatBurn/NorvatBurnApi.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace qarn::burn;

namespace {

// The defaults apply when the script file or a key is missing: no burners, a medium with no free
// room, burning and formatting that succeed, and no log.
struct Script {
    std::vector<std::string> burners;
    std::string media = "0";
    std::string burn = "ok";
    std::string format = "ok";
    int32_t percent = 0;
    std::string log;
};

// Guards all the state below. Exports that only return fixed answers do not take it.
std::mutex g_mutex;
std::condition_variable g_changed;
Script g_script;
bool g_abort = false;
int32_t g_nextEngine = 1;

// Starts from fresh defaults, so a key removed from the file falls back to its default at the next
// read. An unset variable or unreadable file yields the defaults alone, and unknown keys are
// skipped.
Script ReadScript()
{
    Script script;
    const char* path = std::getenv("QARN_FAKE_BURN");
    std::ifstream in(path ? path : "");
    std::string line;
    while (std::getline(in, line)) {
        // Only the first equals sign splits the line: "log=/tmp/a=b" gives the key "log" and the
        // value "/tmp/a=b".
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "burners") {
            std::stringstream roots(value);
            for (std::string root; std::getline(roots, root, ';');)
                if (!root.empty())
                    script.burners.push_back(root);
        } else if (key == "media") {
            script.media = value;
        } else if (key == "burn") {
            script.burn = value;
        } else if (key == "format") {
            script.format = value;
        } else if (key == "percent") {
            script.percent = std::atoi(value.c_str());
        } else if (key == "log") {
            script.log = value;
        }
    }
    return script;
}

// Callers hold g_mutex, which protects g_script and keeps lines whole. The temporary stream closes
// at the end of its statement, so a test can read the line while a held call is still running.
void Log(const std::string& line)
{
    if (g_script.log.empty())
        return;
    std::ofstream(g_script.log, std::ios::app) << line << '\n';
}

// Runs a scripted "ok" / "fail <code>" / "hold" call (g_mutex held).
BurnResult Play(std::unique_lock<std::mutex>& lock, const std::string& how)
{
    // Searching back from position 0 tests the prefix only. For "fail C0000031" the parse starts
    // after those five characters and returns 0xC0000031.
    if (how.rfind("fail ", 0) == 0)
        return static_cast<BurnResult>(std::strtoul(how.c_str() + 5, nullptr, 16));
    if (how == "hold") {
        // An abort that came before this call must not end it. The mutex stays held from here
        // until the wait begins, so no new abort is lost in between.
        g_abort = false;
        // Waiting releases the mutex, which lets status calls and AbortBurnProcess in from other
        // threads. StartBurnEngine may replace g_script meanwhile, so the text behind how must not
        // be read after the wait.
        if (!g_changed.wait_for(lock, std::chrono::minutes(1), [] { return g_abort; }))
            return kBurnFailure;
        return kBurnAborted;
    }
    return kBurnSuccess;
}

// Reads at most room bytes, so a field filled to its end without a terminator does not run into
// the next one.
std::string Text(const void* at, size_t room)
{
    const char* text = static_cast<const char*>(at);
    return std::string(text, strnlen(text, room));
}

} // namespace

#define FAKE_BURN_EXPORT extern "C" __attribute__((visibility("default")))

// Engine numbers rise from 1, but the other calls ignore them: all engines share one script and
// one abort flag.
FAKE_BURN_EXPORT BurnResult StartBurnEngine(int32_t* engine)
{
    std::lock_guard lock(g_mutex);
    g_script = ReadScript();
    *engine = g_nextEngine++;
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult GetNumberOfInstalledBurnAPI(int32_t, int32_t* count)
{
    *count = 1;
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult GetBurnAPIDetails(int32_t, void* apiInfo)
{
    std::memcpy(apiInfo, &kBurnApiId, sizeof kBurnApiId);
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult InitBurnAPI(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult GetNumberOfBurners(int32_t, int32_t* count)
{
    std::lock_guard lock(g_mutex);
    *count = static_cast<int32_t>(g_script.burners.size());
    return g_script.burners.empty() ? kBurnNoDrives : kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult GetBurnerInformation(int32_t, void* burnerInfo)
{
    std::lock_guard lock(g_mutex);
    // The caller's buffer needs one kBurnerInfoSize record per burner. strncpy fills the rest of
    // each root field with zeros, except its last byte, which stays as the caller left it.
    for (size_t i = 0; i < g_script.burners.size(); ++i)
        std::strncpy(static_cast<char*>(burnerInfo) + i * kBurnerInfoSize + kBurnerRootOffset,
                     g_script.burners[i].c_str(), kBurnerInfoSize - kBurnerRootOffset - 1);
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult SetActiveBurner(int32_t, int32_t index)
{
    std::lock_guard lock(g_mutex);
    Log("SetActiveBurner " + std::to_string(index));
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult GetMediaInformation(int32_t, void* mediaInfo)
{
    std::lock_guard lock(g_mutex);
    // Tested before the conversion, because atoll would turn "none" into 0, a full medium instead
    // of a missing one.
    if (g_script.media == "none")
        return kBurnNoMedia;
    const int64_t kb = std::atoll(g_script.media.c_str());
    std::memcpy(static_cast<char*>(mediaInfo) + kMediaFreeOffset, &kb, sizeof kb);
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult FormatDISC(int32_t, int32_t)
{
    // A unique_lock, since Play has to release it while holding.
    std::unique_lock lock(g_mutex);
    // Logged before Play, so a test can see that a held format has begun.
    Log("FormatDISC");
    return Play(lock, g_script.format);
}

FAKE_BURN_EXPORT BurnResult GetFormatStatus(int32_t, void* formatStatus)
{
    std::lock_guard lock(g_mutex);
    std::memcpy(formatStatus, &g_script.percent, sizeof g_script.percent);
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult SetBurnProperties(int32_t, void* properties)
{
    std::lock_guard lock(g_mutex);
    Log("SetBurnProperties " + Text(static_cast<char*>(properties) + kBurnLabelOffset, kBurnPropertiesSize - kBurnLabelOffset));
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult BurnDisc(int32_t, int32_t, int32_t)
{
    return kBurnNotSupported;
}

FAKE_BURN_EXPORT BurnResult BurnDiscEx(int32_t, void* entries, int32_t count)
{
    std::unique_lock lock(g_mutex);
    // Every entry is logged before the outcome is played, even when the burn is scripted to fail.
    for (int32_t i = 0; i < count; ++i) {
        const char* entry = static_cast<const char*>(entries) + static_cast<size_t>(i) * kBurnFileEntrySize;
        Log("BurnDiscEx " + Text(entry, kBurnPathSize) + " -> " + Text(entry + kBurnDestOffset, kBurnPathSize));
    }
    return Play(lock, g_script.burn);
}

FAKE_BURN_EXPORT BurnResult BurnStatus(int32_t, void* burnStatus)
{
    std::lock_guard lock(g_mutex);
    std::memcpy(burnStatus, &g_script.percent, sizeof g_script.percent);
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult AbortBurnProcess(int32_t)
{
    std::lock_guard lock(g_mutex);
    Log("AbortBurnProcess");
    // Set under the mutex before notifying, so the waiter cannot miss it. With nothing held, the
    // flag stays set until the next hold clears it.
    g_abort = true;
    g_changed.notify_all();
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult EjectDISC(int32_t, int32_t)
{
    std::lock_guard lock(g_mutex);
    Log("EjectDISC");
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult UnInitBurnAPI(int32_t)
{
    return kBurnSuccess;
}

FAKE_BURN_EXPORT BurnResult StopBurnEngine(int32_t)
{
    return kBurnSuccess;
}
