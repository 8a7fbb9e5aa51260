#pragma once

// CQSFDemux takes the records a recording source delivers (the header block,
// then one packet at a time), parses them, keeps the header objects, and
// routes packets: video packets become whole frames (reassembled from their
// fragments) for the frame sink, audio packets go to the audio sink.

#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/QsfRecordParser.h"
#include "Viewer/playback/QsfSinks.h"
#include "Viewer/playback/SlotTime.h"

#include <memory>
#include <string>
#include <vector>

class CQSFDemux {
public:
    enum FeedResult { kFeedStopped = 0, kFeedFileHeader = 1, kFeedPacket = 2, kFeedObjects = 3 };
    // Packet results of the routing.
    enum PacketResult { kPacketHeld = 0, kPacketQueued = 1, kPacketAudio = -2 };

    CQSFDemux() = default;
    virtual ~CQSFDemux();
    CQSFDemux(const CQSFDemux&) = delete;
    CQSFDemux& operator=(const CQSFDemux&) = delete;

    int Open(IQsfFrameSink* frames, IQsfAudioSink* audio, void* value);
    // Walks a buffer of records (header mode). Packets met in it are copied.
    int Feed(uint8_t* buffer, size_t length, int* packetResult, int display);
    // One delivered packet record, which the demultiplexer takes (packet mode).
    int FeedPacket(std::vector<uint8_t>&& record, int* packetResult, int display);
    void Reset();

    int GetVideoCodecKind();
    void ComputeStartTime();
    SlotTime GetStartTime() const { return m_startTime; }
    int IsPasswordPending() const { return m_parser ? m_parser->IsPasswordPending() : 0; }
    void SetPasswordDigest(uint32_t digest);
    // Sets the split/key-frame header flag 0x10 of a packet record.
    static void SetSplitFlag(uint8_t* packet);
    static void MarkKeyFrame(uint8_t* packet) { SetSplitFlag(packet); }

    void SetDropEnabled(bool enabled);
    void SetDropInterval(int interval);
    // Audio of a recording whose audio password the user declined is off;
    // this is also the second-stream permission.
    void SetAudioEnabled(bool enabled) { m_audioEnabled = enabled; }
    bool IsAudioEnabled() const { return m_audioEnabled; }
    void SetAudioOff(bool off) { m_audioOff = off; }
    void SetRepeatedHourFile(bool repeated) { m_repeatedHourFile = repeated; }
    // The digest of the audio password that export accepted.
    uint32_t GetAudioState() const { return m_audioState; }
    void SetAudioState(uint32_t value) { m_audioState = value; }

    // True when no fragmented frame is half built.
    bool IsFrameComplete() const { return m_frame.empty(); }
    // The video property's second text is the one byte 32.
    bool IsStreamKind2() const;

    // The header objects as last parsed; their texts and cells are the
    // demultiplexer's own copies, unchanged by the packets that follow.
    const QsfHeaderObjects& Objects() const { return m_objects; }
    const std::string& Title() const { return m_title; }
    const std::vector<uint8_t>& CellMask() const { return m_cellMask; }
    int VideoStream() const { return m_videoStream; }
    int AudioStream() const { return m_audioStream; }

private:
    int Walk(uint8_t* buffer, size_t length, std::vector<uint8_t>* record, int* packetResult, int display);
    int Route(std::vector<uint8_t>&& record, int display);
    int RouteVideo(std::vector<uint8_t>&& record, int display);
    void SetUpAudio();
    void DropHalfFrame();

    std::unique_ptr<QsfRecordParser> m_parser;
    IQsfFrameSink* m_frames = nullptr;
    IQsfAudioSink* m_audio = nullptr;
    void* m_value = nullptr;

    QsfHeaderObjects m_objects;
    std::string m_title; // the file property's text 1
    // The other texts of the kept header objects.
    struct KeptTexts {
        std::string file2;
        std::string video1;
        std::string video2;
        std::string audio;
        std::string index;
        std::string aux;
    } m_texts;
    std::vector<uint8_t> m_cellMask;

    int m_videoStream = -1;
    int m_audioStream = -1;
    bool m_audioEnabled = true;
    bool m_audioOff = false;
    bool m_repeatedHourFile = false;
    uint32_t m_audioState = 0;

    bool m_dropEnabled = false;
    int m_dropInterval = 0;
    int m_dropCounter = 0;
    bool m_droppingFrame = false; // the current fragmented frame was dropped

    // Reassembly of a fragmented frame.
    std::vector<uint8_t> m_frame;
    uint64_t m_frameLimit = 0;
    uint64_t m_headerBytes = 0;
    QsfPacketHeader m_firstFragment;

    SlotTime m_startTime = 0;
    int m_codecKind = 0;
};
