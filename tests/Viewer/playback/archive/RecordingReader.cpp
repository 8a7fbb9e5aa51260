/*
 * Takes a recording apart into the properties, frames, audio packets and key-frame list that tests
 * compare with a plan. One parser serves the whole pass: the header objects are fed to it first,
 * and the stream number and index offset they leave behind decide which packets are audio and
 * where the packet loop stops.
 */
#include "RecordingReader.h"

#include "Platform/ByteReader.h"
#include "Viewer/playback/QsfRecordParser.h"

namespace qarn::playback::test {

bool ParseRecording(const std::string& file, ParsedRecording& out, std::string& failure)
{
    std::vector<uint8_t> bytes(file.begin(), file.end());
    QsfRecordParser parser;
    parser.Init(1);
    uint32_t kind = 0;
    ByteReader reader(bytes.data(), bytes.size());
    const uint32_t fileTag = reader.U32();
    // The stored length does not count the 8 bytes of tag and length before it: a stored 92 puts
    // the first packet at 100.
    const size_t firstPacket = static_cast<size_t>(reader.U32()) + 8;
    if (!reader.Ok() || fileTag != qsf::kTagFileHeader) {
        failure = "no file header";
        return false;
    }
    for (size_t at = 8; at < firstPacket;) {
        reader.Seek(at + 4);
        const uint32_t length = reader.U32();
        // Ok is tested first, so the subtraction is reached only after eight bytes were read at
        // this place. A length below 8 could not cover the object's own tag and length, and 0
        // would keep the loop from advancing.
        if (!reader.Ok() || length < 8 || length > bytes.size() - at) {
            failure = "header object at " + std::to_string(at);
            return false;
        }
        parser.ParseRecord(bytes.data() + at, length, kind);
        if (kind == qsf::kKindUnknown) {
            failure = "header object at " + std::to_string(at);
            return false;
        }
        at += length;
    }
    out.property = parser.FileProperty();
    out.videoGuid = parser.VideoProperty().guid;
    out.width = parser.VideoProperty().width;
    out.height = parser.VideoProperty().height;
    out.audioGuid = parser.AudioProperty().guid;
    // Without an audio property audioStream keeps its 0xFF.
    if (parser.AudioProperty().tag != 0) {
        out.audioStream = parser.AudioProperty().streamNumber;
    }
    out.indexBlockOffset = parser.IndexObject().value;
    // An offset of 0 means no index block, so packets may run to the end of the file.
    const size_t packetsEnd = std::min<size_t>(out.indexBlockOffset ? out.indexBlockOffset : bytes.size(), bytes.size());
    std::vector<uint8_t> frame;
    for (size_t at = firstPacket; at + 2 <= packetsEnd;) {
        reader.Seek(at);
        const size_t length = reader.U16();
        // A zero length or a packet cut off by the end stops the walk without counting as a
        // failure.
        if (length == 0 || at + length > packetsEnd) {
            break;
        }
        parser.ParseRecord(bytes.data() + at, length, kind);
        const QsfPacketHeader& packet = parser.PacketHeader();
        if (kind != qsf::kKindPacket) {
            failure = "packet at " + std::to_string(at);
            return false;
        }
        const std::vector<uint8_t> payload(packet.payload, packet.payload + packet.payloadLength);
        if (packet.streamNumber == out.audioStream) {
            out.audioPackets.push_back(payload);
        } else {
            // Only the first fragment is noted, which gives one entry per key frame however many
            // packets it spans.
            if (packet.keyFrame && packet.fragmentNumber == 0) {
                out.keyFrames.push_back({static_cast<uint32_t>(at), packet.timeStamp});
            }
            frame.insert(frame.end(), payload.begin(), payload.end());
            // Fragments count from 0, so number 2 of 3 completes the frame.
            if (!packet.fragmented || packet.fragmentNumber + 1 == packet.fragmentCount) {
                out.videoFrames.push_back(std::move(frame));
                // A moved-from vector has no specified content; clearing it makes the next frame
                // start empty.
                frame.clear();
            }
        }
        out.lastTime = packet.timeStamp;
        at += length;
    }
    return true;
}

} // namespace qarn::playback::test
