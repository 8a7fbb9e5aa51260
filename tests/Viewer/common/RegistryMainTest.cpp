/*
 * Tests the typed registry value CRegistryValue and the key operations of CRegistryMain: reading,
 * writing, listing, deleting, walking and connecting. Values carry their type, and a getter of
 * another type returns 0 and leaves the caller's variable alone. Keys come into being when a value
 * is written below them, so the tests build their trees with writes. RecordingWalk overrides the
 * walk callbacks to log the visits and, if asked, to end the walk early.
 */
#include "Viewer/common/RegistryMain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using qarn::platform::Hive;

constexpr char kKey[] = "Software\\QarnTech\\Qarn\\Recorder";

TEST(RegistryValue, TypedGettersMatchTheirTypes)
{
    CRegistryValue number(42u);
    uint32_t read = 0;
    std::string text = "unchanged";
    EXPECT_EQ(number.GetDword(read), 1);
    EXPECT_EQ(read, 42u);
    EXPECT_EQ(number.GetString(text), 0);
    EXPECT_EQ(text, "unchanged");

    CRegistryValue word(std::string("abc"), true);
    EXPECT_EQ(word.GetType(), CRegistryValue::kExpandString);
    // The size counts the closing zero: three letters and one more byte.
    EXPECT_EQ(word.Size(), 4u);
    EXPECT_EQ(word.GetString(text), 1);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(word.GetDword(read), 0);

    CRegistryValue bytes;
    const uint8_t raw[3] = {1, 2, 3};
    bytes.SetBytes(raw, 3);
    uint8_t out[4] = {};
    // The size has to match exactly; even a larger buffer of 4 is refused for 3 bytes.
    EXPECT_EQ(bytes.GetBytes(out, 4), 0);
    EXPECT_EQ(bytes.GetBytes(out, 3), 1);
    EXPECT_EQ(out[2], 3);
}

TEST(RegistryValue, StringListsEndWithAnExtraZero)
{
    CRegistryValue list;
    list.SetStringList(std::vector<std::string>{"a", "bc"});
    // Each string keeps its own zero and the list adds one: 2 + 3 + 1 = 6 bytes.
    EXPECT_EQ(list.Size(), 6u);
    EXPECT_EQ(std::memcmp(list.Data(), "a\0bc\0\0", 6), 0);
    std::vector<std::string> read = {"old"};
    EXPECT_EQ(list.GetStringList(read), 1);
    EXPECT_EQ(read, (std::vector<std::string>{"a", "bc"}));
    // Seen as a plain string, the list ends at its first zero, so only the first entry shows.
    EXPECT_STREQ(list.GetStringPointer(), "a");

    const char* none[] = {nullptr};
    list.SetStringList(none, 0);
    // An empty list is still stored as two zeros, and reading it clears the entries the vector
    // held before.
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.GetStringList(read), 1);
    EXPECT_TRUE(read.empty());
}

TEST(RegistryMain, ValuesKeepTheirTypes)
{
    CRegistryMain registry(Hive::CurrentUser);
    ASSERT_EQ(registry.WriteDwordValue(kKey, "Count", 7), 1);
    ASSERT_EQ(registry.WriteStringValue(kKey, "Name", "front door"), 1);

    uint32_t number = 0;
    std::string text;
    EXPECT_EQ(registry.ReadDwordValue(kKey, "Count", &number), 1);
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(registry.ReadStringValue(kKey, "Name", &text), 1);
    EXPECT_EQ(text, "front door");

    number = 99;
    text = "kept";
    // Asking for the wrong type fails just as a missing name does, and the outputs keep 99 and the
    // old text.
    EXPECT_EQ(registry.ReadDwordValue(kKey, "Name", &number), 0);
    EXPECT_EQ(registry.ReadStringValue(kKey, "Count", &text), 0);
    EXPECT_EQ(registry.ReadDwordValue(kKey, "Missing", &number), 0);
    EXPECT_EQ(number, 99u);
    EXPECT_EQ(text, "kept");

    CRegistryValue value;
    ASSERT_EQ(registry.ReadValue(kKey, "Name", value), 1);
    EXPECT_EQ(value.GetType(), CRegistryValue::kString);
    EXPECT_EQ(value.Size(), 11u); // the text and its zero
}

