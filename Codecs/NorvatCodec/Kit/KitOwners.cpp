/*
 * Frees each libav object with its matching library call when the owning unique_ptr is reset or
 * destroyed; unique_ptr does not call these for a null pointer.
 */
#include "Codecs/NorvatCodec/Kit/KitOwners.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libswscale/swscale.h>
}

namespace kit {

void CodecContextFree::operator()(AVCodecContext* context) const
{
    // The call nulls only this by-value parameter, not the owner's pointer.
    avcodec_free_context(&context);
}

void ParserClose::operator()(AVCodecParserContext* parser) const
{
    av_parser_close(parser);
}

void FrameFree::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

void PacketFree::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

void ScalerFree::operator()(SwsContext* scaler) const
{
    sws_freeContext(scaler);
}

void BufferPoolUninit::operator()(AVBufferPool* pool) const
{
    av_buffer_pool_uninit(&pool);
}

void BufferUnref::operator()(AVBufferRef* buffer) const
{
    av_buffer_unref(&buffer);
}

} // namespace kit
