#pragma once
// The XML reader of the skin: a whole document parsed from memory, walked
// by a position (the current element among its siblings) and a child
// position under it. Tag names compare without letter case, attribute
// names with it. No DOCTYPE is accepted and no entity beyond the five
// predefined ones and character references is known, so nothing outside
// the text is ever read.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CMarkup {
public:
    CMarkup();
    ~CMarkup();
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    // Parses UTF-8 text. On failure the document is empty and GetError()
    // says why.
    bool SetDoc(std::string_view utf8);
    const std::string& GetError() const { return m_error; }

    // Back to before the root element.
    void ResetPos();
    // The next sibling element (the root when before it), by tag name when
    // one is given.
    bool FindElem(std::string_view name = {});
    // A child element of the current one: by name searched from the first
    // child; without a name the child after the current child position.
    bool FindChildElem(std::string_view name = {});
    // Enters the current element (before its first child) / leaves to its
    // parent, which becomes the current element.
    bool IntoElem();
    bool OutOfElem();

    std::string GetTagName() const;
    std::string GetChildData() const;
    std::string GetAttrib(std::string_view name) const; // empty when absent
    bool HasChildElems() const;
    int GetDepth() const { return m_depth; } // 0 at the root element

    // The tags and texts of the children of the first child named `name`,
    // in document order.
    std::vector<std::pair<std::string, std::string>> ChildTable(std::string_view name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
    int m_depth = 0;
};
