/*
 * Stands in for the neighbours of CQSFSource and CQSFDemux, so that tests can run the reading path
 * and then look at what came out. Records reach RecordingSink, which keeps them and, when its
 * demux pointer is set, feeds them on; frames and audio then end in the two collectors. The fakes
 * hold their results in public members, which tests read and may also set beforehand.
 * WriteRecording puts the input on disk.
 */
#pragma once

// Fakes around the reading path: the source's owner, a sink that keeps what
// the source delivers (and can pass it on to a demultiplexer), and sinks that
// keep the demultiplexer's frames and audio.

#include "Viewer/playback/QsfDemux.h"
#include "Viewer/playback/QsfFileSource.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <string>
#include <vector>

struct FakeOwner : IQsfSourceOwner {
    std::vector<uint32_t> posted;
    std::vector<uint32_t> sent;
    // Returned by CurrentVideoGuid; a test may replace it to act as an owner with another video
    // format.
    qsf::Guid guid = qsf::kMpeg4Guid;
    int liveEnd = 0;
    void PostOwnerMessage(uint32_t message) override { posted.push_back(message); }
    void SendOwnerMessage(uint32_t message) override { sent.push_back(message); }
    qsf::Guid CurrentVideoGuid() const override { return guid; }
    void SetLiveEnd() override { ++liveEnd; }
};

struct Delivered {
    int code;
    int show;
    std::vector<uint8_t> record;
    // Reads bytes 3 to 6 as a little-endian number: 0x28, 0x01, 0, 0 gives 0x128 = 296. A record
    // shorter than 7 bytes gives 0.
    uint32_t Time() const
    {
        return record.size() >= 7 ? uint32_t(record[3]) | uint32_t(record[4]) << 8 | uint32_t(record[5]) << 16 |
                                        uint32_t(record[6]) << 24
                                  : 0;
    }
};

struct FrameCollector : IQsfFrameSink {
    std::vector<QsfMediaBlock> frames;
    void AddFrame(QsfMediaBlock&& frame) override { frames.push_back(std::move(frame)); }
};

// Acts as an audio output that remembers its decoder, so a test can preset hasDecoder and decoder
// and see from the counters whether audio was set up again or stopped.
struct AudioCollector : IQsfAudioSink {
    qsf::Guid decoder{};
    bool hasDecoder = false;
    int initializations = 0;
    int stops = 0;
    uint32_t sampleRate = 0;
    std::vector<QsfMediaBlock> packets;
    bool HasDecoder() const override { return hasDecoder; }
    bool HasDecoderFor(const qsf::Guid& guid) const override { return hasDecoder && decoder == guid; }
    void StopAudio() override
    {
        ++stops;
        hasDecoder = false;
    }
    void InitializeAudio(const qsf::Guid& guid, uint32_t rate, uint8_t) override
    {
        ++initializations;
        decoder = guid;
        hasDecoder = true;
        sampleRate = rate;
    }
    void AddPacket(QsfMediaBlock&& packet) override { packets.push_back(std::move(packet)); }
};

struct RecordingSink : IQsfSourceSink {
    std::vector<Delivered> records;
    CQSFDemux* demux = nullptr;
    int OnRecord(std::vector<uint8_t>&& record, int code, int show) override
    {
        // The copy has to be made first, because the packet branch below moves the record away.
        records.push_back({code, show, record});
        // Headers are passed as a pointer and a length, packets by handing over the buffer;
        // records with other codes are just kept.
        if (demux && code == CQSFSource::kCodeHeader)
            demux->Feed(record.data(), record.size(), nullptr, show);
        else if (demux && code == CQSFSource::kCodePacket)
            demux->FeedPacket(std::move(record), nullptr, show);
        return 1;
    }
    // A negative show takes the packets of all shows; otherwise those of that show alone, in order
    // of delivery.
    std::vector<uint32_t> PacketTimes(int show = -1) const
    {
        std::vector<uint32_t> times;
        for (const auto& d : records) {
            if (d.code == CQSFSource::kCodePacket && (show < 0 || d.show == show))
                times.push_back(d.Time());
        }
        return times;
    }
    int Ends() const
    {
        int n = 0;
        for (const auto& d : records)
            n += d.code == CQSFSource::kCodeEnd;
        return n;
    }
};

inline std::string Text(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Writes a recording (and its sidecar when given) into a fresh folder.
inline std::string WriteRecording(const std::string& name, const std::vector<uint8_t>& recording,
                                  const std::vector<uint8_t>& sidecar = {})
{
    const std::filesystem::path folder = qarn::test::MakeTempFolder(name);
    const std::filesystem::path path = folder / "09000000.qsf";
    qarn::test::WriteFile(path, Text(recording));
    // Without a sidecar no .inx file is written, so a test can cover a recording that has none.
    if (!sidecar.empty())
        qarn::test::WriteFile(folder / "09000000.inx", Text(sidecar));
    return path.string();
}
