#pragma once
// The recorder's text day logs: a fixed signature, an extra header, then
// lines ending with CR LF, each an event with its time, log id and optional
// value and text. The data may be scrambled with a repeating XOR key.

#include <cstdint>
#include <string>

namespace qarn::playback {

inline constexpr const char kLogSignature[] = "QarnTech, Qarn Log File v1.4\x1A";
inline constexpr int kLogSignatureLength = 29;
inline constexpr int kLogLineLimit = 100;   // bytes of one line, CR LF included

class CTextLog {
public:
    CTextLog();
    ~CTextLog();
    CTextLog(const CTextLog&) = delete;
    CTextLog& operator=(const CTextLog&) = delete;

    void Reset();
    void Close();

    // Opens folder + name (today's "YYYYMMDD.log" without a name) for
    // reading and checks its header; 0 with LastError set on failure.
    int Open(const char* folder, const char* name, int forWrite = 0);

    // Descrambling on or off; a non-null, non-empty key replaces the key.
    void SetScramble(int on, const char* key);

    // The next line without CR LF, zero-terminated within `size` bytes; 0 at
    // the end or on failure.
    int ReadLine(char* buffer, int size, int lineMode);

    const std::string& LastError() const { return lastError; }

private:
    int OpenForRead();

    bool isOpen = false;
    std::string fileName;
    std::string lastError;
    int scramble = 0;
    std::string key;
    int keyPosition = 0;
    std::string contents;    // the whole file, read at open
    size_t position = 0;     // next byte to read
};

} // namespace qarn::playback
