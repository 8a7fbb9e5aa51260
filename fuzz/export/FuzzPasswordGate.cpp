// The password check's reader on fuzzed file bytes, then a password test.

#include "Viewer/export/PasswordGate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Serves the input to the protection reader through a callback that acts like a file read, then
// tries two fixed passwords on whatever protection it finds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qarn::exporting;
    const auto read = [&](uint64_t offset, void* buffer, int count) {
        if (offset >= size || count <= 0)
            return 0;
        // Reads stop at the end: with 10 bytes, 4 asked for at offset 8 give 2.
        const size_t n = std::min<size_t>(size_t(count), size - size_t(offset));
        std::memcpy(buffer, data + offset, n);
        return static_cast<int>(n);
    };
    if (const auto p = ReadRecordingProtection(read, size)) {
        bool secondStream = true;
        PasswordsFit(*p, "1234", "5678", &secondStream);
    }
    return 0;
}
