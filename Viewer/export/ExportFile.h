#pragma once
// A file the export writes (through a 1 MiB buffer): created in the
// staging folder, written,
// rewritten at its start (the finished header), flushed. Failures are
// results; an unfinished file is removed by Discard.

#include <cstdint>
#include <filesystem>
#include <string>

namespace qarn::exporting {

class ExportFile {
public:
    ExportFile() = default;
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Creates (or truncates) the host file; false when it cannot.
    bool Create(const std::filesystem::path& hostPath);
    bool Write(const uint8_t* bytes, size_t count);
    bool WriteAt(uint64_t offset, const uint8_t* bytes, size_t count);
    // Data to the disk (once, when the file is whole); false on failure.
    bool Sync();
    // Closes; false when the last bytes could not be written.
    bool Close();
    // Closes and removes the file.
    void Discard();

    const std::filesystem::path& Path() const { return m_path; }

private:
    bool WriteOut(const uint8_t* bytes, size_t count);
    bool Drain();

    static constexpr size_t kBufferSize = size_t(1) << 20;
    std::string m_buffer; // bytes not yet handed to the file
    bool m_failed = false;
    int m_fd = -1;
    std::filesystem::path m_path;
};

} // namespace qarn::exporting
