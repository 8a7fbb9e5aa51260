#pragma once
// The key store's tree in memory and its text file form (see KeyStore.h for
// the format). Shared by the store's sources; not part of the public
// interface.

#include "Platform/KeyStore.h"
#include "Platform/Text.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qarn::platform::keystore {

// One key: its name as created, its values and its sub-keys in stored order;
// names match without regard to case.
struct Key {
    std::string name;
    std::vector<std::pair<std::string, Value>> values;
    std::vector<std::unique_ptr<Key>> children;

    Key* Child(std::string_view childName) const
    {
        for (const auto& c : children) {
            if (text::EqualsNoCase(c->name, childName)) {
                return c.get();
            }
        }
        return nullptr;
    }
    Key* AddChild(std::string_view childName)
    {
        if (Key* existing = Child(childName)) {
            return existing;
        }
        children.push_back(std::make_unique<Key>());
        children.back()->name = std::string(childName);
        return children.back().get();
    }
    Value* FindValue(std::string_view valueName)
    {
        for (auto& [n, v] : values) {
            if (text::EqualsNoCase(n, valueName)) {
                return &v;
            }
        }
        return nullptr;
    }
};

// Splits a key path; empty components (doubled, leading or trailing
// backslashes) are dropped. Empty optional for names the file cannot hold.
std::optional<std::vector<std::string>> SplitPath(std::string_view path);

// The key at `parts` below `root`, made on the way when `create`; null when
// it does not exist.
Key* Walk(Key& root, const std::vector<std::string>& parts, bool create);

// The types whose value is text: string, expand string, link.
bool IsTextType(ValueType type);

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
const char* HiveName(Hive hive);

// The tree of a store file's text; lines that do not parse are skipped.
std::unique_ptr<Key> ParseStore(std::string_view content);
// The text of a tree, with its header comment.
std::string SerializeStore(const Key& root, Hive hive);
// The tree of a store file; an empty tree when it cannot be read.
std::unique_ptr<Key> LoadStore(const std::filesystem::path& file);

} // namespace qarn::platform::keystore
