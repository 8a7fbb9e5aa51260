/*
 * Computes processor load from the difference between two readings of running totals.
 * ParseProcessorTimes turns the first line into total and idle time, and Sample compares that with
 * the reading kept in m_last.
 */
#include "Viewer/shell/core/ProcessorUse.h"

#include <array>
#include <charconv>
#include <algorithm>
#include <fstream>
#include <string>

namespace qarn::shell {

std::optional<ProcessorTimes> ParseProcessorTimes(std::string_view stat)
{
    // The blank tells the summary line from the per-processor lines such as "cpu0".
    if (stat.substr(0, 4) != "cpu ")
        return std::nullopt;
    const std::string_view line = stat.substr(0, stat.find('\n'));
    // user nice system idle iowait irq softirq steal: at least the first four.
    std::array<uint64_t, 8> fields{};
    size_t count = 0;
    size_t at = 4;
    while (count < fields.size()) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at >= line.size())
            break;
        const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), fields[count]);
        if (error != std::errc())
            return std::nullopt;
        at = static_cast<size_t>(end - line.data());
        ++count;
    }
    if (count < 4)
        return std::nullopt;
    ProcessorTimes times;
    for (size_t i = 0; i < count; ++i)
        times.total += fields[i];
    // I/O wait is the fifth field and counts as idle when the line has it.
    times.idle = fields[3] + (count > 4 ? fields[4] : 0);
    return times;
}

ProcessorUse::ProcessorUse(std::filesystem::path statFile) : m_file(std::move(statFile)) {}

std::optional<int> ProcessorUse::Sample()
{
    std::ifstream in(m_file);
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    const std::optional<ProcessorTimes> now = ParseProcessorTimes(line);
    if (!now)
        return std::nullopt;
    const std::optional<ProcessorTimes> last = m_last;
    // Stored before the checks below, so after totals that went backwards the next sample starts
    // from this reading.
    m_last = now;
    if (!last || now->total <= last->total || now->idle < last->idle)
        return std::nullopt;
    const uint64_t total = now->total - last->total;
    // Capped so that total - idle cannot wrap below zero.
    const uint64_t idle = std::min(now->idle - last->idle, total);
    // Adding half the divisor rounds to nearest: total 8 and idle 5 give (300 + 4) / 8 = 38.
    return static_cast<int>((100 * (total - idle) + total / 2) / total);
}

} // namespace qarn::shell
