#pragma once
// A point-of-sale window whose engine side is its PosReader: the windows
// that show the reader's list (the widget, qsfplay's printer) derive from
// it and hand their reader over.

#include "Viewer/playback/windows/PosReader.h"

namespace qarn::playback {

class ReaderPosWindow : public engine::IPosWindow {
public:
    bool ShowsChannel(int channel) const override { return Reader().ShowsChannel(channel); }
    bool OpenFile(const std::string& path, int channel, const ViewRect& over, std::atomic<SlotTime>* clock) override
    {
        return Reader().OpenFile(path, channel, over, clock);
    }
    void StopReader() override { Reader().StopReader(); }
    void SetMode(PlayMode mode) override { Reader().SetMode(mode); }
    void PauseReader(bool pause) override { Reader().PauseReader(pause); }
    void RaiseReaderPriority() override { Reader().RaiseReaderPriority(); }
    bool IsAtEnd() const override { return Reader().IsAtEnd(); }
    void ClearAtEnd() override { Reader().ClearAtEnd(); }
    void SeekTo(uint32_t time) override { Reader().SeekTo(time); }
    bool HasFirstPicture() const override { return Reader().HasFirstPicture(); }
    SlotTime GetItemTime() const override { return Reader().GetItemTime(); }

protected:
    virtual PosReader& Reader() = 0;
    virtual const PosReader& Reader() const = 0;
};

} // namespace qarn::playback
