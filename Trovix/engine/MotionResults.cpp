/*
 * Keeps one motion span open while answers come in picture by picture, and passes it to the host
 * as a result row once an ending answer or a flush closes it.
 */
#include "Trovix/engine/MotionResults.h"

namespace qarn::trovix {

AnswerEffect MotionResults::OnAnswer(int answer, uint32_t time, const FramePlace& place)
{
    const bool ends = answer == int(MotionAnswer::End) || answer == int(MotionAnswer::EndAndStart);
    const bool starts = answer == int(MotionAnswer::Start) || answer == int(MotionAnswer::EndAndStart);
    // Closed before the end time moves on, so the row ends at the previous picture: with a start
    // of 2000, a last picture at 8900 and answer 3 at 9000, the row runs from 2000 to 8900 and the
    // new span starts at 9000.
    if (ends)
        AddResultRow(m_start, m_end, kMinimumSpan, place.repeatedHour);
    m_end = time;
    if (!starts)
        return answer == int(MotionAnswer::Error) ? AnswerEffect::Error : AnswerEffect::None;
    m_start = time;
    m_item.startFile = m_item.endFile = place.fileIndex;
    m_item.startOffset = m_item.endOffset = place.keyPacketOffset;
    return AnswerEffect::SpanStarted;
}

void MotionResults::FlushPending(const FramePlace& place, uint32_t end)
{
    if (end != kNoTime)
        m_end = end;
    AddResultRow(m_start, m_end, kMinimumSpan, place.repeatedHour);
}

void MotionResults::AddResultRow(uint32_t& start, uint32_t& end, uint32_t minimum, bool repeatedHour)
{
    const uint32_t length = end - start;
    if (start != kNoTime && end != kNoTime && length > minimum) {
        if (m_host.HasResultList()) {
            ResultItem item = m_item;
            item.start = start;
            item.end = end;
            m_host.AddResultRow({TimeText(start), TimeText(end), repeatedHour ? "D.S.T" : "", item});
        }
        start = end = kNoTime;
    } else if (length > minimum) {
        start = end = kNoTime;
    }
}

} // namespace qarn::trovix
