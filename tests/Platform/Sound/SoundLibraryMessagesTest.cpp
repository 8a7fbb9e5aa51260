#include "Platform/Sound/PortAudioHost.h"
#include "Platform/Sound/SoundLibraryMessages.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace qarn::platform::sound;

namespace {

// The handlers are the process's: what they hand on is gathered here.
std::mutex g_heardLock;
std::vector<std::string> g_heard;

void Hear(const char* message)
{
    std::lock_guard lock(g_heardLock);
    g_heard.emplace_back(message);
}

} // namespace

// Starting PortAudio makes ALSA and JACK look for their devices and servers;
// whatever they say about it reaches the sink, and nothing standard error.
TEST(SoundLibraryMessages, WhatTheSoundLibrariesSayGoesToTheSinkNotStandardError)
{
    RouteSoundLibraryMessages(&Hear);
    testing::internal::CaptureStderr();
    std::shared_ptr<PortAudioHost> host = PortAudioHost::Start();
    const bool hasOutput = host != nullptr;
    host.reset();
    const std::string standardError = testing::internal::GetCapturedStderr();
    RouteSoundLibraryMessages(nullptr);

    EXPECT_EQ(standardError.find("ALSA"), std::string::npos) << standardError;
    EXPECT_EQ(standardError.find("jack"), std::string::npos) << standardError;
    std::lock_guard lock(g_heardLock);
    for (const std::string& line : g_heard) {
        EXPECT_TRUE(line.starts_with("ALSA lib ") || line.starts_with("JACK ")) << line;
        EXPECT_FALSE(line.ends_with("\n")) << line;
    }
    if (!hasOutput) {
        // Without a sound device ALSA always names the card it did not find.
        EXPECT_FALSE(g_heard.empty());
    }
}
