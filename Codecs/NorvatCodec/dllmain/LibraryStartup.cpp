// Writes the start-up lines of the log when the library is loaded: the codec
// library's name, date and version, then the processor features it uses.
#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
#include <libavutil/cpu.h>
}

#include "Codecs/NorvatCodec/dllmain/CodecLog.h"

namespace {

constexpr const char* kSource = "dllmain";
constexpr const char* kFunction = "DllMain";

struct CpuFeatureName {
    int flag;
    const char* name;
};

// libavutil's flags that have a counterpart among the logged feature names,
// in the logged order. libavutil reports AVX only when the system enabled it.
constexpr std::array<CpuFeatureName, 10> kCpuFeatures = {{
    {AV_CPU_FLAG_MMX, " ippCPUID_MMX"},
    {AV_CPU_FLAG_SSE, " ippCPUID_SSE"},
    {AV_CPU_FLAG_SSE2, " ippCPUID_SSE2"},
    {AV_CPU_FLAG_SSE3, " ippCPUID_SSE3"},
    {AV_CPU_FLAG_SSSE3, " ippCPUID_SSSE3"},
    {AV_CPU_FLAG_SSE4, " ippCPUID_SSE41"},
    {AV_CPU_FLAG_SSE42, " ippCPUID_SSE42"},
    {AV_CPU_FLAG_AVX, " ippCPUID_AVX"},
    {AV_CPU_FLAG_AVX, " ippAVX_ENABLEDBYOS"},
    {AV_CPU_FLAG_AESNI, " ippCPUID_AES"},
}};

__attribute__((constructor)) void LogLibraryStartup()
{
    const unsigned version = avcodec_version();
    CODEC_LOG_A(NORVATLOG_DEBUG, kSource, kFunction, "Norvat IPPLib name:%s date:%s version:%s [%d.%d.%d.%d]",
                "libavcodec", __DATE__, av_version_info(), static_cast<int>(AV_VERSION_MAJOR(version)),
                static_cast<int>(AV_VERSION_MINOR(version)), static_cast<int>(AV_VERSION_MICRO(version)), 0);
    CODEC_LOG_A(NORVATLOG_DEBUG, kSource, kFunction, "Norvat IPPLib Cpu Features:");
    const int flags = av_get_cpu_flags();
    for (const CpuFeatureName& feature : kCpuFeatures) {
        if ((flags & feature.flag) != 0) {
            CODEC_LOG_A(NORVATLOG_DEBUG, kSource, kFunction, "%s", feature.name);
        }
    }
}

} // namespace
