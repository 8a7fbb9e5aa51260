// The analytics client against a scripted server: the order of the calls,
// the blocks they carry, and the messages of each failure.

#include "FakeSearchHost.h"

#include "Trovix/engine/SearchTime.h"
#include "Trovix/engine/VindexSearchManager.h"

#include "Platform/Clock.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/KeyStore.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace qarn::trovix;
using namespace qarn::com;
using trovixtest::FakeSearchHost;

// The link between a test and the scripted server: the test sets failing and answer, and the
// server records the calls and copies of the blocks it was sent.
struct Script {
    std::vector<std::string> calls;
    // Empty matches no method name, so every scripted call succeeds.
    std::string failing; // the method that answers E_FAIL
    int answer = 1;
    VideoParametersBlock video;
    MotionParametersBlock motion;
    std::vector<int32_t> cells;
    FrameTimeBlock time;
    std::string path;
};

// Server side of the client's calls. Methods that take a block copy it into the script before
// answering, so its contents can be checked even when the call is told to fail.
class ScriptedServer final : public DispatchObject<iVideoProcessor> {
public:
    explicit ScriptedServer(Script& script) : m_script(script) {}
    HRESULT connect(int32_t, Variant block, const char16_t*) override
    {
        m_script.path = BlockOf<ConnectBlock>(block)->resultsPath;
        return Call("connect");
    }
    HRESULT setMotionParameters(Variant v) override
    {
        m_script.motion = *BlockOf<MotionParametersBlock>(v);
        return Call("setMotionParameters");
    }
    HRESULT setVideoParameters(Variant v) override
    {
        m_script.video = *BlockOf<VideoParametersBlock>(v);
        return Call("setVideoParameters");
    }
    // The answer is filled in even when the call fails, so a test can tell whether the client
    // looks at the result code before it uses the answer.
    HRESULT processFrame(Variant, Variant time, int32_t* answer) override
    {
        if (const FrameTimeBlock* t = BlockOf<FrameTimeBlock>(time))
            m_script.time = *t;
        *answer = m_script.answer;
        return Call("processFrame");
    }
    HRESULT endProcessing() override { return Call("endProcessing"); }
    HRESULT disconnect() override { return Call("disconnect"); }
    HRESULT setSearchParameters(Variant v) override
    {
        const SearchParametersBlock* s = BlockOf<SearchParametersBlock>(v);
        // The cells are copied out by their count, so the test does not depend on how long the
        // caller keeps the block.
        m_script.cells.assign(s->cells, s->cells + s->count);
        return Call("setSearchParameters");
    }
    HRESULT getResultCount(int32_t* count) override
    {
        *count = 0;
        return Call("getResultCount");
    }
    HRESULT getSearchResults(Variant) override { return Call("getSearchResults"); }
    // These three answer without recording themselves, so a client calling one would not show it
    // in calls.
    HRESULT unused16(Variant) override { return E_NOTIMPL; }
    HRESULT unused17(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT unused18(const char16_t*) override { return E_NOTIMPL; }
    HRESULT setColourFormat(int32_t) override { return Call("setColourFormat"); }

private:
    HRESULT Call(const std::string& name)
    {
        // Recorded before the result is chosen, so a failing call is listed too.
        m_script.calls.push_back(name);
        return name == m_script.failing ? E_FAIL : S_OK;
    }
    Script& m_script;
};

class Analytics : public testing::Test {
protected:
    // Makes the server class available. A test that leaves this out has no server to connect to.
    // Servers created later share the fixture's one script, so resetting that script also resets
    // what they see.
    void Register()
    {
        activator.RegisterInProcess(kVideoProcessorClass, [this](IUnknown*, const Guid& iid, void** out) {
            return CreateObject<ScriptedServer>(iid, out, script);
        });
    }
    // The calls of a search's start, as the engine issues them.
    int Connect()
    {
        // The setters run before there is a connection and keep their values; connecting then
        // sends colour format, video and motion parameters in that order.
        manager.setPictureSize(352, 288);
        manager.setMode(0, 1);
        manager.setVideoParameters(false, 2005, 3, 15, 5, 20, 10, 0, 1, "RGB24");
        manager.setMotionParameters(kConnectMotion);
        return manager.connectToVindexSearch("c:\\qarntech\\bin\\result.txt");
    }

