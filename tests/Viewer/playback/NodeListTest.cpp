/*
 * Exercises a doubly linked list that stores plain pointers and keeps removed nodes in a pool for
 * reuse. The tests change a list and pass it to Contents, which reads it in both directions and so
 * checks links and count after each step. Inserting one list into another copies its entries,
 * whereas the Move calls take the nodes themselves out of the source. The last test covers who
 * frees nodes after such a move.
 */
#include "Viewer/playback/NodeList.h"

#include <memory>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The addresses of these elements serve as the stored pointers; their values are not used.
// Subtracting the array start gives the index back, so item numbers must stay below 64.
int g_items[64];

void* Item(int i) { return &g_items[i]; }

std::vector<int> Contents(const CNodeList& list)
{
    std::vector<int> out;
    for (auto pos = list.GetHeadPosition(); pos;)
        out.push_back(static_cast<int*>(list.GetNext(pos)) - g_items);
    // Walk back as well so that broken back links show.
    std::vector<int> backwards;
    // This relies on GetPreviousOrTail giving null for the head node, which ends the loop.
    for (auto pos = list.GetTailPosition(); pos; pos = list.GetPreviousOrTail(pos))
        backwards.insert(backwards.begin(), static_cast<int*>(list.GetAt(pos)) - g_items);
    EXPECT_EQ(out, backwards);
    EXPECT_EQ(static_cast<int>(out.size()), list.GetCount());
    return out;
}

// Follows next without a bounds check: an index equal to the length gives null, a larger one must
// not be passed.
CNodeList::Position At(const CNodeList& list, int index)
{
    auto pos = list.GetHeadPosition();
    while (index-- > 0)
        pos = pos->next;
    return pos;
}

void Fill(CNodeList& list, std::initializer_list<int> items)
{
    for (int i : items)
        list.AddTail(Item(i));
}

TEST(NodeList, AddAndRemoveKeepOrderAndLinks)
{
    CNodeList list;
    list.AddTail(Item(2));
    list.AddHead(Item(1));
    list.AddTail(Item(3));
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.RemoveAt(At(list, 1)), Item(2));
    EXPECT_EQ(list.RemoveHead(), Item(1));
    EXPECT_EQ(list.RemoveTail(), Item(3));
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    // Removing from an empty list is allowed and gives null.
    EXPECT_EQ(list.RemoveHead(), nullptr);
}

TEST(NodeList, NullAndEndPositionsOfInsert)
{
    CNodeList list;
    Fill(list, {1, 2});
    list.InsertAfter(list.GetTailPosition(), Item(3));
    // A null position means the far end: InsertBefore(nullptr) appends and InsertAfter(nullptr)
    // puts the item first. The list grows from 1 2 3 to 1 2 3 4 and then 0 1 2 3 4, so index 2 is
    // item 2 and 9 lands before it.
    list.InsertBefore(nullptr, Item(4));
    list.InsertAfter(nullptr, Item(0));
    list.InsertBefore(At(list, 2), Item(9));
    EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 9, 2, 3, 4}));
}

TEST(NodeList, PoolKeepsAtMostItsCapacity)
{
    CNodeList list;
    for (int i = 0; i < 40; ++i)
        list.AddTail(Item(i));
    while (list.GetCount() > 0)
        list.RemoveHead();
    // Of the 40 removed nodes 32 are kept as spares; the other 8 are not.
    EXPECT_EQ(list.GetSpareCount(), 32);

    // A steady add/remove stream reuses spare nodes.
    auto* spare = list.AddTail(Item(1));
    EXPECT_EQ(list.GetSpareCount(), 31);
    list.RemoveHead();
    // The node removed last is handed out again first, so its address is the same.
    EXPECT_EQ(list.AddTail(Item(2)), spare);
}

TEST(NodeList, InsertAndAddLists)
{
    CNodeList list;
    CNodeList other;
    Fill(list, {1, 2});
    Fill(other, {7, 8});
    EXPECT_EQ(list.InsertListAfter(list.GetHeadPosition(), other), 1);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 7, 8, 2}));
    EXPECT_EQ(list.InsertListBefore(list.GetTailPosition(), other), 1);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 7, 8, 7, 8, 2}));
    EXPECT_EQ(list.AddListHead(other), 1);
    EXPECT_EQ(list.AddListTail(other), 1);
    EXPECT_EQ(Contents(list), (std::vector<int>{7, 8, 1, 7, 8, 7, 8, 2, 7, 8}));
    EXPECT_EQ(Contents(other), (std::vector<int>{7, 8}));
    // Appending a list to itself is refused with 0; the other insertions return 1.
    EXPECT_EQ(list.AddListTail(list), 0);

    CNodeList empty;
    EXPECT_EQ(empty.AddListHead(other), 1);
    EXPECT_EQ(Contents(empty), (std::vector<int>{7, 8}));
}

TEST(NodeList, MoveTailAndHeadParts)
{
    CNodeList list;
    CNodeList other;
    Fill(list, {1, 2, 3, 4});
    Fill(other, {9});
    // The node at the position moves too, and the moved part goes in front of what the target
    // holds: 3 4, then 9.
    list.MoveTailTo(At(list, 2), other);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(Contents(other), (std::vector<int>{3, 4, 9}));
    // The opposite direction: everything up to and including the position is appended to the
    // target's end.
    other.MoveHeadTo(At(other, 1), list);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Contents(other), (std::vector<int>{9}));

    CNodeList target;
    list.MoveTailTo(list.GetHeadPosition(), target);
    EXPECT_EQ(Contents(list), (std::vector<int>{}));
    EXPECT_EQ(Contents(target), (std::vector<int>{1, 2, 3, 4}));
    target.MoveHeadTo(target.GetTailPosition(), list);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(target.GetCount(), 0);
}

TEST(NodeList, ReverseFindAndFreeAll)
{
    CNodeList list;
    Fill(list, {1, 2, 3});
    list.Reverse();
    EXPECT_EQ(Contents(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.GetAt(list.Find(Item(2))), Item(2));
    EXPECT_EQ(list.Find(Item(5)), nullptr);
    EXPECT_EQ(list.GetNextOrHead(nullptr), list.GetHeadPosition());
    // Unlike removing entries one by one, FreeAll leaves no spare nodes behind.
    list.FreeAll();
    EXPECT_EQ(Contents(list), (std::vector<int>{}));
    EXPECT_EQ(list.GetSpareCount(), 0);
}

// Nodes are owned along the list: a long list is freed without deep
// recursion, and nodes moved to another list are freed by that list.
TEST(NodeList, LongListsAndMovedNodesAreFreedByTheirList)
{
    // Declared before both lists, since they store pointers into it.
    std::vector<int> values(200000);
    auto moved = std::make_unique<CNodeList>();
    {
        CNodeList list;
        for (int& value : values)
            ASSERT_NE(list.AddTail(&value), nullptr);
        list.Reverse();
        EXPECT_EQ(list.GetHeadPosition()->data, &values.back());
        // After Reverse the values run from last to first, so the nodes from index 100000 on carry
        // the first half of the array and &values.front() is the tail.
        list.MoveTailTo(At(list, 100000), *moved);
        EXPECT_EQ(list.GetCount(), 100000);
        EXPECT_EQ(moved->GetCount(), 100000);
        EXPECT_EQ(moved->GetTailPosition()->data, &values.front());
    }
    // The list that created these nodes is gone by now; they must still be valid, and reset()
    // frees the remaining 99999.
    EXPECT_EQ(moved->RemoveTail(), &values.front());
    moved.reset();
}

} // namespace
