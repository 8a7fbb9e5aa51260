#pragma once

// QsfWriter builds QSF recordings (every version from 15 on, with or without
// audio, auxiliary object, texts, cell masks, packet extensions, fragmented
// frames, in-file index block, sidecar index, payload protection, unclosed
// files) from a short description. The sample generator, the partial-recording
// writer and the tests build on it.
//
//   QsfRecordingLayout layout;            // version 18, video only, closed
//   layout.startHour = 9;
//   QsfWriter writer(layout);
//   writer.AddFrame({.time = 0, .keyFrame = true, .payload = bytes}, 3); // 3 fragments
//   writer.AddPacket({.stream = 1, .time = 20, .payload = audio});
//   writer.WriteFile(path);               // recording (+ sidecar), atomically
//
// Payloads are given in clear; the writer protects them as the layout's
// protection flags ask.

#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/QsfPayloadCipher.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct QsfAudioLayout {
    qsf::Guid guid{};
    uint8_t streamNumber = 1;
    uint16_t sampleRateDiv10 = 800;
    uint8_t channels = 1;
    std::string text;
};

struct QsfAuxLayout {
    uint32_t value = 0;
    std::string text;
};

enum class QsfIndexPlacement {
    None,            // index object value 0, no sidecar: readers rebuild
    Block,           // index block after the packets
    Sidecar,         // sidecar file only
    BlockAndSidecar, // both
};

struct QsfRecordingLayout {
    uint8_t version = 18;
    uint16_t year = 2024;
    uint8_t month = 1;
    uint8_t day = 5;
    uint8_t startHour = 9;
    uint8_t startMinute = 0;
    uint8_t startSecond = 0;
    uint8_t dayOfWeek = 5;
    uint16_t repeatedHour = 0;
    uint8_t channel = 0;
    std::string title = "1.Camera";
    std::string fileText2;

    // Protection: flags byte, key value, stored digests, IV (version >= 17),
    // and the digest of the password a viewer must type (flag 0x08).
    uint8_t protection = 0;
    uint32_t keyValue = 0;
    uint32_t passwordDigest = 0;
    uint32_t secondPasswordDigest = 0;
    uint32_t typedPasswordDigest = 0;
    std::array<uint8_t, 16> iv{};

    qsf::Guid videoGuid = qsf::kMpeg4Guid;
    uint8_t videoStream = 0;
    uint16_t width = 352;
    uint16_t height = 240;
    std::vector<uint8_t> cellMask; // mask bytes of the video property
    std::string videoText1;
    std::string videoText2;

    std::optional<QsfAudioLayout> audio;
    std::optional<QsfAuxLayout> aux;
    QsfIndexPlacement index = QsfIndexPlacement::Block;

    // A closed file carries its duration (the last packet's time stamp, or
    // durationOverride); an unclosed one has duration 0 and no index block.
    bool closed = true;
    std::optional<uint32_t> durationOverride;
};

struct QsfPacketFields {
    uint8_t stream = 0;
    uint32_t time = 0;
    bool keyFrame = false;
    uint8_t extraFlags = 0; // 0x20 and 0x10 as the recorder sets them
    std::vector<uint8_t> payload;
    // Packet extension: written when `extension` is set.
    bool extension = false;
    uint8_t extensionA = 0;
    uint8_t extensionB = 0;
    bool cellMarker = false; // the cell mask follows (video property's mask length)
    std::vector<uint8_t> cellMask;
    std::string text1;
    std::string text2;
};

class QsfWriter {
public:
    explicit QsfWriter(QsfRecordingLayout layout);

    // One whole packet; false when it cannot be written (too long, or a
    // protected payload the cipher cannot take).
    bool AddPacket(const QsfPacketFields& packet);
    // One frame split into `fragments` packets (1 = not fragmented).
    bool AddFrame(const QsfPacketFields& frame, int fragments);

    // The whole recording as bytes.
    std::vector<uint8_t> Build() const;
    // The sidecar index file's bytes (entries only).
    std::vector<uint8_t> BuildSidecar() const;
    // The key-frame index the writer keeps: one entry per distinct key time.
    const std::vector<QsfIndexEntry>& Index() const { return m_index; }
    // File offset of each packet written, in file order.
    const std::vector<uint32_t>& PacketOffsets() const { return m_packetOffsets; }
    // File offset of the first packet (header block length + 8).
    uint32_t FirstPacketOffset() const { return m_firstPacketOffset; }

    // Writes the recording (and the sidecar beside it when the layout asks
    // for one: the path with "inx" for its last three characters) to host
    // paths, each through a temporary file renamed into place. False on any
    // failure.
    bool WriteFile(const std::filesystem::path& path) const;

    static std::filesystem::path SidecarPath(const std::filesystem::path& path);

private:
    std::vector<uint8_t> BuildHeaderObjects(uint32_t indexBlockOffset, uint32_t duration) const;
    bool EncodePacket(const QsfPacketFields& packet, int fragmentCount, int fragmentNumber, uint32_t frameSize,
                      std::vector<uint8_t>& out) const;
    uint32_t Duration() const;

    QsfRecordingLayout m_layout;
    mutable QsfPayloadCipher m_cipher;
    std::vector<uint8_t> m_packets;
    uint32_t m_firstPacketOffset = 0;
    std::vector<uint32_t> m_packetOffsets;
    std::vector<QsfIndexEntry> m_index;
    uint32_t m_lastTime = 0;
};
