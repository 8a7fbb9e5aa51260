/*
 * Loads the file header and the objects after it into one buffer, then walks that buffer through
 * the record parser, reporting each object's kind to a callback that can end the walk.
 */
#include "Clarifex/core/HeaderBlock.h"

#include "Platform/ByteReader.h"
#include "Viewer/playback/RecordParser.h"

namespace qarn::clarifex {

namespace {

constexpr std::uint32_t kFileHeaderSize = 8;
// A header block is a handful of small objects; anything larger is not a
// recording's.
constexpr std::uint32_t kLargestHeaderBlock = 1u << 20;

} // namespace

std::vector<std::uint8_t> ReadHeaderBlock(const ReadBytes& read, std::uint32_t fileLength)
{
    std::vector<std::uint8_t> block(kFileHeaderSize);
    if (fileLength < kFileHeaderSize || read(block.data(), kFileHeaderSize) != kFileHeaderSize)
        return {};
    qarn::ByteReader head(block.data(), block.size());
    head.U32();
    const std::uint32_t length = head.U32();
    // Checked before the resize, so a damaged length cannot cause a huge allocation. The
    // subtraction cannot wrap, since fileLength is at least 8 here.
    if (length > kLargestHeaderBlock || length > fileLength - kFileHeaderSize)
        return {};
    block.resize(kFileHeaderSize + length);
    if (read(block.data() + kFileHeaderSize, length) != length)
        return {};
    return block;
}

bool ParseHeaderObjects(CRecordParser& parser, std::vector<std::uint8_t>& block,
                        const std::function<bool(std::uint32_t kind)>& onObject)
{
    std::size_t at = 0;
    while (at + kFileHeaderSize <= block.size()) {
        qarn::ByteReader r(block.data() + at, block.size() - at);
        const std::uint32_t tag = r.U32();
        // The file header's second word counts the bytes that follow it, not its own size, so its
        // step is fixed at 8.
        const std::uint32_t length = tag == qsf::kTagFileHeader ? kFileHeaderSize : r.U32();
        // A length below 8 is refused too, as a zero would keep the walk in place forever.
        if (length < kFileHeaderSize || length > block.size() - at)
            return false;
        std::uint32_t kind = 0;
        parser.ParseRecordingRecord(block.data() + at, length, kind);
        if (!onObject(kind))
            return true;
        at += length;
    }
    return true;
}

} // namespace qarn::clarifex
