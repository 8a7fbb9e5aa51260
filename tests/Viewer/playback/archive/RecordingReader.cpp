#include "RecordingReader.h"

#include "Viewer/playback/QsfRecordParser.h"

namespace qarn::playback::test {

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

bool ParseRecording(const std::string& file, ParsedRecording& out, std::string& failure)
{
    std::vector<uint8_t> bytes(file.begin(), file.end());
    QsfRecordParser parser;
    parser.Init(1);
    uint32_t kind = 0;
    if (bytes.size() < 8 || U32At(bytes, 0) != qsf::kTagFileHeader) {
        failure = "no file header";
        return false;
    }
    const size_t firstPacket = U32At(bytes, 4) + 8;
    for (size_t at = 8; at < firstPacket;) {
        const uint32_t length = U32At(bytes, at + 4);
        parser.ParseRecord(bytes.data() + at, length, kind);
        if (kind == qsf::kKindUnknown || length < 8) {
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
    if (parser.AudioProperty().tag != 0) {
        out.audioStream = parser.AudioProperty().streamNumber;
    }
    out.indexBlockOffset = parser.IndexObject().value;
    const size_t packetsEnd = out.indexBlockOffset ? out.indexBlockOffset : bytes.size();
    std::vector<uint8_t> frame;
    for (size_t at = firstPacket; at + 2 <= packetsEnd;) {
        const size_t length = bytes[at] | bytes[at + 1] << 8;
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
            if (packet.keyFrame && packet.fragmentNumber == 0) {
                out.keyFrames.push_back({static_cast<uint32_t>(at), packet.timeStamp});
            }
            frame.insert(frame.end(), payload.begin(), payload.end());
            if (!packet.fragmented || packet.fragmentNumber + 1 == packet.fragmentCount) {
                out.videoFrames.push_back(std::move(frame));
                frame.clear();
            }
        }
        out.lastTime = packet.timeStamp;
        at += length;
    }
    return true;
}

} // namespace qarn::playback::test
