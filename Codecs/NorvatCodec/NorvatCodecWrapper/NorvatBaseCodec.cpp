/*
 * Supplies the defaults that a session kind falls back on; they leave all arguments untouched, so
 * output parameters hold nothing new after such a call.
 */
#include "Codecs/NorvatCodec/NorvatCodecWrapper/NorvatBaseCodec.h"

CodecResult NorvatBaseCodec::Initialize(const uint8_t*, int32_t, int32_t, int32_t, VideoFormatInfo*,
                                        ReadEncodedFrameCallback, void*, DecodedFrameCallback, void*)
{
    return CODEC_E_NOTIMPL;
}

CodecResult NorvatBaseCodec::BeginDecode()
{
    return CODEC_E_NOTIMPL;
}

// IppNorvatCodecImpl does not override this, so kinds 0 to 4 answer with it.
CodecResult NorvatBaseCodec::ClearBuffer()
{
    return CODEC_E_NOTIMPL;
}

// IH264Decoder leaves the zoom operations and UsePitchedPictures to these defaults.
CodecResult NorvatBaseCodec::SetZoomParams(int32_t, int32_t, int32_t, int32_t)
{
    return CODEC_E_NOTIMPL;
}

CodecResult NorvatBaseCodec::GetUpdatedImage(YuvPlanes*, int32_t, int32_t)
{
    return CODEC_E_NOTIMPL;
}

CodecResult NorvatBaseCodec::GetZoomInfo(int32_t*, int32_t*, int32_t*, int32_t*)
{
    return CODEC_E_NOTIMPL;
}

CodecResult NorvatBaseCodec::DirectInit()
{
    return CODEC_E_NOTIMPL;
}

CodecResult NorvatBaseCodec::Decode(DecodeRequest*)
{
    return CODEC_E_NOTIMPL;
}

CodecResult NorvatBaseCodec::UsePitchedPictures(int32_t*, int32_t*)
{
    return CODEC_E_NOTIMPL;
}
