#include "Viewer/playback/NodeList.h"

#include <new>
#include <utility>

CNodeList::CNodeList(int poolCapacity)
    : m_poolCapacity(poolCapacity < 0 ? 0 : poolCapacity)
{
}

CNodeList::~CNodeList()
{
    FreeAll();
    while (m_firstSpare) {
        Node* next = m_firstSpare->next;
        delete m_firstSpare;
        m_firstSpare = next;
    }
}

CNodeList::Node* CNodeList::MakeNode(void* data)
{
    Node* node = m_firstSpare;
    if (node) {
        m_firstSpare = node->next;
        --m_spareCount;
    } else {
        node = new (std::nothrow) Node;
        if (!node)
            return nullptr;
    }
    node->previous = nullptr;
    node->next = nullptr;
    node->data = data;
    return node;
}

void CNodeList::ReleaseNode(Node* node)
{
    if (m_spareCount < m_poolCapacity) {
        node->previous = nullptr;
        node->data = nullptr;
        node->next = m_firstSpare;
        m_firstSpare = node;
        ++m_spareCount;
    } else {
        delete node;
    }
}

// Links `node` after `anchor`; a null anchor puts it at the head.
void CNodeList::LinkAfter(Node* anchor, Node* node)
{
    node->previous = anchor;
    node->next = anchor ? anchor->next : m_head;
    if (node->next)
        node->next->previous = node;
    else
        m_tail = node;
    if (anchor)
        anchor->next = node;
    else
        m_head = node;
    ++m_count;
}

CNodeList::Position CNodeList::AddHead(void* data)
{
    Node* node = MakeNode(data);
    if (node)
        LinkAfter(nullptr, node);
    return node;
}

CNodeList::Position CNodeList::AddTail(void* data)
{
    Node* node = MakeNode(data);
    if (node)
        LinkAfter(m_tail, node);
    return node;
}

CNodeList::Position CNodeList::InsertAfter(Position position, void* data)
{
    if (!position)
        return AddHead(data);
    Node* node = MakeNode(data);
    if (node)
        LinkAfter(position, node);
    return node;
}

CNodeList::Position CNodeList::InsertBefore(Position position, void* data)
{
    if (!position)
        return AddTail(data);
    Node* node = MakeNode(data);
    if (node)
        LinkAfter(position->previous, node);
    return node;
}

int CNodeList::InsertListAfter(Position position, const CNodeList& other)
{
    if (&other == this)
        return 0;
    for (Node* source = other.m_head; source; source = source->next) {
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
    for (Node* source = other.m_head; source; source = source->next) {
        if (!InsertBefore(position, source->data))
            return 0;
    }
    return 1;
}

int CNodeList::AddListHead(const CNodeList& other)
{
    // Before the old head; on an empty list InsertBefore(null) appends.
    return InsertListBefore(m_head, other);
}

int CNodeList::AddListTail(const CNodeList& other)
{
    return InsertListBefore(nullptr, other);
}

void* CNodeList::RemoveAt(Position position)
{
    if (!position)
        return nullptr;
    if (position->previous)
        position->previous->next = position->next;
    else
        m_head = position->next;
    if (position->next)
        position->next->previous = position->previous;
    else
        m_tail = position->previous;
    --m_count;
    void* data = position->data;
    ReleaseNode(position);
    return data;
}

void* CNodeList::RemoveHead()
{
    return RemoveAt(m_head);
}

void* CNodeList::RemoveTail()
{
    return RemoveAt(m_tail);
}

void CNodeList::DetachRun(Node* first, Node* last, int runCount)
{
    if (first->previous)
        first->previous->next = last->next;
    else
        m_head = last->next;
    if (last->next)
        last->next->previous = first->previous;
    else
        m_tail = first->previous;
    m_count -= runCount;
    first->previous = nullptr;
    last->next = nullptr;
}

void CNodeList::MoveTailTo(Position position, CNodeList& other)
{
    if (!position || &other == this)
        return;
    int runCount = 0;
    for (Node* node = position; node; node = node->next)
        ++runCount;
    Node* last = m_tail;
    DetachRun(position, last, runCount);
    last->next = other.m_head;
    if (other.m_head)
        other.m_head->previous = last;
    else
        other.m_tail = last;
    other.m_head = position;
    other.m_count += runCount;
}

void CNodeList::MoveHeadTo(Position position, CNodeList& other)
{
    if (!position || &other == this)
        return;
    int runCount = 0;
    for (Node* node = m_head; node != position->next; node = node->next)
        ++runCount;
    Node* first = m_head;
    DetachRun(first, position, runCount);
    first->previous = other.m_tail;
    if (other.m_tail)
        other.m_tail->next = first;
    else
        other.m_head = first;
    other.m_tail = position;
    other.m_count += runCount;
}

void CNodeList::Reverse()
{
    for (Node* node = m_head; node; node = node->previous)
        std::swap(node->previous, node->next);
    std::swap(m_head, m_tail);
}

CNodeList::Position CNodeList::Find(const void* data) const
{
    for (Node* node = m_head; node; node = node->next) {
        if (node->data == data)
            return node;
    }
    return nullptr;
}

void* CNodeList::GetNext(Position& position) const
{
    if (!position)
        return nullptr;
    void* data = position->data;
    position = position->next;
    return data;
}

void CNodeList::FreeAll()
{
    while (m_head) {
        Node* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
}
