#pragma once

#include <cstdint>

// Checksum and text encoding: the CRC-32 that digests typed passwords and the
// system's base64, in which the viewer's password is stored in the settings.
class CEncryption {
public:
    // The one alphabet every encoder and decoder of the suite uses:
    // symbol k encodes the 6-bit value k.
    static constexpr char kBase64Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    // Longest text the encoder writes and most bytes the decoder yields.
    static constexpr int kBase64Limit = 65535;

    // CRC-32 of ISO-HDLC (reflected 0xEDB88320, start 0xFFFFFFFF, complemented);
    // 0 for a length of 0 or less.
    static uint32_t Crc32(const void* bytes, int length);

    // Writes the text and a terminating zero; 1 with *capacity set to the text
    // length + 1, 0 (nothing written) when it does not fit or exceeds the limit.
    static int Base64Encode(const uint8_t* bytes, int length, char* text, int* capacity);

    // Decodes groups of four characters and appends a zero byte; 1 with
    // *capacity set to the byte count + 1, 0 (nothing written) when the text
    // length is not a multiple of four, the bytes and the zero do not fit, or
    // they exceed the limit.
    static int Base64Decode(const char* text, int length, uint8_t* bytes, int* capacity);

    // The 6-bit value of a symbol; -1 for '=', -2 for anything else.
    static int Base64Value(char symbol);
};
