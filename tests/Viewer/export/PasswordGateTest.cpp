// Protected recordings are exported only after a password that fits: the
// stored digests decide for password-guarded files, a test decryption of
// the first payload for scrambled ones (only a whole known stream start
// counts), accepted passwords carry over to the next file, and a broken
// file is refused without being read past its bytes.

#include "ExportFixture.h"

#include "Platform/Volumes.h"
#include "Viewer/common/AesCbc.h"
#include "Viewer/common/Encryption.h"
#include "Viewer/export/PasswordGate.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qarn::exporting;
using namespace exporttest;
using qarn::platform::PasswordEntry;

namespace {

uint32_t Digest(const std::string& text)
{
    return CEncryption::Crc32(text.data(), static_cast<int>(text.size()));
}

QsfRecordingLayout Guarded(const std::string& password)
{
    QsfRecordingLayout layout;
    layout.protection = 0x80;
    layout.passwordDigest = Digest(password);
    layout.secondPasswordDigest = Digest("audio");
    return layout;
}

TEST(PasswordGate, GuardedRecordingsAskUntilAPasswordFits)
{
    UseDrives({{'C', 3}});
    MakeRecording("C:\\rec\\open.qsf", 5, 5);
    MakeRecording("C:\\rec\\guarded1.qsf", 5, 5, Guarded("1234"));
    MakeRecording("C:\\rec\\guarded2.qsf", 5, 5, Guarded("1234"));
    struct {
        const char* name;
        const char* path;
        std::vector<PasswordEntry> answers;
        bool accepted;
        std::vector<int> modes; // the dialog's modes, in order
    } const cases[] = {
        {"unprotected, no question", "C:\\rec\\open.qsf", {}, true, {}},
        {"right at once", "C:\\rec\\guarded1.qsf", {{true, "1234", "audio"}}, true, {1}},
        {"right at the third", "C:\\rec\\guarded1.qsf",
         {{true, "1", ""}, {true, "2", ""}, {true, "1234", "audio"}}, true, {1, 2, 2}},
        {"three wrong", "C:\\rec\\guarded1.qsf", {{true, "1", ""}, {true, "2", ""}, {true, "3", ""}}, false,
         {1, 2, 2}},
        {"cancelled", "C:\\rec\\guarded1.qsf", {{false, "", ""}}, false, {1}},
        {"an empty answer uses up a question", "C:\\rec\\guarded1.qsf",
         {{true, "", ""}, {true, "1234", ""}}, true, {1, 2}},
    };
    for (const auto& c : cases) {
        qarn::test::ScriptedPrompter prompter;
        prompter.AnswerRecordingPasswords(c.answers);
        AcceptedPasswords accepted;
        bool audio = false;
        EXPECT_EQ(CheckRecordingPassword(c.path, accepted, prompter, &audio), c.accepted) << c.name;
        std::vector<int> modes;
        for (const auto& q : prompter.Asked())
            modes.push_back(q.mode);
        EXPECT_EQ(modes, c.modes) << c.name;
    }

    // Accepted for one file of an export, tried first on the next.
    qarn::test::ScriptedPrompter prompter;
    prompter.AnswerRecordingPasswords({{true, "1234", "wrong audio"}});
    AcceptedPasswords accepted;
    bool audio = true;
    ASSERT_TRUE(CheckRecordingPassword("C:\\rec\\guarded1.qsf", accepted, prompter, &audio));
    EXPECT_FALSE(audio) << "a wrong second password turns the second stream off";
    EXPECT_TRUE(CheckRecordingPassword("C:\\rec\\guarded2.qsf", accepted, prompter, &audio));
    EXPECT_EQ(prompter.Asked().size(), 1u) << "no second question";
}

TEST(PasswordGate, OnlyAWholeStreamStartCounts)
{
    struct {
        std::vector<uint8_t> start;
        bool known;
    } const cases[] = {
        {{0, 0, 1, 0xB3, 9, 9, 9, 9}, true},
        {{0, 0, 1, 0xB8, 9, 9, 9, 9}, true},
        {{7, 7, 7, 0xB3, 9, 9, 9, 9}, false}, // byte 3 alone lets about one in 128 through
        {{0, 0, 2, 0xB8, 9, 9, 9, 9}, false},
        {{0, 0, 0x0B, 0x1F, 0, 0, 0x0B, 0x1F}, true},
        {{0, 0, 0x0B, 0x1F, 0, 0, 0x0B, 0x1E}, false},
        {{'4', 'H', 'K', 'H', 0, 0, 0, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsKnownStreamStart(c.start.data()), c.known) << int(c.start[0]) << "," << int(c.start[3]);
}

// A scrambled recording (AES) whose first payload begins with 00 00 01 B3.
TEST(PasswordGate, ScrambledRecordingsAreTestDecrypted)
{
    RecordingProtection p;
    p.version = 18;
    p.flags = 0x08 | 0x20;
    p.keyValue = 0x12345678;
    p.firstDigest = 0; // never matches: the decryption decides
    p.secondDigest = Digest("");
    for (size_t i = 0; i < p.payload.size(); ++i)
        p.payload[i] = uint8_t(i * 7);
    p.payload[0] = 0;
    p.payload[1] = 0;
    p.payload[2] = 1;
    p.payload[3] = 0xB3;
    // Stored as the recorder writes it: encrypted with the key from "secret"
    // after the second password's layer.
    CAesCbc aes;
    uint32_t key = p.keyValue ^ Digest("secret");
    aes.SetKeyFromValue(4, &key);
    aes.SetIV(p.iv.data());
    aes.Encrypt(p.payload.data(), int(p.payload.size()));
    key = p.keyValue ^ Digest("");
    aes.SetKeyFromValue(4, &key);
    aes.Encrypt(p.payload.data(), int(p.payload.size()));
    EXPECT_TRUE(PasswordsFit(p, "secret", "", nullptr));
    EXPECT_FALSE(PasswordsFit(p, "other", "", nullptr));
}

TEST(PasswordGate, BrokenFilesAreRefusedWithinTheirBytes)
{
    // A file header and a protected file property, then records.
    std::vector<uint8_t> file(64, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    put32(0, 0xFFFF0000);
    put32(4, 64);
    put32(8, 0xFFF10000);
    put32(12, 56);
    file[16] = 16;
    file[8 + 29] = 0x80;
    auto readAt = [&](const std::vector<uint8_t>& bytes) {
        return [&bytes](uint64_t offset, void* buffer, int count) {
            if (offset >= bytes.size())
                return 0;
            const int n = int(std::min<uint64_t>(count, bytes.size() - offset));
            std::memcpy(buffer, bytes.data() + offset, size_t(n));
            return n;
        };
    };
    EXPECT_FALSE(ReadRecordingProtection(readAt(file), file.size())) << "no data object";

    std::vector<uint8_t> looping = file;
    std::memcpy(&looping[4], "\x04\x00\x00\x00", 4); // a record shorter than its head
    EXPECT_FALSE(ReadRecordingProtection(readAt(looping), looping.size()));

    std::vector<uint8_t> shortPayload = file;
    const uint8_t data[] = {0x00, 0x00, 0xF6, 0xFF, 40, 0, 0, 0, 30, 0, 0x80, 0, 0, 0, 0, 0, 0, 0};
    shortPayload.insert(shortPayload.end(), std::begin(data), std::end(data));
    shortPayload.resize(shortPayload.size() + 20, 0);
    EXPECT_FALSE(ReadRecordingProtection(readAt(shortPayload), shortPayload.size())) << "payload under 128 bytes";

    std::vector<uint8_t> unprotected = file;
    unprotected[8 + 29] = 0;
    const auto p = ReadRecordingProtection(readAt(unprotected), unprotected.size());
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->IsProtected()) << "accepted without opening the data";
}

} // namespace
