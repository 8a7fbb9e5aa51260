/*
 * Adapts the file manager to the index interface, so that code using the interface needs no
 * knowledge of the manager. The object holds only a reference, so the manager must outlive it.
 */
#pragma once

// The recording index of the playback sites over the view's file manager.

#include "Viewer/playback/engine/RecordingIndex.h"

namespace qarn::playback {
// Declared only, since a reference needs no full type.
class clsFileManager;
}

namespace qarn::engine {

class FileManagerIndex : public IRecordingIndex {
public:
    explicit FileManagerIndex(qarn::playback::clsFileManager& files) : m_files(files) {}

    std::string FindFileForTime(int year, int month, int day, int hour, int minute, int second, int repeated,
        int channel) override;
    std::string NextFileForChannel(int channel) override;
    std::string PreviousFileForChannel(int channel) override;
    bool ChannelHasFiles(int channel) const override;
    bool IsRepeatedByHeader(const std::string& path) const override;

private:
    qarn::playback::clsFileManager& m_files;
};

} // namespace qarn::engine
