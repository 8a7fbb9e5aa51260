/*
 * Builds registry keys for the processors out of a cpuinfo file. SyntheticKey lets Place work out
 * where a key path lies, has ReadCpuInfo parse the file, and then lists either sub-keys or the
 * values that ProcessorValues makes for one processor. The parsed data is not cached, so each
 * lookup that gets that far reads the file again. The only shared state is the file's path, which
 * SetCpuInfoPath changes under the mutex.
 */
#include "Platform/ProcessorKeys.h"

#include "Platform/AtomicFile.h"
#include "Platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

namespace qarn::platform {
namespace keystore {
namespace {

using text::EqualsNoCase;
using text::SplitLines;
using text::Trim;


std::mutex g_cpuMutex;
// Empty stands for the running system's /proc/cpuinfo.
std::filesystem::path g_cpuInfoPath;

struct CpuInfo {
    std::string vendor;
    std::string model;
    std::string family, modelNumber, stepping;
    // Has a meaning only when hasMhz is set, since 0 is also the starting value.
    uint32_t mhz = 0;
    bool hasMhz = false;
};

// A "processor" line opens a new entry and the lines after it fill that entry. Lines without a
// colon, or before the first entry, are skipped. An unreadable file gives an empty list.
std::vector<CpuInfo> ReadCpuInfo()
{
    std::filesystem::path path;
    {
        // The path is copied under the lock and the file is read after it is released, so slow
        // reads do not block SetCpuInfoPath.
        std::lock_guard lock(g_cpuMutex);
        path = g_cpuInfoPath;
    }
    const bool real = path.empty();
    if (real) {
        path = "/proc/cpuinfo";
    }
    std::vector<CpuInfo> cpus;
    const auto content = ReadWholeFile(path);
    if (!content) {
        return cpus;
    }
    CpuInfo* cpu = nullptr;
    for (const std::string_view line : SplitLines(*content)) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string value(Trim(line.substr(colon + 1)));
        if (key == "processor") {
            cpus.emplace_back();
            // Must be set again after each emplace_back, because growth of the vector can move the
            // entries and leave the old pointer dangling.
            cpu = &cpus.back();
            continue;
        }
        if (!cpu) {
            continue;
        }
        if (key == "vendor_id") {
            cpu->vendor = value;
        } else if (key == "model name") {
            cpu->model = value;
        } else if (key == "cpu family") {
            cpu->family = value;
        } else if (key == "model") {
            cpu->modelNumber = value;
        } else if (key == "stepping") {
            cpu->stepping = value;
        } else if (key == "cpu MHz") {
            char* endp = nullptr;
            const double mhz = std::strtod(value.c_str(), &endp);
            // endp still at the start means that no number was read. Such text, or a value not
            // above zero, leaves hasMhz false so that the fallback below can apply.
            if (endp != value.c_str() && mhz > 0) {
                cpu->mhz = static_cast<uint32_t>(std::lround(mhz));
                cpu->hasMhz = true;
            }
        }
    }
    // Only for the system's own file: a path set by SetCpuInfoPath must not be mixed with the
    // speed of the machine at hand.
    if (real) {
        for (size_t i = 0; i < cpus.size(); ++i) {
            if (cpus[i].hasMhz) {
                continue;
            }
            const auto khz
                = ReadWholeFile("/sys/devices/system/cpu/cpu" + std::to_string(i) + "/cpufreq/cpuinfo_max_freq");
            if (khz) {
                const long value = std::strtol(khz->c_str(), nullptr, 10);
                if (value > 0) {
                    // kHz to MHz, rounded to the nearest: 2399500 becomes 2400000 / 1000 = 2400.
                    cpus[i].mhz = static_cast<uint32_t>((value + 500) / 1000);
                    cpus[i].hasMhz = true;
                }
            }
        }
    }
    return cpus;
}

const std::vector<std::string> kProcessorPath = { "HARDWARE", "DESCRIPTION", "System", "CentralProcessor" };

// How many leading components of `parts` follow the processor path; for a
// full match plus an index, the index.
struct SyntheticPlace {
    size_t depth = 0; // matching components of kProcessorPath
    std::optional<size_t> index; // processor key
    bool beyond = false; // deeper than any synthetic key
};

// {"hardware", "description"} gives depth 2; the full path plus "3" gives depth 4 and index 3. An
// empty list is the hive's root, depth 0. The first component that does not fit sets beyond and
// ends the walk.
SyntheticPlace Place(const std::vector<std::string>& parts)
{
    SyntheticPlace place;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i < kProcessorPath.size()) {
            if (!EqualsNoCase(parts[i], kProcessorPath[i])) {
                place.beyond = true;
                return place;
            }
            place.depth = i + 1;
        } else if (i == kProcessorPath.size()) {
            const std::string& p = parts[i];
            // At most four digits and no leading zero, so each processor has exactly one key name
            // ("3", not "03") and stoul cannot overflow.
            if (p.empty() || p.size() > 4
                || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; })
                || (p.size() > 1 && p[0] == '0')) {
                place.beyond = true;
                return place;
            }
            place.index = static_cast<size_t>(std::stoul(p));
        } else {
            place.beyond = true;
            return place;
        }
    }
    return place;
}

// A detail that the file lacks gives no value at all rather than an empty one, so a reader sees it
// as missing.
std::vector<std::pair<std::string, Value>> ProcessorValues(const CpuInfo& cpu)
{
    std::vector<std::pair<std::string, Value>> values;
    if (cpu.hasMhz) {
        values.emplace_back("~MHz", Value::FromDword(cpu.mhz));
    }
    if (!cpu.model.empty()) {
        values.emplace_back("ProcessorNameString", Value::FromString(cpu.model));
    }
    if (!cpu.vendor.empty()) {
        values.emplace_back("VendorIdentifier", Value::FromString(cpu.vendor));
    }
    if (!cpu.family.empty()) {
        values.emplace_back("Identifier",
            Value::FromString(
                "Intel64 Family " + cpu.family + " Model " + cpu.modelNumber + " Stepping " + cpu.stepping));
    }
    return values;
}

} // namespace

Synthetic SyntheticKey(Hive hive, const std::vector<std::string>& parts)
{
    Synthetic s;
    if (hive != Hive::LocalMachine) {
        return s;
    }
    const SyntheticPlace place = Place(parts);
    if (place.beyond) {
        return s;
    }
    const auto cpus = ReadCpuInfo();
    // With no processors known, not even the upper keys such as HARDWARE are reported to exist.
    if (cpus.empty()) {
        return s;
    }
    if (place.index) {
        if (*place.index >= cpus.size()) {
            return s;
        }
        s.exists = true;
        s.values = ProcessorValues(cpus[*place.index]);
        return s;
    }
    s.exists = true;
    // Above the full path the only sub-key is the next component: depth 2 lists "System". At the
    // full path the sub-keys are the indexes "0" to count - 1, the same names that Place accepts.
    if (place.depth < kProcessorPath.size()) {
        s.subKeys.push_back(kProcessorPath[place.depth]);
    } else {
        for (size_t i = 0; i < cpus.size(); ++i) {
            s.subKeys.push_back(std::to_string(i));
        }
    }
    return s;
}

} // namespace keystore

// Takes effect at the next lookup; an empty path goes back to /proc/cpuinfo.
void SetCpuInfoPath(const std::filesystem::path& path)
{
    std::lock_guard lock(keystore::g_cpuMutex);
    keystore::g_cpuInfoPath = path;
}

} // namespace qarn::platform
