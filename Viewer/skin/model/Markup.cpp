/*
 * Walks an XML document with a cursor on top of pugixml. The cursor has three parts: the parent
 * whose children are walked, the current element and a child position under it. SetDoc loads a
 * text and resets the cursor, FindElem steps along the siblings, and IntoElem and OutOfElem change
 * the level.
 */
#include "Viewer/skin/model/Markup.h"

#include "Platform/Text.h"

#include <pugixml.hpp>

namespace {

using qarn::platform::text::EqualsNoCase;

bool Matches(const pugi::xml_node& node, std::string_view name)
{
    // An empty name matches any element; text, comments and other nodes never match.
    return node.type() == pugi::node_element && (name.empty() || EqualsNoCase(node.name(), name));
}

pugi::xml_node NextElement(pugi::xml_node node, std::string_view name)
{
    // The given node itself is tested first, so callers pass the next sibling to move on.
    while (node && !Matches(node, name))
        node = node.next_sibling();
    return node;
}

} // namespace

struct CMarkup::Impl {
    // The three nodes below are handles into this document and go stale when it is reloaded or
    // reset.
    pugi::xml_document document;
    pugi::xml_node parent; // the element whose children are walked (the document at the top)
    pugi::xml_node current; // none: before the first
    pugi::xml_node child; // the child position under `current`
};

CMarkup::CMarkup() : m_impl(std::make_unique<Impl>())
{
    // Without this the parent would be a null node and FindElem would find nothing.
    ResetPos();
}

CMarkup::~CMarkup() = default;

bool CMarkup::SetDoc(std::string_view utf8)
{
    m_error.clear();
    auto& document = m_impl->document;
    // parse_default drops a document type declaration; parse_doctype keeps it as a node for the
    // loop below to find.
    const unsigned options = pugi::parse_default | pugi::parse_doctype;
    const pugi::xml_parse_result result = document.load_buffer(utf8.data(), utf8.size(), options, pugi::encoding_utf8);
    if (!result) {
        m_error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    } else {
        for (const pugi::xml_node& node : document.children()) {
            if (node.type() == pugi::node_doctype)
                m_error = "Document type declarations are not accepted";
        }
    }
    // A failed parse can leave a partial tree, so it is discarded and the walk finds an empty
    // document.
    if (!m_error.empty())
        document.reset();
    ResetPos();
    return m_error.empty();
}

void CMarkup::ResetPos()
{
    m_impl->parent = m_impl->document;
    m_impl->current = {};
    m_impl->child = {};
    m_depth = 0;
}

bool CMarkup::FindElem(std::string_view name)
{
    // With no current element the search starts at the first child, so repeated calls visit the
    // siblings in order.
    const pugi::xml_node start = m_impl->current ? m_impl->current.next_sibling() : m_impl->parent.first_child();
    const pugi::xml_node found = NextElement(start, name);
    // A failed search leaves the cursor where it was.
    if (!found)
        return false;
    m_impl->current = found;
    m_impl->child = {};
    return true;
}

bool CMarkup::FindChildElem(std::string_view name)
{
    if (!m_impl->current)
        return false;
    // Just the unnamed search continues from the last child; a named one starts over, so asking
    // twice for one name gives the same child.
    const pugi::xml_node start = (name.empty() && m_impl->child) ? m_impl->child.next_sibling()
                                                                  : m_impl->current.first_child();
    const pugi::xml_node found = NextElement(start, name);
    if (!found)
        return false;
    m_impl->child = found;
    return true;
}

bool CMarkup::IntoElem()
{
    if (!m_impl->current)
        return false;
    m_impl->parent = m_impl->current;
    // Leaves the cursor before the first child, which the next FindElem then reaches.
    m_impl->current = {};
    m_impl->child = {};
    ++m_depth;
    return true;
}

bool CMarkup::OutOfElem()
{
    if (m_impl->parent == m_impl->document)
        return false;
    // The element just left becomes current, so the next FindElem goes on with its following
    // sibling.
    m_impl->current = m_impl->parent;
    m_impl->parent = m_impl->parent.parent();
    m_impl->child = {};
    --m_depth;
    return true;
}

std::string CMarkup::GetTagName() const
{
    // A null node has an empty name in pugixml, so no current element gives an empty string.
    return m_impl->current.name();
}

std::string CMarkup::GetChildData() const
{
    return m_impl->child.child_value();
}

std::string CMarkup::GetAttrib(std::string_view name) const
{
    for (const pugi::xml_attribute& attribute : m_impl->current.attributes()) {
        // Letter case counts here, unlike in element names. A missing attribute and an empty one
        // both give an empty string.
        if (name == attribute.name())
            return attribute.value();
    }
    return {};
}

bool CMarkup::HasChildElems() const
{
    return bool(NextElement(m_impl->current.first_child(), {}));
}

std::vector<std::pair<std::string, std::string>> CMarkup::ChildTable(std::string_view name) const
{
    std::vector<std::pair<std::string, std::string>> table;
    // Searches from the first child and leaves the child position alone. Without a match the
    // holder is null, its first child too, and the table stays empty.
    const pugi::xml_node holder = NextElement(m_impl->current.first_child(), name);
    for (pugi::xml_node entry = NextElement(holder.first_child(), {}); entry;
         entry = NextElement(entry.next_sibling(), {}))
        table.emplace_back(entry.name(), entry.child_value());
    return table;
}