    // Declared first and so destroyed last: a server still held by the manager or the activator
    // keeps a reference to it.
    Script script;
    FakeSearchHost host;
    // Store and program folder are fresh temporary ones, so a server installed on the computer is
    // not picked up in place of the scripted one.
    qarn::platform::KeyStore machine{qarn::platform::Hive::LocalMachine,
                                     qarn::test::MakeTempFolder("store") / "HKLM.reg"};
    qarn::com::ComActivator activator{machine, qarn::test::MakeTempFolder("program")};
    qarn::platform::FakeClock clock;
    CVindexSearchManager manager{activator, host, clock};
};

TEST_F(Analytics, SearchCallsInOrderWithTheirBlocks)
{
    Register();
    ASSERT_EQ(Connect(), 1);
    manager.setSearchParameters(1, {1496, 1497});
    // This stores the values and sends nothing; resending makes the call. That is why one
    // setMotionParameters, not two, follows setSearchParameters in the expected list.
    manager.setMotionParameters(MotionLevel(100));
    manager.resendMotionParameters();
    // Hour 25 runs past midnight and must reach the server as 25 - 24 = 1.
    EXPECT_EQ(manager.processFrame(nullptr, TimeOfDay(25, 1, 2, 345)), 1);
    manager.endProcessing();
    EXPECT_EQ(manager.disconnectVindexSearch(), 1);

    EXPECT_EQ(script.calls, (std::vector<std::string>{"connect", "setColourFormat", "setVideoParameters",
                                                      "setMotionParameters", "setSearchParameters",
                                                      "setMotionParameters", "processFrame", "endProcessing",
                                                      "disconnect"}));
    EXPECT_EQ(script.path, "c:\\qarntech\\bin\\result.txt");
    EXPECT_EQ(script.video.width, 352);
    EXPECT_EQ(script.video.p[0], 2005);
    EXPECT_EQ(script.video.q[1], 10);
    EXPECT_EQ(script.video.r, 0) << "the unset word goes as 0";
    EXPECT_EQ(script.video.value, 1.0);
    EXPECT_EQ(script.cells, (std::vector<int32_t>{1496, 1497}));
    EXPECT_EQ(script.motion.values[2], 30);
    // Today's date from the computer's clock, the hour within the day.
    EXPECT_EQ(script.time.year, clock.Now().year);
    EXPECT_EQ(script.time.hour, 1);
    EXPECT_EQ(script.time.millisecond, 345);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(manager.isConnected());
}

// A failure in any of the three steps leaves the client unconnected, but a refused connect stays
// silent while the two parameter steps show one message.
TEST_F(Analytics, FailuresShowTheirMessage)
{
    struct {
        const char* failing;
        const char* message; // empty: none
        int connected;
    } const cases[] = {
        {"connect", "", 0},
        {"setVideoParameters", "Error in setting video parameters.Please check the values again.", 0},
        {"setMotionParameters", "Error in setting motion parameters.Please check the values again.", 0},
    };
    Register();
    for (const auto& c : cases) {
        // Starts the case with no recorded calls and default answers; failing has to be set after
        // this, or it would be wiped.
        script = {};
        script.failing = c.failing;
        host.messages.clear();
        EXPECT_EQ(Connect(), c.connected) << c.failing;
        ASSERT_EQ(host.messages.size(), std::string(c.message).empty() ? 0u : 1u) << c.failing;
        // The silent case has no message to compare.
        if (!host.messages.empty()) {
            EXPECT_EQ(host.messages[0].text, c.message);
        }
        // Though the server accepted connect in the last two cases, frames are refused once a
        // later step has failed.
        EXPECT_EQ(manager.processFrame(nullptr, 0), -1) << c.failing;
    }
}

// Nothing is registered, so connecting fails without a message, and the complaints come from the
// calls made afterwards.
TEST_F(Analytics, NoServerConnectsSilentlyAndAnswersMinusOne)
{
    EXPECT_EQ(Connect(), 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(manager.processFrame(nullptr, 0), -1);
    manager.resendMotionParameters();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "error : Vindexsearch not connected, please try search again");
    // Disconnecting without a connection shows a message but still answers 1, unlike a disconnect
    // that the server fails, which answers 0.
    EXPECT_EQ(manager.disconnectVindexSearch(), 1);
    EXPECT_EQ(host.messages.back().text, "You are not connected to VindexSearch");
}

TEST_F(Analytics, FailedCallAnswersAsAnError)
{
    Register();
    ASSERT_EQ(Connect(), 1);
    // The scripted answer is still 1, so -1 can only come from the failed result code.
    script.failing = "processFrame";
    EXPECT_EQ(manager.processFrame(nullptr, 0), -1);
    script.failing = "disconnect";
    EXPECT_EQ(manager.disconnectVindexSearch(), 0);
}

} // namespace
