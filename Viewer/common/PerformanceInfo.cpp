/*
 * Turns the kernel's running counters into a current load and memory figures. Initialize stores a
 * baseline of processor times; each Refresh reads them again, computes the load from the
 * difference and makes the new reading the next baseline. Results go into one sample object, so a
 * pointer from GetSample sees later refreshes.
 */
#include "Viewer/common/PerformanceInfo.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

CGetPerformanceInfo::CGetPerformanceInfo(std::filesystem::path procFolder)
    : m_procFolder(std::move(procFolder))
{
}

int CGetPerformanceInfo::Initialize()
{
    m_previous = {};
    // If this read fails the baseline stays zero, and the next refresh yields the average load
    // since boot.
    SampleTimes(m_previous);
    return 1;
}

int CGetPerformanceInfo::Refresh()
{
    ReadMemory();
    m_sample.cpuLoad = CpuUsage();
    return 1;
}

// The first line of stat sums every processor: "cpu user nice system idle
// iowait irq softirq steal ..." in clock ticks; idle and iowait count as idle.
bool CGetPerformanceInfo::SampleTimes(Times& times) const
{
    std::ifstream stat(m_procFolder / "stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    std::istringstream fields(line);
    std::string label;
    fields >> label;
    if (label != "cpu")
        return false;
    Times sample;
    uint64_t value = 0;
    // Stops after eight columns because the guest times that follow are already contained in user
    // and nice.
    for (int column = 0; column < 8 && fields >> value; ++column) {
        sample.total += value;
        if (column == 3 || column == 4)
            sample.idle += value;
    }
    if (sample.total == 0)
        return false;
    times = sample;
    return true;
}

int32_t CGetPerformanceInfo::CpuUsage()
{
    Times now;
    if (!SampleTimes(now))
        return 0;
    // Counters that stood still (or went back) leave the previous load.
    if (now.total <= m_previous.total || now.idle < m_previous.idle) {
        // The baseline moves even here, so after a step back the next refresh measures from the
        // new counters.
        m_previous = now;
        return m_sample.cpuLoad;
    }
    const double idle = static_cast<double>(now.idle - m_previous.idle);
    const double total = static_cast<double>(now.total - m_previous.total);
    m_previous = now;
    // Adding 0.5 before truncating rounds to the nearest percent: 25 idle ticks of 200 give 87.5,
    // reported as 88.
    const double load = std::trunc(100.0 - idle / total * 100.0 + 0.5);
    return static_cast<int32_t>(std::clamp(load, 0.0, 100.0));
}

void CGetPerformanceInfo::ReadMemory()
{
    std::ifstream meminfo(m_procFolder / "meminfo");
    uint64_t swapTotal = 0;
    uint64_t swapFree = 0;
    std::string name;
    uint64_t kilobytes = 0;
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        if (!(fields >> name >> kilobytes))
            continue;
        if (name == "MemAvailable:")
            m_sample.availablePhysical = kilobytes * 1024;
        else if (name == "SwapTotal:")
            swapTotal = kilobytes;
        else if (name == "SwapFree:")
            swapFree = kilobytes;
    }
    // The comparison keeps the unsigned subtraction from wrapping.
    m_sample.pageFileInUse = swapTotal > swapFree ? (swapTotal - swapFree) * 1024 : 0;
}
