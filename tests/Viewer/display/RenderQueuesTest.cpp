#include "Viewer/display/RenderQueues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A window that plays backwards and records what it is given to draw.
class RecordingOwner : public RenderQueueOwner {
public:
    bool IsPlayingBackward() const override { return backward; }
    bool IsDrawingSuspended() const override { return suspended; }

    static void Draw(YuvPlanes* planes, int reserved, int value, RenderQueueOwner* owner)
    {
        auto* self = static_cast<RecordingOwner*>(owner);
        std::lock_guard lock(self->m_lock);
        self->m_drawn.push_back(value);
        self->m_lumaMatches = self->m_lumaMatches && reserved == 0 && planes->first[0] == value &&
                              planes->second[0] == value + 1 && planes->third[0] == value + 2;
    }

    std::vector<int> Drawn()
    {
        std::lock_guard lock(m_lock);
        return m_drawn;
    }
    bool LumaMatches()
    {
        std::lock_guard lock(m_lock);
        return m_lumaMatches;
    }
    // Waits (with a watchdog) until `count` pictures were drawn.
    bool WaitForDrawn(std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (Drawn().size() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    std::atomic<bool> backward{true};
    std::atomic<bool> suspended{false};

private:
    std::mutex m_lock;
    std::vector<int> m_drawn;
    bool m_lumaMatches = true;
};

// A 16 x 16 picture whose planes start with value, value + 1 and value + 2.
struct TestPicture {
    std::vector<std::uint8_t> y, cb, cr;
    explicit TestPicture(int value)
        : y(256, static_cast<std::uint8_t>(value)), cb(64, static_cast<std::uint8_t>(value + 1)),
          cr(64, static_cast<std::uint8_t>(value + 2)) {}
    YuvPlanes Planes() { return {y.data(), cb.data(), cr.data()}; }
};

void Push(RenderQueues& queues, int value, int store = 1, int publishNow = 0)
{
    TestPicture picture(value);
    queues.Push(picture.Planes(), 16, 16, value, store, publishNow);
}

class RenderQueuesTest : public testing::Test {
protected:
    // Waits (with a watchdog) until the last picture taken has left the worker.
    bool WaitUntilEmpty()
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (m_queues.IsEmpty() == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    RecordingOwner m_owner;
    RenderQueues m_queues;
};

// A window whose drawing of each picture waits until the test lets it go,
// as a picture waits for its time.
class HoldingOwner : public RecordingOwner {
public:
    static void Draw(YuvPlanes* planes, int reserved, int value, RenderQueueOwner* owner)
    {
        auto* self = static_cast<HoldingOwner*>(owner);
        {
            std::unique_lock lock(self->m_holdLock);
            self->m_holding = value;
            self->m_holdChanged.notify_all();
            self->m_holdChanged.wait(lock, [self] { return self->m_letGo; });
            self->m_letGo = false;
            self->m_holding = 0;
        }
        RecordingOwner::Draw(planes, reserved, value, owner);
    }
    // Waits (with a watchdog) until the worker holds `value`.
    bool WaitHolding(int value)
    {
        std::unique_lock lock(m_holdLock);
        return m_holdChanged.wait_for(lock, 10s, [&] { return m_holding == value; });
    }
    void LetGo()
    {
        std::lock_guard lock(m_holdLock);
        m_letGo = true;
        m_holdChanged.notify_all();
    }

private:
    std::mutex m_holdLock;
    std::condition_variable m_holdChanged;
    int m_holding = 0;
    bool m_letGo = false;
};

TEST_F(RenderQueuesTest, EachSetReachesTheDisplayInReverseOrder)
{
    m_queues.Start(&m_owner, &RecordingOwner::Draw);
    for (int value = 1; value <= 5; ++value)
        Push(m_queues, value);
    ASSERT_TRUE(m_owner.WaitForDrawn(4)) << "watchdog";
    EXPECT_EQ(m_queues.WriteCount(), 1);
    m_queues.Swap();
    ASSERT_TRUE(m_owner.WaitForDrawn(5)) << "watchdog";
    EXPECT_EQ(m_owner.Drawn(), (std::vector<int>{4, 3, 2, 1, 5}));
    EXPECT_TRUE(m_owner.LumaMatches());
    EXPECT_TRUE(WaitUntilEmpty()) << "watchdog";
    m_queues.StopAndWait();
}

// The channel moves to its previous file once the queues are empty: a picture
// the worker took and is still holding for its time keeps them from being
// empty, or the file change would drop it (the file's first picture was lost
// at every backward file change); a reset drops it at once.
TEST_F(RenderQueuesTest, APictureWaitingForItsTimeIsStillQueued)
{
    HoldingOwner owner;
    m_queues.Start(&owner, &HoldingOwner::Draw);
    Push(m_queues, 1);
    Push(m_queues, 2);
    m_queues.Swap();
    ASSERT_TRUE(owner.WaitHolding(2)) << "watchdog";
    owner.LetGo();
    ASSERT_TRUE(owner.WaitHolding(1)) << "watchdog";
    EXPECT_EQ(m_queues.ReadCount(), 0);
    EXPECT_EQ(m_queues.IsEmpty(), 0) << "the last picture of the set is on its way to the display";
    owner.LetGo();
    ASSERT_TRUE(owner.WaitForDrawn(2)) << "watchdog";
    EXPECT_TRUE(WaitUntilEmpty()) << "watchdog";

    Push(m_queues, 3);
    m_queues.Swap();
    ASSERT_TRUE(owner.WaitHolding(3)) << "watchdog";
    m_queues.Reset();
    EXPECT_EQ(m_queues.IsEmpty(), 1) << "a reset drops what the worker holds";
    owner.LetGo();
    m_queues.StopAndWait();
    EXPECT_EQ(owner.Drawn(), (std::vector<int>{2, 1, 3}));
}

TEST_F(RenderQueuesTest, PublishNowAndUnstoredPicturesHandTheSetOverEarly)
{
    m_queues.Start(&m_owner, &RecordingOwner::Draw);
    Push(m_queues, 10);
    Push(m_queues, 11);
    Push(m_queues, 12, 1, 1); // hands 10 and 11 over, then stores 12
    ASSERT_TRUE(m_owner.WaitForDrawn(2)) << "watchdog";
    Push(m_queues, 13);
    Push(m_queues, 99, 0); // not stored: hands 12 and 13 over
    ASSERT_TRUE(m_owner.WaitForDrawn(4)) << "watchdog";
    EXPECT_EQ(m_owner.Drawn(), (std::vector<int>{11, 10, 13, 12}));
    m_queues.StopAndWait();
}

// Pictures that come latest first (every picture a key frame, each read
// on its own going backwards) reach the display in the order they came.
TEST_F(RenderQueuesTest, AnEarlierPictureStartsASetOfItsOwn)
{
    m_queues.Start(&m_owner, &RecordingOwner::Draw);
    for (int value = 9; value >= 4; --value)
        Push(m_queues, value);
    Push(m_queues, 1);
    Push(m_queues, 2); // a forward run of two
    ASSERT_TRUE(m_owner.WaitForDrawn(6)) << "watchdog";
    m_queues.Swap();
    ASSERT_TRUE(m_owner.WaitForDrawn(8)) << "watchdog";
    EXPECT_EQ(m_owner.Drawn(), (std::vector<int>{9, 8, 7, 6, 5, 4, 2, 1}));
    m_queues.StopAndWait();
}

TEST_F(RenderQueuesTest, NothingIsStoredOutsideBackwardPlayAndResetDropsEverything)
{
    m_owner.suspended = true; // keep what is queued where it is
    m_queues.Start(&m_owner, &RecordingOwner::Draw);
    Push(m_queues, 1);
    Push(m_queues, 2);
    EXPECT_EQ(m_queues.IsEmpty(), 0);
    m_owner.backward = false;
    Push(m_queues, 3);
    EXPECT_EQ(m_queues.WriteCount() + m_queues.ReadCount(), 2);
    m_queues.Reset();
    EXPECT_EQ(m_queues.IsEmpty(), 1);
    m_owner.suspended = false;
    m_queues.Swap();
    std::this_thread::sleep_for(150ms);
    EXPECT_TRUE(m_owner.Drawn().empty());
    m_queues.StopAndWait();
}

TEST_F(RenderQueuesTest, AWaitingProducerGivesUpWhenTheQueuesStop)
{
    m_owner.suspended = true; // the worker takes nothing, so the producer must wait
    m_queues.Start(&m_owner, &RecordingOwner::Draw);
    for (int value = 1; value <= 4; ++value)
        Push(m_queues, value);
    Push(m_queues, 5); // 4 handed over, 5 stored: 5 queued in all
    std::atomic<bool> returned{false};
    std::thread producer([&] {
        Push(m_queues, 6); // waits while more than four are queued
        returned = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(returned);
    m_queues.StopAndWait();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!returned && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(returned) << "watchdog";
    producer.join();
    EXPECT_EQ(m_queues.IsEmpty(), 1);
    EXPECT_TRUE(m_owner.Drawn().empty());
}

TEST_F(RenderQueuesTest, AWaitingProducerGivesUpWhenBackwardPlayEnds)
{
    m_owner.suspended = true;
    m_queues.Start(&m_owner, &RecordingOwner::Draw);
    for (int value = 1; value <= 5; ++value)
        Push(m_queues, value);
    std::promise<void> returned;
    std::thread producer([&] {
        Push(m_queues, 6); // waits while more than four are queued
        returned.set_value();
    });
    m_owner.backward = false;
    m_queues.OwnerChanged();
    EXPECT_EQ(returned.get_future().wait_for(10s), std::future_status::ready) << "watchdog";
    producer.join();
    EXPECT_EQ(m_queues.WriteCount() + m_queues.ReadCount(), 5) << "the sixth picture was dropped";
    m_queues.StopAndWait();
    EXPECT_TRUE(m_owner.Drawn().empty());
}

TEST_F(RenderQueuesTest, RestartsAfterAStopWithoutWaitAndJoinsOnDestruction)
{
    auto queues = std::make_unique<RenderQueues>();
    queues->Start(&m_owner, &RecordingOwner::Draw);
    queues->Stop();
    queues->Start(&m_owner, &RecordingOwner::Draw);
    Push(*queues, 7, 1, 1);
    queues->Swap();
    ASSERT_TRUE(m_owner.WaitForDrawn(1)) << "watchdog";
    queues.reset(); // joins the worker
    EXPECT_EQ(m_owner.Drawn(), (std::vector<int>{7}));
}

} // namespace
