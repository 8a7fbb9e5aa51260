#include "Viewer/playback/QsfWriter.h"

#include "Platform/AtomicFile.h"
#include "Viewer/playback/QsfByteWriter.h"

#include <string_view>

namespace {

constexpr uint32_t kIndexObjectLength = 12;
constexpr uint32_t kMaxPacketLength = 0xFFFF;
constexpr int kMaxNibbleFragments = 15;
constexpr int kMaxByteFragments = 255;

// Writes a header object: head, body, then its length patched in.
template <typename Body>
void WriteObject(QsfByteWriter& w, uint32_t tag, Body body)
{
    const size_t start = w.Size();
    w.U32(tag);
    w.U32(0);
    body();
    w.Patch32(start + 4, static_cast<uint32_t>(w.Size() - start));
}

std::string_view AsText(const std::vector<uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

QsfWriter::QsfWriter(QsfRecordingLayout layout) : m_layout(std::move(layout))
{
    m_firstPacketOffset = static_cast<uint32_t>(BuildHeaderObjects(0, 0).size());
    const bool keyFromPassword = m_layout.protection & qsf::kProtectKeyFromPassword;
    const uint32_t key = keyFromPassword ? m_layout.keyValue ^ m_layout.typedPasswordDigest : m_layout.keyValue;
    if ((m_layout.protection & qsf::kProtectAes) && m_layout.version >= qsf::kVersionAes)
        m_cipher.SetAesKey(key, m_layout.iv);
    else if (m_layout.protection & (qsf::kProtectScramble | qsf::kProtectScramblePrefix))
        m_cipher.SetScramblerKey(key);
}

uint32_t QsfWriter::Duration() const
{
    if (!m_layout.closed)
        return 0;
    return m_layout.durationOverride.value_or(m_lastTime);
}

std::vector<uint8_t> QsfWriter::BuildHeaderObjects(uint32_t indexBlockOffset, uint32_t duration) const
{
    const QsfRecordingLayout& l = m_layout;
    std::vector<uint8_t> out;
    QsfByteWriter w(out);
    w.U32(qsf::kTagFileHeader);
    w.U32(0);
    WriteObject(w, qsf::kTagFileProperty, [&] {
        w.U8(l.version);
        w.Bytes("\0\0\0\0\0\0\0\0", 8);
        w.U16(0);
        w.U16(l.year);
        w.U8(l.month);
        w.U8(l.day);
        w.U8(l.startHour);
        w.U8(l.startMinute);
        w.U8(l.startSecond);
        w.U8(l.dayOfWeek);
        w.U16(l.repeatedHour);
        w.U8(l.protection);
        w.U32(l.keyValue);
        w.U32(l.passwordDigest);
        if (l.version >= qsf::kVersionSecondDigest)
            w.U32(l.secondPasswordDigest);
        w.U32(duration);
        w.U8(0);
        w.U8(0);
        w.U16(0);
        w.U8(l.channel);
        w.Text(l.title);
        w.Text(l.fileText2);
        if (l.version >= qsf::kVersionAes)
            w.Bytes(l.iv.data(), l.iv.size());
    });
    WriteObject(w, qsf::kTagVideoProperty, [&] {
        w.Bytes(l.videoGuid.data(), l.videoGuid.size());
        w.U8(l.videoStream);
        w.U8(0);
        w.U16(l.width);
        w.U16(l.height);
        w.Bytes("\0\0\0", 3);
        w.U16(static_cast<uint16_t>(l.cellMask.size()));
        w.Bytes(l.cellMask.data(), l.cellMask.size());
        w.Text(l.videoText1);
        w.Text(l.videoText2);
    });
    if (l.audio) {
        WriteObject(w, qsf::kTagAudioProperty, [&] {
            w.Bytes(l.audio->guid.data(), l.audio->guid.size());
            w.U8(l.audio->streamNumber);
            w.U16(l.audio->sampleRateDiv10);
            w.U8(0);
            w.U8(l.audio->channels);
            w.U16(0);
            w.Text(l.audio->text);
        });
    }
    w.U32(qsf::kTagIndexObject);
    w.U32(kIndexObjectLength);
    w.U32(indexBlockOffset);
    if (l.aux) {
        WriteObject(w, qsf::kTagAuxIndexObject, [&] {
            w.U32(l.aux->value);
            w.Text(l.aux->text);
        });
    }
    w.U32(qsf::kTagHeaderEnd);
    w.U32(qsf::kObjectHeadSize);
    w.Patch32(4, static_cast<uint32_t>(out.size() - qsf::kObjectHeadSize));
    return out;
}

bool QsfWriter::EncodePacket(const QsfPacketFields& packet, int fragmentCount, int fragmentNumber, uint32_t frameSize,
                             std::vector<uint8_t>& out) const
{
    const bool fragmented = fragmentCount > 1;
    uint8_t flags = static_cast<uint8_t>((packet.stream & qsf::kPacketStreamMask) |
                                         (packet.extraFlags & (qsf::kPacketFlag20 | qsf::kPacketSplitEncryption)));
    if (packet.keyFrame && fragmentNumber == 0)
        flags |= qsf::kPacketKeyFrame;
    if (fragmented)
        flags |= qsf::kPacketFragmented;

    std::vector<uint8_t> bytes;
    QsfByteWriter w(bytes);
    w.U16(0);
    w.U8(flags);
    w.U32(packet.time);
    if (fragmented) {
        if (m_layout.version >= qsf::kVersionWideFragments) {
            w.U8(static_cast<uint8_t>(fragmentCount));
            w.U8(static_cast<uint8_t>(fragmentNumber));
        } else {
            w.U8(static_cast<uint8_t>(fragmentCount << 4 | fragmentNumber));
        }
        w.U32(frameSize);
    }
    w.U8(packet.extension ? 1 : 0);
    if (packet.extension) {
        w.U8(packet.extensionA);
        w.U8(packet.extensionB);
        w.U16(packet.cellMarker ? 1 : 0);
        if (packet.cellMarker) {
            std::vector<uint8_t> mask = packet.cellMask;
            mask.resize(m_layout.cellMask.size());
            w.Bytes(mask.data(), mask.size());
        }
        w.Text(packet.text1);
    }
    w.Text(packet.text2);
    const size_t headerLength = bytes.size();
    w.Bytes(packet.payload.data(), packet.payload.size());
    if (bytes.size() > kMaxPacketLength)
        return false;
    const QsfPayloadMode mode{m_layout.protection, m_layout.version, flags, !m_layout.videoText2.empty()};
    if (!m_cipher.Encrypt(bytes.data() + headerLength, static_cast<uint32_t>(packet.payload.size()), mode))
        return false;
    bytes[0] = static_cast<uint8_t>(bytes.size());
    bytes[1] = static_cast<uint8_t>(bytes.size() >> 8);
    out = std::move(bytes);
    return true;
}

bool QsfWriter::AddPacket(const QsfPacketFields& packet)
{
    return AddFrame(packet, 1);
}

bool QsfWriter::AddFrame(const QsfPacketFields& frame, int fragments)
{
    const int limit = m_layout.version >= qsf::kVersionWideFragments ? kMaxByteFragments : kMaxNibbleFragments;
    if (fragments < 1 || fragments > limit)
        return false;
    std::vector<QsfPacketFields> parts(fragments, frame);
    const size_t total = frame.payload.size();
    for (int i = 0; i < fragments; ++i) {
        const size_t from = total * i / fragments;
        const size_t to = total * (i + 1) / fragments;
        parts[i].payload.assign(frame.payload.begin() + from, frame.payload.begin() + to);
    }
    // The frame size counts every packet of the frame, so measure first.
    std::vector<std::vector<uint8_t>> encoded(fragments);
    uint32_t frameSize = 0;
    for (int i = 0; i < fragments; ++i) {
        if (!EncodePacket(parts[i], fragments, i, 0, encoded[i]))
            return false;
        frameSize += static_cast<uint32_t>(encoded[i].size());
    }
    if (fragments > 1) {
        for (int i = 0; i < fragments; ++i)
            EncodePacket(parts[i], fragments, i, frameSize, encoded[i]);
    }
    const uint32_t offset = m_firstPacketOffset + static_cast<uint32_t>(m_packets.size());
    if (frame.keyFrame && (m_index.empty() || m_index.back().time != frame.time))
        m_index.push_back({offset, frame.time});
    for (const auto& bytes : encoded) {
        m_packetOffsets.push_back(m_firstPacketOffset + static_cast<uint32_t>(m_packets.size()));
        m_packets.insert(m_packets.end(), bytes.begin(), bytes.end());
    }
    m_lastTime = frame.time;
    return true;
}

std::vector<uint8_t> QsfWriter::BuildSidecar() const
{
    std::vector<uint8_t> out;
    QsfByteWriter w(out);
    for (const QsfIndexEntry& entry : m_index) {
        w.U32(entry.offset);
        w.U32(entry.time);
    }
    return out;
}

std::vector<uint8_t> QsfWriter::Build() const
{
    const bool block = m_layout.closed && (m_layout.index == QsfIndexPlacement::Block ||
                                           m_layout.index == QsfIndexPlacement::BlockAndSidecar);
    const uint32_t blockOffset = block ? m_firstPacketOffset + static_cast<uint32_t>(m_packets.size()) : 0;
    std::vector<uint8_t> out = BuildHeaderObjects(blockOffset, Duration());
    out.insert(out.end(), m_packets.begin(), m_packets.end());
    if (block) {
        QsfByteWriter w(out);
        w.U32(qsf::kTagIndexBlock);
        w.U32(qsf::kIndexBlockHeadSize + qsf::kIndexEntrySize * static_cast<uint32_t>(m_index.size()));
        w.U16(static_cast<uint16_t>(m_index.size()));
        const std::vector<uint8_t> entries = BuildSidecar();
        w.Bytes(entries.data(), entries.size());
    }
    return out;
}

std::filesystem::path QsfWriter::SidecarPath(const std::filesystem::path& path)
{
    std::string text = path.string();
    text.resize(text.size() >= 3 ? text.size() - 3 : 0);
    return text + "inx";
}

bool QsfWriter::WriteFile(const std::filesystem::path& path) const
{
    const bool sidecar = m_layout.index == QsfIndexPlacement::Sidecar ||
                         m_layout.index == QsfIndexPlacement::BlockAndSidecar;
    if (sidecar && !qarn::platform::WriteFileAtomically(SidecarPath(path), AsText(BuildSidecar())))
        return false;
    return qarn::platform::WriteFileAtomically(path, AsText(Build()));
}
