#pragma once

#include <cstdint>
#include <filesystem>

// What one refresh measures. The processor load comes first: the play state
// keeps a pointer to the sample and reads its first 32-bit value.
struct PerformanceSample {
    int32_t cpuLoad = 0;               // percent, 0 to 100
    uint64_t availablePhysical = 0;    // bytes
    uint64_t pageFileInUse = 0;        // bytes of swap in use
};

// Samples the machine's processor load and memory from the kernel's
// statistics (stat and meminfo of the proc file system).
class CGetPerformanceInfo {
public:
    // procFolder: where "stat" and "meminfo" are read (tests give their own).
    explicit CGetPerformanceInfo(std::filesystem::path procFolder = "/proc");
    virtual ~CGetPerformanceInfo() = default;

    // Takes the first processor sample; the next refresh measures from here. 1.
    int Initialize();

    // Updates the sample: the load over the time since the previous refresh
    // (or Initialize), and the memory figures. 1.
    int Refresh();

    const PerformanceSample* GetSample() const { return &m_sample; }

private:
    struct Times {
        uint64_t idle = 0;  // idle time of all processors
        uint64_t total = 0; // all time of all processors
    };
    bool SampleTimes(Times& times) const;
    int32_t CpuUsage();
    void ReadMemory();

    std::filesystem::path m_procFolder;
    PerformanceSample m_sample;
    Times m_previous;
};
