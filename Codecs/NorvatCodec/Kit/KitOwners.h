#pragma once

// Owners of the codec kit's objects (libavcodec, libswscale): each frees its
// object with the kit's own function when it goes.

#include <memory>

struct AVBufferPool;
struct AVBufferRef;
struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace kit {

struct CodecContextFree {
    void operator()(AVCodecContext* context) const;
};
struct ParserClose {
    void operator()(AVCodecParserContext* parser) const;
};
struct FrameFree {
    void operator()(AVFrame* frame) const;
};
struct PacketFree {
    void operator()(AVPacket* packet) const;
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const;
};
// The pool goes once the last of its buffers is given back.
struct BufferPoolUninit {
    void operator()(AVBufferPool* pool) const;
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserClose>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFree>;
struct BufferUnref {
    void operator()(AVBufferRef* buffer) const;
};

using BufferPoolPtr = std::unique_ptr<AVBufferPool, BufferPoolUninit>;
using BufferPtr = std::unique_ptr<AVBufferRef, BufferUnref>;

} // namespace kit
