#pragma once
// Window timers of the skinned controls, by id, as SetTimer and KillTimer
// give them: starting a running id restarts it; a timer repeats until it is
// stopped. The source is injectable: on screen the timers are QTimers; tests
// use the stepped source and move its time by hand.

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// The timers of one control.
class SkinTimers {
public:
    virtual ~SkinTimers() = default;
    virtual void Start(int id, int intervalMs) = 0;
    virtual void Stop(int id) = 0;
};

class SkinTimerSource {
public:
    using Fire = std::function<void(int id)>;
    virtual ~SkinTimerSource() = default;
    // Timers whose expiry calls `fire` with their id, on the calling thread.
    virtual std::unique_ptr<SkinTimers> Make(Fire fire) = 0;
};

// QTimers on the event loop of the thread that makes them.
class QtSkinTimerSource : public SkinTimerSource {
public:
    std::unique_ptr<SkinTimers> Make(Fire fire) override;
};

// Time that moves only by Advance; due timers fire in time order (equal
// times in the order they were started). Timers made here must not outlive
// the source.
class SteppedSkinTimerSource : public SkinTimerSource {
public:
    std::unique_ptr<SkinTimers> Make(Fire fire) override;
    void Advance(int ms);
    long long NowMs() const { return m_now; }
    int Running() const;

private:
    class Timers;
    struct Entry {
        Timers* owner;
        int id;
        int interval;
        long long due;
        long long order;
    };
    friend class Timers;
    std::vector<Entry> m_entries;
    long long m_now = 0;
    long long m_order = 0;
};