TEST(RegistryMain, KeysAreCountedListedAndDeletedWithTheirChildren)
{
    CRegistryMain registry(Hive::CurrentUser);
    ASSERT_EQ(registry.WriteDwordValue("Walk\\A", "One", 1), 1);
    ASSERT_EQ(registry.WriteStringValue("Walk\\A\\Deep", "Two", "2"), 1);
    ASSERT_EQ(registry.WriteDwordValue("Walk\\B", "Three", 3), 1);

    size_t keys = 9;
    size_t values = 9;
    EXPECT_NE(registry.GetKeyInfo("Walk", &keys, &values), 0);
    // Only direct children count: A and B, but not Deep. The values belong to the sub keys, so
    // Walk itself has none.
    EXPECT_EQ(keys, 2u);
    EXPECT_EQ(values, 0u);
    // A missing key sets the count to 0 instead of leaving the old one, and a null pointer skips a
    // count that isn't wanted.
    EXPECT_EQ(registry.GetKeyInfo("Nowhere", &keys, nullptr), 0);
    EXPECT_EQ(keys, 0u);

    std::string name;
    std::string data;
    EXPECT_EQ(registry.EnumKey("Walk", 1, &name), 1);
    EXPECT_EQ(name, "B");
    // Indexes start at 0, so 2 is the first one past A and B and ends the listing.
    EXPECT_EQ(registry.EnumKey("Walk", 2, &name), 0);
    EXPECT_EQ(registry.EnumValue("Walk\\A\\Deep", 0, &name, &data), 1);
    EXPECT_EQ(name, "Two");
    EXPECT_EQ(data, "2");

    EXPECT_EQ(registry.Delete("Walk\\B", "Three"), 1);
    EXPECT_EQ(registry.Delete("Walk\\B", "Three"), 0);
    // A null value name removes the key itself with all below it.
    EXPECT_EQ(registry.Delete("Walk\\A", nullptr), 1);
    EXPECT_EQ(registry.EnumKey("Walk", 0, &name), 1);
    // B moves up to index 0. It still exists although its only value was deleted above.
    EXPECT_EQ(name, "B");
    EXPECT_EQ(registry.ReadStringValue("Walk\\A\\Deep", "Two", &data), 0);
}

// Records what a walk visits.
class RecordingWalk : public CRegistryMain {
public:
    using CRegistryMain::CRegistryMain;
    std::vector<std::string> visits;
    // Number of visits after which the walk is told to stop; a negative number means no limit.
    int stopAfter = -1;

protected:
    int OnWalkValue(const std::string& keyPath, const std::string& name, const CRegistryValue&,
                    uint16_t depth) override
    {
        visits.push_back(std::to_string(depth) + " value " + keyPath + "\\" + name);
        return Continue();
    }
    int OnWalkKey(const std::string& name, uint16_t depth) override
    {
        visits.push_back(std::to_string(depth) + " key " + name);
        return Continue();
    }

private:
    // Called after the visit is recorded, so with a limit of 1 the first visit already returns 0
    // and Walk ends with 0.
    int Continue() { return stopAfter < 0 || static_cast<int>(visits.size()) < stopAfter ? 1 : 0; }
};

TEST(RegistryMain, WalkVisitsValuesThenEachSubKeyInDepth)
{
    RecordingWalk walk(Hive::CurrentUser);
    ASSERT_EQ(walk.WriteDwordValue("Tree", "Top", 1), 1);
    ASSERT_EQ(walk.WriteDwordValue("Tree\\Leaf", "Low", 2), 1);

    EXPECT_EQ(walk.Walk("Tree", CRegistryMain::kWalkValues | CRegistryMain::kWalkKeys), 1);
    // Depth counts from the starting key: Tree's own values and the name Leaf are at 0, the value
    // inside Leaf at 1. Values come with their full key path, keys with their bare name.
    EXPECT_EQ(walk.visits, (std::vector<std::string>{"0 value Tree\\Top", "0 key Leaf", "1 value Tree\\Leaf\\Low"}));

    walk.visits.clear();
    walk.stopAfter = 1;
    EXPECT_EQ(walk.Walk("Tree", CRegistryMain::kWalkValues | CRegistryMain::kWalkKeys), 0);
    EXPECT_EQ(walk.visits.size(), 1u);

    CRegistryMain base(Hive::CurrentUser); // its callbacks stop the walk at once
    EXPECT_EQ(base.Walk("Tree", CRegistryMain::kWalkValues), 0);
    // Without flags no callback is asked, so nothing stops the walk and an existing key gives 1.
    EXPECT_EQ(base.Walk("Tree", 0), 1);
    EXPECT_EQ(base.Walk("Nowhere", 0), 0);
}

TEST(RegistryMain, OnlyTheLocalMachineConnects)
{
    CRegistryMain registry(Hive::CurrentUser);
    EXPECT_EQ(registry.Connect("\\\\elsewhere", Hive::LocalMachine), 0);
    // The refused connection must leave the root as it was.
    EXPECT_EQ(registry.GetRootKey(), Hive::CurrentUser);
    EXPECT_EQ(registry.Connect(nullptr, Hive::LocalMachine), 1);
    EXPECT_EQ(registry.GetRootKey(), Hive::LocalMachine);
    // The former root is returned, so a caller can put it back.
    EXPECT_EQ(registry.SetRootKey(Hive::CurrentUser), Hive::LocalMachine);
}

} // namespace
