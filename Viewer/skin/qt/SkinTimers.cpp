/*
 * Gives controls repeating timers by id from two kinds of source. One keeps a QTimer per id; the
 * other holds the entries of all its timer sets in one shared list and fires them only while
 * Advance moves the time. Both report an expiry through the callback passed to Make.
 */
#include "Viewer/skin/qt/SkinTimers.h"

#include <QTimer>

#include <algorithm>

namespace {

class QtSkinTimers : public SkinTimers {
public:
    explicit QtSkinTimers(SkinTimerSource::Fire fire) : m_fire(std::move(fire)) {}

    void Start(int id, int intervalMs) override
    {
        auto& timer = m_timers[id];
        // The QTimer is made and connected at the id's first start only; later starts reuse it, so
        // one expiry does not call back twice.
        if (!timer) {
            timer = std::make_unique<QTimer>();
            QObject::connect(timer.get(), &QTimer::timeout, [this, id] { m_fire(id); });
        }
        timer->start(intervalMs);
    }
    void Stop(int id) override
    {
        if (auto found = m_timers.find(id); found != m_timers.end())
            found->second->stop();
    }

private:
    SkinTimerSource::Fire m_fire;
    std::map<int, std::unique_ptr<QTimer>> m_timers;
};

} // namespace

std::unique_ptr<SkinTimers> QtSkinTimerSource::Make(Fire fire)
{
    return std::make_unique<QtSkinTimers>(std::move(fire));
}

class SteppedSkinTimerSource::Timers : public SkinTimers {
public:
    Timers(SteppedSkinTimerSource& source, Fire fire) : m_source(source), fire(std::move(fire)) {}
    // Entries point back to their owner, so they have to leave the source's list before this set
    // is gone.
    ~Timers() override { std::erase_if(m_source.m_entries, [this](const Entry& e) { return e.owner == this; }); }

    void Start(int id, int intervalMs) override
    {
        Stop(id);
        // An interval below 1 counts as 1: with 0 the entry would stay due and Advance would never
        // finish.
        m_source.m_entries.push_back({ this, id, std::max(intervalMs, 1), m_source.m_now + std::max(intervalMs, 1),
            m_source.m_order++ });
    }
    void Stop(int id) override
    {
        std::erase_if(m_source.m_entries, [&](const Entry& e) { return e.owner == this && e.id == id; });
    }

    SteppedSkinTimerSource& m_source;
    Fire fire;
};

std::unique_ptr<SkinTimers> SteppedSkinTimerSource::Make(Fire fire)
{
    return std::make_unique<Timers>(*this, std::move(fire));
}

void SteppedSkinTimerSource::Advance(int ms)
{
    const long long end = m_now + ms;
    for (;;) {
        const auto next = std::min_element(m_entries.begin(), m_entries.end(),
            [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        if (next == m_entries.end() || next->due > end)
            break;
        m_now = next->due;
        // Rescheduled before the call, because the callback may change m_entries and invalidate
        // `next`. With an interval of 40, Advance(100) from time 0 fires at 40 and 80, then leaves
        // 120 due.
        next->due += next->interval;
        next->order = m_order++;
        const Fire fire = next->owner->fire; // the call may start, stop or destroy timers
        fire(next->id);
    }
    m_now = end;
}

int SteppedSkinTimerSource::Running() const
{
    return static_cast<int>(m_entries.size());
}
