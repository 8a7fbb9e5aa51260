/*
 * Checks a store that keeps a hive's keys and typed values in a readable text file. Apart from the
 * test of the default files, each test opens a KeyStore on a file in a temporary folder, changes
 * it, and reads back through the same object or compares the file's text. Two tests give the
 * machine hive a made-up processor listing, whose keys are answered beside the stored ones. The
 * path of that listing is set outside any store object, so those tests set it before reading and
 * reset it at the end.
 */
#include "Platform/KeyStore.h"
#include "Platform/Folders.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qarn::platform;
using qarn::test::MakeTempFolder;
using qarn::test::ReadFile;
using qarn::test::WriteFile;

namespace {

TEST(KeyStore, DefaultFilesLiveInQarnHome)
{
    EXPECT_EQ(KeyStore::DefaultFile(Hive::CurrentUser), QarnHome() / "HKEY_CURRENT_USER.reg");
    EXPECT_EQ(KeyStore::DefaultFile(Hive::LocalMachine), QarnHome() / "HKEY_LOCAL_MACHINE.reg");
    KeyStore user(Hive::CurrentUser);
    ASSERT_TRUE(user.SetDword("Software\\QarnTech\\Qarn\\Filter", "ChangeVolume", 5));
    EXPECT_TRUE(fs::exists(QarnHome() / "HKEY_CURRENT_USER.reg"));
}

TEST(KeyStore, TypedValuesCaseInsensitiveKeysAndReadableFile)
{
    // The folder "sub" is not made here, so the first write has to create it.
    const fs::path file = MakeTempFolder("keys") / "sub" / "user.reg";
    KeyStore store(Hive::CurrentUser, file);
    EXPECT_FALSE(store.KeyExists("Software\\QarnTech"));
    EXPECT_FALSE(store.GetString("Software\\QarnTech\\Qarn", "Name"));

    ASSERT_TRUE(store.SetString("Software\\QarnTech\\Qarn\\Filter", "ChangeVolume", "5"));
    // The largest 32-bit value, which must come back unsigned and not as a failed read.
    ASSERT_TRUE(store.SetDword("Software\\QarnTech\\Qarn\\Filter", "Count", 0xFFFFFFFFu));
    const uint8_t blob[] = { 0x00, 0x01, 0xFE, 0xFF };
    ASSERT_TRUE(store.SetBinary("Software\\QarnTech\\Qarn", "Blob", blob, sizeof blob));
    // An empty value name means the key's default value, which the file writes as "@".
    ASSERT_TRUE(store.SetString("Software\\QarnTech\\Qarn", "", "default"));
    ASSERT_TRUE(
        store.SetValue("Software\\QarnTech\\Qarn", "Path", Value::FromString("%TEMP%\\x", ValueType::ExpandString)));
    // The newline would break a file read line by line, the quote and backslash need escaping, and
    // the bytes C7 D1 are not valid UTF-8. All must come back byte for byte.
    const std::string tricky = "quote\" back\\slash\nnew line\ttab \x01 \xC7\xD1 한글";
    // Differs from the earlier paths only in case, so it must land in the same key and not make a
    // second one.
    ASSERT_TRUE(store.SetString("software\\QARNTECH\\qarn", "Tricky", tricky));

    EXPECT_TRUE(store.KeyExists("SOFTWARE\\qarntech\\QARN\\filter"));
    EXPECT_TRUE(store.KeyExists("\\Software\\\\QarnTech\\")); // separators folded
    EXPECT_EQ(store.GetString("software\\qarntech\\qarn\\filter", "changevolume"), "5");
    EXPECT_EQ(store.GetDword("Software\\QarnTech\\Qarn\\Filter", "COUNT"), 0xFFFFFFFFu);
    EXPECT_FALSE(store.GetDword("Software\\QarnTech\\Qarn\\Filter", "ChangeVolume")); // a string is no DWORD
    EXPECT_FALSE(store.GetString("Software\\QarnTech\\Qarn\\Filter", "Count")); // and the reverse
    const auto value = store.GetValue("Software\\QarnTech\\Qarn", "blob");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, ValueType::Binary);
    EXPECT_EQ(value->data, std::vector<uint8_t>(blob, blob + sizeof blob));
    EXPECT_EQ(store.GetString("Software\\QarnTech\\Qarn", ""), "default");
    // GetString also accepts the expandable type, but returns the text with %TEMP% still in it.
    EXPECT_EQ(store.GetString("Software\\QarnTech\\Qarn", "Path"), "%TEMP%\\x");
    EXPECT_EQ(store.GetValue("Software\\QarnTech\\Qarn", "Path")->type, ValueType::ExpandString);
    EXPECT_EQ(store.GetString("Software\\QarnTech\\Qarn", "Tricky"), tricky);

