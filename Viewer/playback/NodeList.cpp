/*
 * Keeps the nodes in one chain of owning links from the head, with plain previous, next and tail
 * pointers beside it that have to change in step. An insertion takes a node from MakeNode and
 * hangs it in with LinkAfter; a removal cuts it out with DetachRun and gives it to ReleaseNode,
 * which keeps it for reuse while the pool has room. The two Move methods pass a cut-out run
 * straight to the other list, so no node is made or freed.
 */
#include "Viewer/playback/NodeList.h"

#include <utility>

CNodeList::CNodeList(int poolCapacity)
    : m_poolCapacity(poolCapacity < 0 ? 0 : poolCapacity)
{
}

CNodeList::~CNodeList()
{
    FreeAll();
    // One by one: a chain destroyed from its first node would recurse once per node.
    while (m_firstSpare)
        m_firstSpare = std::move(m_firstSpare->owned);
}

CNodeList::Owned CNodeList::MakeNode(void* data)
{
    Owned node;
    if (m_firstSpare) {
        node = std::move(m_firstSpare);
        m_firstSpare = std::move(node->owned);
        --m_spareCount;
    } else {
        node = std::make_unique<Node>();
    }
    node->previous = nullptr;
    node->next = nullptr;
    node->data = data;
    return node;
}

// Expects a node already cut out of the list, with its owned link empty: freeing a node that still
// owned its successors would free them too.
void CNodeList::ReleaseNode(Owned node)
{
    if (m_spareCount >= m_poolCapacity)
        return; // freed here
    node->previous = nullptr;
    node->data = nullptr;
    node->owned = std::move(m_firstSpare);
    node->next = node->owned.get();
    m_firstSpare = std::move(node);
    ++m_spareCount;
}

// Links `node` after `anchor`; a null anchor puts it at the head.
CNodeList::Position CNodeList::LinkAfter(Node* anchor, Owned node)
{
    Owned& slot = anchor ? anchor->owned : m_head;
    Node* linked = node.get();
    // The new node first takes over what the slot owns: with A, C and anchor A, B takes C, then A
    // takes B. Filling the slot first would free C and all nodes behind it.
    linked->owned = std::move(slot);
    linked->next = linked->owned.get();
    linked->previous = anchor;
    slot = std::move(node);
    if (linked->next)
        linked->next->previous = linked;
    else
        m_tail = linked;
    if (anchor)
        anchor->next = linked;
    ++m_count;
    return linked;
}

CNodeList::Position CNodeList::AddHead(void* data)
{
    return LinkAfter(nullptr, MakeNode(data));
}

CNodeList::Position CNodeList::AddTail(void* data)
{
    return LinkAfter(m_tail, MakeNode(data));
}

CNodeList::Position CNodeList::InsertAfter(Position position, void* data)
{
    if (!position)
        return AddHead(data);
    return LinkAfter(position, MakeNode(data));
}

CNodeList::Position CNodeList::InsertBefore(Position position, void* data)
{
    if (!position)
        return AddTail(data);
    return LinkAfter(position->previous, MakeNode(data));
}

int CNodeList::InsertListAfter(Position position, const CNodeList& other)
{
    if (&other == this)
        return 0;
    for (Node* source = other.m_head.get(); source; source = source->next) {
        position = InsertAfter(position, source->data);
        if (!position)
            return 0;
    }
    return 1;
}

int CNodeList::InsertListBefore(Position position, const CNodeList& other)
{
    if (&other == this)
        return 0;
    for (Node* source = other.m_head.get(); source; source = source->next) {
        // The position stays put: inserting a and b before X gives a X, then a b X.
        if (!InsertBefore(position, source->data))
            return 0;
    }
    return 1;
}

int CNodeList::AddListHead(const CNodeList& other)
{
    // Before the old head; on an empty list InsertBefore(null) appends.
    return InsertListBefore(m_head.get(), other);
}

int CNodeList::AddListTail(const CNodeList& other)
{
    return InsertListBefore(nullptr, other);
}

void* CNodeList::RemoveAt(Position position)
{
    if (!position)
        return nullptr;
    // Read first, because ReleaseNode clears or frees the node.
    void* data = position->data;
    ReleaseNode(DetachRun(position, position, 1));
    return data;
}

void* CNodeList::RemoveHead()
{
    return RemoveAt(m_head.get());
}

void* CNodeList::RemoveTail()
{
    return RemoveAt(m_tail);
}

CNodeList::Owned CNodeList::DetachRun(Node* first, Node* last, int runCount)
{
    Node* before = first->previous;
    // The slot is found while first still has its previous link, and is emptied into run before it
    // takes the rest of the chain; assigning to it earlier would free the run.
    Owned& slot = OwnerOf(first);
    Owned run = std::move(slot);
    slot = std::move(last->owned);
    if (before)
        before->next = slot.get();
    if (slot)
        slot->previous = before;
    else
        m_tail = before;
    m_count -= runCount;
    first->previous = nullptr;
    last->next = nullptr;
    return run;
}

void CNodeList::RelinkFromHead()
{
    Node* previous = nullptr;
    for (Node* node = m_head.get(); node; node = node->owned.get()) {
        node->previous = previous;
        node->next = node->owned.get();
        previous = node;
    }
    m_tail = previous;
}

// With A B C D, position C and other X Y, this list keeps A B and other becomes C D X Y.
void CNodeList::MoveTailTo(Position position, CNodeList& other)
{
    if (!position || &other == this)
        return;
    int runCount = 0;
    for (Node* node = position; node; node = node->next)
        ++runCount;
    // Taken before DetachRun, which moves m_tail to the node before the run.
    Node* last = m_tail;
    Owned run = DetachRun(position, last, runCount);
    last->owned = std::move(other.m_head);
    last->next = last->owned.get();
    if (last->next)
        last->next->previous = last;
    else
        other.m_tail = last;
    other.m_head = std::move(run);
    other.m_count += runCount;
}

void CNodeList::MoveHeadTo(Position position, CNodeList& other)
{
    if (!position || &other == this)
        return;
    int runCount = 0;
    for (Node* node = m_head.get(); node != position->next; node = node->next)
        ++runCount;
    Owned run = DetachRun(m_head.get(), position, runCount);
    Node* first = run.get();
    Node* joint = other.m_tail;
    (joint ? joint->owned : other.m_head) = std::move(run);
    first->previous = joint;
    if (joint)
        joint->next = first;
    other.m_tail = position;
    other.m_count += runCount;
}

// Turns the owning links around node by node; previous and next are stale until RelinkFromHead
// sets them. Positions held by the caller still name the same nodes.
void CNodeList::Reverse()
{
    Owned reversed;
    while (m_head) {
        Owned node = std::move(m_head);
        m_head = std::move(node->owned);
        node->owned = std::move(reversed);
        reversed = std::move(node);
    }
    m_head = std::move(reversed);
    RelinkFromHead();
}

CNodeList::Position CNodeList::Find(const void* data) const
{
    for (Node* node = m_head.get(); node; node = node->next) {
        if (node->data == data)
            return node;
    }
    return nullptr;
}

// The position moves on before the data is returned, so the caller may remove the node just read
// and continue.
void* CNodeList::GetNext(Position& position) const
{
    if (!position)
        return nullptr;
    void* data = position->data;
    position = position->next;
    return data;
}

// Each node gives up its successor before it is freed, so a long list costs no recursion.
// Positions into the list dangle afterwards.
void CNodeList::FreeAll()
{
    while (m_head)
        m_head = std::move(m_head->owned);
    m_tail = nullptr;
    m_count = 0;
}
