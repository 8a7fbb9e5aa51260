#pragma once

#include "Codecs/NorvatCodec/Kit/KitOwners.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace hikplay {

// One decoded picture, planar 4:2:0 in the order Y, Cr, Cb without padding.
struct Yv12Picture {
    int width = 0;
    int height = 0;
    std::optional<int64_t> pts90k;
    std::span<const uint8_t> bytes;
};

// H.264 in Annex B form, in pieces cut anywhere, to pictures, through
// FFmpeg's parser and decoder.
class H264PictureDecoder {
public:
    using PictureSink = std::function<void(const Yv12Picture&)>;

    H264PictureDecoder();
    ~H264PictureDecoder();
    H264PictureDecoder(const H264PictureDecoder&) = delete;
    H264PictureDecoder& operator=(const H264PictureDecoder&) = delete;

    bool IsReady() const { return m_context && m_parser && m_frame && m_packet; }

    void Feed(std::span<const uint8_t> video, std::optional<int64_t> pts90k, const PictureSink& sink);
    // Decodes the access unit the parser still holds (it waits for the next
    // one's start otherwise); used when the stream pauses at a packet boundary.
    void Drain(const PictureSink& sink);
    // Forgets everything held: parser, decoder references and delayed pictures.
    void Flush();

    // Pictures per second from the stream's timing, or 0 when it has none.
    int FrameRate() const;

private:
    bool OpenParser();
    void DecodePacket(const uint8_t* data, int size, int64_t pts, const PictureSink& sink);
    void ReceivePictures(const PictureSink& sink);
    bool ToYv12(const AVFrame& frame);

    kit::CodecContextPtr m_context;
    kit::ParserPtr m_parser;
    kit::FramePtr m_frame;
    kit::PacketPtr m_packet;
    kit::ScalerPtr m_scaler;
    std::vector<uint8_t> m_picture;
    std::vector<uint8_t> m_input; // the data being parsed, padded for the parser
};

} // namespace hikplay