    // Stored names keep the case they were created with; the file reads like a regedit export.
    const std::string text = ReadFile(file);
    // The store is still open here, so each change has to reach the file within the call that made
    // it.
    EXPECT_NE(text.find("[Software\\QarnTech\\Qarn\\Filter]\n\"ChangeVolume\"=\"5\"\n\"Count\"=dword:ffffffff\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Blob\"=hex:00,01,fe,ff\n"), std::string::npos) << text;
    EXPECT_NE(text.find("@=\"default\"\n"), std::string::npos) << text;
    // The value holds one backslash, the file two, and this literal four.
    EXPECT_NE(text.find("\"Path\"=str(2):\"%TEMP%\\\\x\"\n"), std::string::npos) << text;

    // Replacing a value changes its type.
    ASSERT_TRUE(store.SetDword("Software\\QarnTech\\Qarn\\Filter", "changevolume", 7));
    EXPECT_EQ(store.GetDword("Software\\QarnTech\\Qarn\\Filter", "ChangeVolume"), 7u);
    // The value was replaced under the name "changevolume", yet it keeps its first spelling and
    // its place at the front.
    EXPECT_EQ(store.Values("Software\\QarnTech\\Qarn\\Filter")->front().first, "ChangeVolume");
}

TEST(KeyStore, CreateEnumerateAndDeleteRecursively)
{
    KeyStore store(Hive::CurrentUser, MakeTempFolder("keys") / "user.reg");
    ASSERT_TRUE(store.CreateKey("Software\\QarnTech\\Empty"));
    ASSERT_TRUE(store.SetString("Software\\QarnTech\\Qarn\\A", "x", "1"));
    ASSERT_TRUE(store.SetString("Software\\QarnTech\\Qarn\\B\\Deep", "y", "2"));
    ASSERT_TRUE(store.SetDword("Software\\QarnTech\\Qarn", "v1", 1));
    ASSERT_TRUE(store.SetDword("Software\\QarnTech\\Qarn", "v2", 2));

    EXPECT_TRUE(store.KeyExists("Software\\QarnTech\\Empty")); // empty keys persist
    EXPECT_EQ(store.SubKeys("Software\\QarnTech"), (std::vector<std::string> { "Empty", "Qarn" }));
    EXPECT_EQ(store.SubKeys("Software\\QarnTech\\Qarn"), (std::vector<std::string> { "A", "B" }));
    // A missing key gives no list at all, which tells it apart from a key without subkeys.
    EXPECT_FALSE(store.SubKeys("Software\\Nothing"));
    const auto info = store.QueryKey("Software\\QarnTech\\Qarn");
    ASSERT_TRUE(info);
    // Only direct children count: A and B, but not B\Deep. The values x and y belong to the keys
    // below and are left out of the value count as well.
    EXPECT_EQ(info->subKeyCount, 2u);
    EXPECT_EQ(info->valueCount, 2u);

    EXPECT_TRUE(store.DeleteValue("Software\\QarnTech\\Qarn", "V1"));
    // The line before removed v1 under the name "V1", so there is nothing left to delete and the
    // call says so.
    EXPECT_FALSE(store.DeleteValue("Software\\QarnTech\\Qarn", "v1"));
    EXPECT_FALSE(store.GetDword("Software\\QarnTech\\Qarn", "v1"));
    EXPECT_EQ(store.GetDword("Software\\QarnTech\\Qarn", "v2"), 2u);

    EXPECT_TRUE(store.DeleteKey("software\\qarntech\\QARN"));
    EXPECT_FALSE(store.KeyExists("Software\\QarnTech\\Qarn\\B\\Deep"));
    EXPECT_FALSE(store.KeyExists("Software\\QarnTech\\Qarn"));
    EXPECT_TRUE(store.KeyExists("Software\\QarnTech\\Empty"));
    EXPECT_FALSE(store.DeleteKey("Software\\QarnTech\\Qarn"));
    // An empty path is refused and not taken as the whole hive.
    EXPECT_FALSE(store.DeleteKey(""));
}

