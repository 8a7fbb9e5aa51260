// Decodes any text with the system's base64; whatever decodes must survive a
// round trip through the encoder, and nothing may be written past the output.
#include "Viewer/common/Encryption.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Decodes the input, encodes the result and decodes that again, aborting when the second decoding
// differs from the first. Text that the first decoding refuses ends the run quietly, while a
// refusal in either later step is a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 100000)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);
    // Four characters give three bytes, and one more holds the closing zero: 8 characters make
    // room for 7.
    std::vector<uint8_t> bytes(size / 4 * 3 + 1);
    int capacity = static_cast<int>(bytes.size());
    if (CEncryption::Base64Decode(text, length, bytes.data(), &capacity) == 0)
        return 0;
    if (capacity < 1 || capacity > static_cast<int>(bytes.size()) || bytes[capacity - 1] != 0)
        std::abort();
    const int byteCount = capacity - 1;

    // Rounds up to whole groups plus a closing zero: 5 bytes get 9 characters, 8 of them text.
    std::vector<char> encoded(static_cast<size_t>(byteCount) / 3 * 4 + 5);
    int textCapacity = static_cast<int>(encoded.size());
    if (CEncryption::Base64Encode(bytes.data(), byteCount, encoded.data(), &textCapacity) == 0)
        std::abort();
    std::vector<uint8_t> again(static_cast<size_t>(byteCount) + 1);
    int againCapacity = static_cast<int>(again.size());
    if (CEncryption::Base64Decode(encoded.data(), textCapacity - 1, again.data(), &againCapacity) == 0
        || againCapacity != capacity || !std::equal(again.begin(), again.end(), bytes.begin()))
        std::abort();
    return 0;
}
