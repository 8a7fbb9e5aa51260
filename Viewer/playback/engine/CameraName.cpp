/*
 * Finds a camera name either at a fixed place in a recording's header or in the XML of a
 * point-of-sale file. GetCameraName chooses the reader by path, and a file that can't be opened,
 * read or recognised gives an empty string, just as an empty name does.
 */
#include "Viewer/playback/engine/CameraName.h"

#include "Platform/ByteReader.h"
#include "Platform/Text.h"
#include "Viewer/playback/QsfFormat.h"

#include <pugixml.hpp>

#include <array>
#include <vector>

namespace qarn::engine {

namespace {

constexpr uint64_t kNameOffsetV15 = 55;
constexpr uint64_t kNameOffsetV16 = 59;
constexpr size_t kXmlLimit = 16u << 20;

bool IsPosPath(const std::string& path)
{
    return path.find(".XML") != std::string::npos || path.find(".xml") != std::string::npos;
}

} // namespace

std::string ReadRecordingCameraName(IRecordingBytes& bytes)
{
    // The file header (tag, length), then the file property's tag, length
    // and version.
    std::array<uint8_t, 17> head{};
    if (!bytes.ReadAt(0, head.data(), head.size()))
        return {};
    qarn::ByteReader reader(head);
    if (reader.U32() != qsf::kTagFileHeader)
        return {};
    reader.Seek(16);
    const uint8_t version = reader.U8();
    // The version decides where the length byte stands, at 55 or 59; the name follows it directly
    // and has at most 255 bytes.
    const uint64_t at = version < qsf::kVersionSecondDigest ? kNameOffsetV15 : kNameOffsetV16;
    uint8_t length = 0;
    if (!bytes.ReadAt(at, &length, 1))
        return {};
    std::string name(length, '\0');
    if (length > 0 && !bytes.ReadAt(at + 1, name.data(), length))
        return {};
    return qarn::platform::text::ToUtf8(name, qarn::platform::text::kAcp);
}

std::string ReadPosCameraName(std::string_view xml)
{
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default))
        return {};
    // Only direct children of the root are looked at, and the first "Name" wins. Stopping at "TI"
    // saves walking the rest of the document.
    for (pugi::xml_node child = document.document_element().first_child(); child; child = child.next_sibling()) {
        const std::string_view name = child.name();
        if (name == "Name")
            return child.text().as_string();
        if (name == "TI")
            break;
    }
    return {};
}

std::string GetCameraName(const std::string& path)
{
    if (!IsPosPath(path)) {
        FileRecordingBytes bytes;
        return bytes.Open(path) ? ReadRecordingCameraName(bytes) : std::string();
    }
    CRawFile file;
    if (!file.Open(path))
        return {};
    const uint32_t size = file.GetLength();
    // Checked before the buffer is allocated; the limit of 16 MiB also keeps the size within the
    // int that Read takes.
    if (size == 0 || size > kXmlLimit)
        return {};
    std::vector<char> text(size);
    if (file.Read(text.data(), static_cast<int>(size)) != static_cast<int>(size))
        return {};
    return ReadPosCameraName(std::string_view(text.data(), text.size()));
}

} // namespace qarn::engine