TEST(KeyStore, BadLinesAreSkippedAndDroppedOnTheNextWrite)
{
    const fs::path file = MakeTempFolder("keys") / "user.reg";
    // Two values have bad hex digits, one line is no entry at all, and one key header lacks its
    // bracket. The good key is then opened a second time, and its entries must join the earlier
    // ones.
    ASSERT_TRUE(WriteFile(file,
        "[Software\\Good]\n\"a\"=\"1\"\n\"b\"=dword:zz\nnonsense\n\"c\"=hex:0g\n"
        "[Unclosed\n\"d\"=\"4\"\n[Software\\Good]\n\"e\"=dword:00000010\n"));
    KeyStore store(Hive::CurrentUser, file);
    EXPECT_EQ(store.GetString("Software\\Good", "a"), "1");
    EXPECT_FALSE(store.GetValue("Software\\Good", "b"));
    EXPECT_FALSE(store.GetValue("Software\\Good", "c"));
    // The digits in the file are hexadecimal: 00000010 is 16.
    EXPECT_EQ(store.GetDword("Software\\Good", "e"), 16u);
    ASSERT_TRUE(store.SetString("Software\\Good", "f", "6"));
    // The write of "f" rewrites the file from what was understood, so a skipped line is lost for
    // good at that point.
    EXPECT_EQ(ReadFile(file).find("nonsense"), std::string::npos);
    // The three are a, e and f. The value d follows the unclosed header and must not fall into the
    // key before it, which would make four.
    EXPECT_EQ(store.Values("Software\\Good")->size(), 3u);
}

TEST(KeyStore, ProcessorClockIsAnsweredFromCpuInfo)
{
    const fs::path cpuinfo = MakeTempFolder("proc") / "cpuinfo";
    ASSERT_TRUE(WriteFile(cpuinfo,
        "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
        "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\nstepping\t: 10\n"
        "cpu MHz\t\t: 3191.998\n\nprocessor\t: 1\ncpu MHz\t\t: 800.000\n\n"));
    SetCpuInfoPath(cpuinfo);
    KeyStore machine(Hive::LocalMachine, MakeTempFolder("keys") / "machine.reg");
    // 3191.998 is rounded to the nearest whole number; cutting it off would give 3191.
    EXPECT_EQ(machine.GetDword("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "~MHz"), 3192u);
    EXPECT_EQ(machine.GetDword("Hardware\\Description\\System\\CentralProcessor\\1", "~mhz"), 800u);
    // The listing has processors 0 and 1 only, so there is no key for a third.
    EXPECT_FALSE(machine.GetDword("Hardware\\Description\\System\\CentralProcessor\\2", "~MHz"));
    EXPECT_EQ(machine.GetString("Hardware\\Description\\System\\CentralProcessor\\0", "ProcessorNameString"),
        "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    // The keys above the processors exist too, although nothing was written to the store's file.
    EXPECT_TRUE(machine.KeyExists("HARDWARE\\DESCRIPTION\\System"));
    EXPECT_EQ(
        machine.SubKeys("Hardware\\Description\\System\\CentralProcessor"), (std::vector<std::string> { "0", "1" }));
    // The user hive has no processor.
    KeyStore user(Hive::CurrentUser, MakeTempFolder("keys") / "user.reg");
    EXPECT_FALSE(user.GetDword("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "~MHz"));
    // The path applies to the whole process. After it is set this test uses only EXPECT checks,
    // because a failing ASSERT would return before this reset.
    SetCpuInfoPath({});
}

TEST(KeyStore, MachineKeysFromCpuInfoRefuseChanges)
{
    const fs::path cpuinfo = MakeTempFolder("proc") / "cpuinfo";
    ASSERT_TRUE(WriteFile(cpuinfo, "processor\t: 0\ncpu MHz\t\t: 1200.000\n"));
    SetCpuInfoPath(cpuinfo);
    KeyStore machine(Hive::LocalMachine, MakeTempFolder("keys") / "machine.reg");
    const std::string processor = "Hardware\\Description\\System\\CentralProcessor\\0";
    // A change that would never be read back is refused, not reported as done.
    EXPECT_FALSE(machine.SetDword(processor, "~MHz", 3000));
    // A value name the listing does not supply is refused as well, so the whole processor key is
    // read-only.
    EXPECT_FALSE(machine.SetString(processor, "Other", "x"));
    EXPECT_FALSE(machine.DeleteValue(processor, "~MHz"));
    EXPECT_FALSE(machine.DeleteKey(processor));
    // Deleting a parent would take the processor keys with it, so that is refused too.
    EXPECT_FALSE(machine.DeleteKey("HARDWARE"));
    EXPECT_EQ(machine.GetDword(processor, "~MHz"), 1200u);
    // Beside them the machine hive is an ordinary store.
    EXPECT_TRUE(machine.SetDword("HARDWARE\\Other", "n", 1));
    EXPECT_EQ(machine.GetDword("HARDWARE\\Other", "n"), 1u);
    SetCpuInfoPath({});
}

} // namespace
