// Writes the start-up lines of the log when the library is loaded: the codec
// library's name, date and version, then the processor features it uses.
// From then on libavcodec's own messages (a damaged stream's warnings) go to
// the log too, not to the standard error of the program that loaded it.
#include <array>
#include <cstdarg>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
#include <libavutil/cpu.h>
#include <libavutil/log.h>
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

uint32_t LogLevelOf(int avLevel)
{
    if (avLevel <= AV_LOG_FATAL)
        return NORVATLOG_FATAL;
    if (avLevel <= AV_LOG_ERROR)
        return NORVATLOG_ERROR;
    if (avLevel <= AV_LOG_WARNING)
        return NORVATLOG_WARN;
    if (avLevel <= AV_LOG_INFO)
        return NORVATLOG_INFO;
    return NORVATLOG_DEBUG;
}

void ToCodecLog(void* context, int level, const char* format, va_list arguments)
{
    if (level > av_log_get_level())
        return;
    char line[1024];
    int prefix = 1;
    va_list copy;
    va_copy(copy, arguments);
    av_log_format_line2(context, level, format, copy, line, sizeof line, &prefix);
    va_end(copy);
    const size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n')
        line[length - 1] = '\0';
    CODEC_LOG_A(LogLevelOf(level), "libavcodec", "av_log", "%s", line);
}

__attribute__((constructor)) void LogLibraryStartup()
{
    av_log_set_callback(ToCodecLog);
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
