#pragma once
// The size of one allocation unit of a drive, which the backup dialog uses
// to estimate how much room a copy takes on its destination.

#include <cstdint>
#include <string>

namespace qarn::exporting {

class CClusterSize {
public:
    virtual ~CClusterSize() = default;

    // Takes "X:\…" (a letter, ":" and "\", longer than two characters);
    // anything else is refused and the path stays as it was.
    bool SetPath(const std::string& path);
    const std::string& Path() const { return m_path; }
    // Bytes per cluster of the path's disk; 0 for no path or a failed query.
    int32_t GetClusterSize() const;

private:
    std::string m_path;
};

} // namespace qarn::exporting
