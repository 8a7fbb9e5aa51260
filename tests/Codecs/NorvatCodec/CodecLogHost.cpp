// A program that loads the codec library and then has libavcodec warn, as
// it does on a damaged stream; the codec-log tests copy it beside their
// log configurations.

#include "Codecs/NorvatCodec/NorvatCodec.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>

int main()
{
    // A call into the library, so that it is loaded with its start-up.
    NorvatCodecWrapper_ClearBuffer(nullptr);
    av_log(nullptr, AV_LOG_WARNING, "Marker bit missing at 11 of 22\n");
    std::puts("warned");
    return 0;
}
