#pragma once
// The machine's processor use between two samples, from the totals of
// /proc/stat's "cpu" line (busy = all but idle and I/O wait). The first
// sample only sets the start; a sample that cannot read the totals, or
// where no time passed, gives none.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace qarn::shell {

struct ProcessorTimes {
    uint64_t total = 0;
    uint64_t idle = 0;
};

// The totals of a /proc/stat text; none without a well-formed "cpu" line.
std::optional<ProcessorTimes> ParseProcessorTimes(std::string_view stat);

class ProcessorUse {
public:
    explicit ProcessorUse(std::filesystem::path statFile = "/proc/stat");
    // Percent of the time since the last sample the processors were busy.
    std::optional<int> Sample();

private:
    std::filesystem::path m_file;
    std::optional<ProcessorTimes> m_last;
};

} // namespace qarn::shell
