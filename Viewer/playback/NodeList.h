#pragma once

// CNodeList: a doubly linked list of data pointers with a small pool of spare
// nodes, for queues where one thread appends blocks and another takes them
// from the head many times a second (render buffers, audio blocks).
//
// How to use it:
//   CNodeList list;                       // pool of 32 spare nodes at most
//   list.AddTail(block);                  // the new node's position
//   void* first = list.RemoveHead();      // null when the list is empty
//   for (auto pos = list.GetHeadPosition(); pos;) {
//       void* data = list.GetNext(pos);   // returns data, moves pos on
//   }
// The list stores pointers only and never frees what they point to: the owner
// frees its data. It has no lock of its own: hold your own lock around every
// call when more than one thread uses the list.
// Link with the CMake target qarn_playback_nodes; include
// "Viewer/playback/NodeList.h".

#include <memory>

class CNodeList {
public:
    // Each node owns the node after it (`owned`, the same node `next` names);
    // the list owns its head, the pool its first spare.
    struct Node {
        Node* previous = nullptr;
        Node* next = nullptr;
        void* data = nullptr;
        std::unique_ptr<Node> owned;
    };
    // A position is a node; null means "none" (before the head, after the tail).
    using Position = Node*;

    static constexpr int kDefaultPoolCapacity = 32;

    explicit CNodeList(int poolCapacity = kDefaultPoolCapacity);
    ~CNodeList();
    CNodeList(const CNodeList&) = delete;
    CNodeList& operator=(const CNodeList&) = delete;

    Position AddHead(void* data);
    Position AddTail(void* data);
    // Null position: InsertAfter adds at the head, InsertBefore at the tail.
    Position InsertAfter(Position position, void* data);
    Position InsertBefore(Position position, void* data);

    // Insert the other list's data, in order; 0 when a node cannot be made
    // (or when the other list is this list), else 1.
    int InsertListAfter(Position position, const CNodeList& other);
    int InsertListBefore(Position position, const CNodeList& other);
    int AddListHead(const CNodeList& other);
    int AddListTail(const CNodeList& other);

    // Unlinks the node and returns its data (null for a null position).
    void* RemoveAt(Position position);
    void* RemoveHead();
    void* RemoveTail();

    // Moves the nodes from the position to the tail to the front of `other`.
    void MoveTailTo(Position position, CNodeList& other);
    // Moves the nodes from the head to the position to the back of `other`.
    void MoveHeadTo(Position position, CNodeList& other);

    void Reverse();
    Position Find(const void* data) const;

    Position GetHeadPosition() const { return m_head.get(); }
    Position GetTailPosition() const { return m_tail; }
    int GetCount() const { return m_count; }
    // The data at the position, moving the position to the next node.
    void* GetNext(Position& position) const;
    void* GetAt(Position position) const { return position ? position->data : nullptr; }
    Position GetNextOrHead(Position position) const { return position ? position->next : m_head.get(); }
    Position GetPreviousOrTail(Position position) const { return position ? position->previous : m_tail; }

    // Deletes every node of the list (not the spare ones) and empties it.
    void FreeAll();

    int GetSpareCount() const { return m_spareCount; }
    int GetPoolCapacity() const { return m_poolCapacity; }

private:
    using Owned = std::unique_ptr<Node>;

    Owned MakeNode(void* data);
    void ReleaseNode(Owned node);
    // The owner of `node`: its previous node's link, or the head.
    Owned& OwnerOf(Node* node) { return node->previous ? node->previous->owned : m_head; }
    Position LinkAfter(Node* anchor, Owned node);
    // Detaches the run first..last (linked, in this list) of `runCount`
    // nodes; the run comes back owned through its first node.
    Owned DetachRun(Node* first, Node* last, int runCount);
    // Points each node's links at its neighbours along the owning links;
    // the last node becomes the tail.
    void RelinkFromHead();

    Owned m_head;
    Node* m_tail = nullptr;
    int m_count = 0;
    int m_poolCapacity;
    int m_spareCount = 0;
    Owned m_firstSpare;
};
