#pragma once
// The analytics server's answers turned into rows of the result list: a
// span opens where motion starts and is written when it ends, if it lasted
// longer than the minimum. Runs under the engine's per-picture lock.

#include "Trovix/engine/ISearchHost.h"
#include "Trovix/engine/SearchTime.h"

#include <cstdint>

namespace qarn::trovix {

// What the server answers for a picture.
enum class MotionAnswer : int {
    Error = -1,
    Start = 1,
    End = 2,
    EndAndStart = 3,
};

enum class AnswerEffect { None, SpanStarted, Error };

// Where the picture came from: the frame last completed by the decoder.
struct FramePlace {
    int32_t fileIndex = -1;
    uint32_t keyPacketOffset = 0;
    bool repeatedHour = false; // its file is a "D" file
};

class MotionResults {
public:
    static constexpr uint32_t kMinimumSpan = 500;

    explicit MotionResults(ISearchHost& host) : m_host(host) {}

    // One picture's answer (any value; those not listed change only the
    // span's end).
    AnswerEffect OnAnswer(int answer, uint32_t time, const FramePlace& place);

    // Writes the pending span ending at its last picture, or at `end` when
    // given (a format change), then forgets it.
    void FlushPending(const FramePlace& place, uint32_t end = kNoTime);

    void ResetPendingSpan() { m_start = m_end = kNoTime; }
    bool HasPendingSpan() const { return m_start != kNoTime; }
    uint32_t PendingStart() const { return m_start; }
    uint32_t PendingEnd() const { return m_end; }
    const ResultItem& PendingItem() const { return m_item; }

    // Both set and longer than `minimum`: a row, then both unset. One end
    // unset: both unset. A short span stays pending.
    void AddResultRow(uint32_t& start, uint32_t& end, uint32_t minimum, bool repeatedHour);

private:
    ISearchHost& m_host;
    uint32_t m_start = kNoTime;
    uint32_t m_end = kNoTime;
    ResultItem m_item;
};

} // namespace qarn::trovix
