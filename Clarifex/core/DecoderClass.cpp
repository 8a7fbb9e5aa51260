/*
 * Decides which decoder class and interface to create for a recording and which server file
 * belongs to a class. ChooseDecoderClass maps the recording's class, with the processor's vendor
 * deciding the MPEG-4 case; the class it returns is what TableServerFor is asked about when the
 * activator cannot create it. The functions share no changing state, so they can be called in any
 * order.
 */
#include "Clarifex/core/DecoderClass.h"

#include "Outside/ComDecoders/DecoderClassIds.h"
#include "Outside/ComDecoders/DecoderInterfaces.h"

#include <array>
#include <cctype>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace qarn::clarifex {

namespace {

using com::Guid;
using namespace decoders;

// One class and the file of its server. Two neighbouring rows hold the same class, so a lookup
// gives Orrindel.dll and does not reach Kestavin.dll.
struct TableRow {
    Guid clsid;
    const char* server;
};

// The fixed class table; the first equal class wins.
constexpr std::array<TableRow, 28> kTable = {{
    {{0xA02AD4EC, 0x994E, 0x40F9, {0xA4, 0x5A, 0x6E, 0x23, 0xCA, 0x53, 0x40, 0x8C}}, "Plemora.dll"},
    {{0xE9B46BE8, 0x95B0, 0x4565, {0xB2, 0x0F, 0x10, 0x90, 0xD7, 0x4C, 0xC9, 0xD4}}, "Vashtel.dll"},
    {{0x464D38B3, 0xC9C4, 0x452F, {0x92, 0xB9, 0xA5, 0x5B, 0x3F, 0x5C, 0x69, 0xD2}}, "Orrindel.dll"},
    {{0x464D38B3, 0xC9C4, 0x452F, {0x92, 0xB9, 0xA5, 0x5B, 0x3F, 0x5C, 0x69, 0xD2}}, "Kestavin.dll"},
    {{0xBAA58044, 0x0F17, 0x11D3, {0xB8, 0x00, 0x00, 0x10, 0x4B, 0x16, 0x68, 0x30}}, "Dulcamer.dll"},
    {{0x29F8FFC0, 0x1739, 0x11D3, {0xB8, 0x0C, 0x00, 0x10, 0x4B, 0x16, 0x68, 0x30}}, "Fennorak.dll"},
    {kMpeg4Class, "Braskel.dll"},
    {{0x50E5A76E, 0x41DF, 0x49E8, {0xAC, 0x0E, 0xA8, 0xA3, 0x08, 0xF5, 0x6F, 0xF4}}, "Talvorn.dll"},
    {kMakerH264Class, "Merrisk.dll"},
    {{0x0B2A4B02, 0x98AB, 0x4C8D, {0x97, 0x23, 0xC1, 0x12, 0xD6, 0x34, 0xC0, 0xA4}}, "Ostrevan.dll"},
    {kIpCameraH264Class, "Jandrell.dll"},
    {{0x3A5DFE62, 0x61C7, 0x11D3, {0xB8, 0x8E, 0x00, 0x10, 0x4B, 0x16, 0x68, 0x30}}, ""},
    {{0x08B23784, 0x9405, 0x406F, {0x9E, 0xDA, 0x51, 0xDC, 0xD7, 0xB2, 0xB4, 0x92}}, "Pilvaro.dll"},
    {{0x2B964F02, 0xB513, 0x422F, {0x83, 0x23, 0xD8, 0xA4, 0xB2, 0x04, 0x1F, 0xDD}}, "Questrin.dll"},
    {{0x3602426E, 0x88F6, 0x41B3, {0xB6, 0x7D, 0xB4, 0x67, 0x19, 0xBB, 0xF8, 0xB5}}, "NorvatFilter.dll"},
    {{0x8CA90550, 0x5CCC, 0x4301, {0x91, 0xB0, 0x9F, 0xB4, 0x75, 0xEF, 0x88, 0xD6}}, "Wendarok.dll"},
    {{0xC9AD808F, 0x97EC, 0x43A2, {0x99, 0x94, 0xFA, 0x4D, 0x92, 0x81, 0x32, 0x35}}, "Quellis.dll"},
    {kPlainMpeg4Class, "Ulmaret.dll"},
    {{0xA65630B0, 0xF044, 0x4D67, {0xAF, 0x8E, 0x7A, 0x1D, 0x76, 0xD5, 0xE3, 0x55}}, "Harbisel.dll"},
    {kOtherVendorMpeg4Class, "lostrane.dll"},
    {kMotionJpegClass, "Dravemont.dll"},
    {{0x9ABB63F8, 0x9524, 0x49EA, {0x9A, 0x4B, 0xDC, 0xF9, 0xA9, 0x97, 0x0B, 0x83}}, "Nimbrel.dll"},
    {{0xC2619019, 0x36CB, 0x4D80, {0xB8, 0xDF, 0xDC, 0xF2, 0x1E, 0xBD, 0xEB, 0xA6}}, "Selvarin.dll"},
    {{0xC7365765, 0xDDCC, 0x47CA, {0xA4, 0x59, 0xC6, 0x5B, 0xA5, 0x96, 0xE4, 0xFB}}, "Tarquel.dll"},
    {kPlainH263Class, "Ombrevik.dll"},
    {kPlainH264Class, "Yarrowel.dll"},
    {kDeinterlacedH264StandIn, "NORVATCodecWrapper.dll"},
    {{0x4096D92A, 0xF1B0, 0x4E1D, {0xAF, 0xC5, 0xA4, 0x9A, 0x19, 0x83, 0x73, 0x36}}, "Glissand.dll"},
}};

// The casts to unsigned char are needed because std::tolower is undefined for negative values
// other than EOF.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

// The h264 flag set for the two H.264 classes also decides later which picture callback is passed,
// which format is given to Initialize and whether the frame time is appended to the data. It has
// to agree with the interface chosen here.
DecoderChoice ChooseDecoderClass(const com::Guid& recordingClass, std::string_view vendor)
{
    if (recordingClass == kMakerH264Class)
        return {recordingClass, decoders::IID_DecoderMainH264, true, std::nullopt};
    if (recordingClass == kIpCameraH264Class)
        return {recordingClass, decoders::IID_DecoderMainIpH264, true, std::nullopt};
    DecoderChoice choice{recordingClass, decoders::IID_DecoderMain, false, std::nullopt};
    // An empty vendor string counts as another vendor, so processors without CPUID take this
    // branch too. The write-back makes the recording's class match the one created.
    if (recordingClass == kMpeg4Class && !EqualsIgnoringCase(vendor, "GenuineIntel")) {
        choice.clsid = kOtherVendorMpeg4Class;
        choice.writeBack = kOtherVendorMpeg4Class;
    } else if (recordingClass == kDeinterlacedH264Class) {
        // No write-back in this and the next case: the recording keeps its own class, and
        // DecodingPipeline::InitDecoder can still recognise kFieldH263Class and set its option.
        choice.clsid = kDeinterlacedH264StandIn;
    } else if (recordingClass == kFieldH263Class) {
        choice.clsid = kPlainH263Class;
    }
    return choice;
}

std::string ProcessorVendor()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // A return of 0 means the leaf is not supported, and the vendor stays empty.
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx))
        return {};
    char vendor[13] = {};
    // The text lies in EBX, EDX, ECX in that order, lowest byte first. For EBX 0x756E6547 the
    // bytes 47, 65, 6E, 75 give "Genu". The 13th byte stays zero and ends the string.
    for (int i = 0; i < 4; ++i) {
        vendor[i] = static_cast<char>(ebx >> (8 * i));
        vendor[4 + i] = static_cast<char>(edx >> (8 * i));
        vendor[8 + i] = static_cast<char>(ecx >> (8 * i));
    }
    return vendor;
#else
    return {};
#endif
}

// A row with an empty file name gives the same result as a class not in the table, so
// DecoderBinding::Create treats both as no known server.
std::string TableServerFor(const com::Guid& clsid)
{
    for (const TableRow& row : kTable)
        if (row.clsid == clsid)
            return row.server;
    return {};
}

} // namespace qarn::clarifex
