#pragma once

#include <cstdint>

// Results of the session operations inside the library. The exports fold
// every nonzero code into 1.
using CodecResult = int32_t;

constexpr CodecResult CODEC_OK = 0;
constexpr CodecResult CODEC_FAILED = 1;
constexpr CodecResult CODEC_E_NOTIMPL = static_cast<CodecResult>(0x80004001u); // the kind lacks the operation
constexpr CodecResult CODEC_E_FAIL = static_cast<CodecResult>(0x80004005u);    // a failed set-up
