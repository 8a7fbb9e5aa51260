#pragma once

#include <cstdint>
#include <string>

// A thin file handle through which recordings are read. Opening shares the
// file with writers, so a recording can be read while the recorder writes it.
// Paths are in Windows form ("C:\QarnTech\...") and resolve through the drive
// table; a path starting with '/' is a host path. Failures are results,
// never exceptions.
class CRawFile {
public:
    enum SeekMethod { kBegin = 0, kCurrent = 1, kEnd = 2 };

    CRawFile() = default;
    ~CRawFile() { Close(); }
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;

    // 1 when the existing file opened for reading, else 0 (stays closed).
    int Open(const std::string& path);
    // 1 when the existing file opened for reading and writing, else 0. A
    // file of the program folder is opened in its writable layer (copied up
    // first when it only ships), never in the read-only program folder.
    int OpenReadWrite(const std::string& path);

    // Bytes read at the current position (fewer at the end); 0 when closed
    // or when the read fails.
    int Read(void* buffer, int count);
    // Bytes written at the current position; 0 when closed or on failure.
    int Write(const void* buffer, int count);

    // Moves by a signed 32-bit distance; returns the distance asked for (not
    // the new position), 0 when closed or when the move fails.
    int Seek(int32_t distance, int method);
    // 0 when closed, else the new position (0).
    int SeekToBegin();
    // Low 32 bits of the current position; 0 when closed.
    uint32_t GetPosition() const;
    // Low 32 bits of the file size; 0 when closed.
    uint32_t GetLength() const;

    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& GetPath() const { return m_path; }

private:
    int OpenWith(const std::string& path, bool readWrite);

    int m_fd = -1;
    std::string m_path;
};
