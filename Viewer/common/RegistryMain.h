#pragma once

#include "Platform/KeyStore.h"
#include "Viewer/common/RegistryValue.h"

#include <cstdint>
#include <string>

// The plain registry operations over the key store, whatever the settings
// mode. Each operation opens what it needs and keeps nothing open; results
// are 1 for success and 0 for failure, out arguments untouched on failure.
class CRegistryMain {
public:
    using Root = qarn::platform::Hive;

    enum WalkFlags { kWalkValues = 1, kWalkKeys = 2 };

    explicit CRegistryMain(Root root) : m_root(root) { }
    virtual ~CRegistryMain() = default;

    int ReadDwordValue(const std::string& keyPath, const std::string& name, uint32_t* number) const; // types 4, 5
    int ReadStringValue(const std::string& keyPath, const std::string& name, std::string* text) const; // 1, 2, 6
    int ReadValue(const std::string& keyPath, const std::string& name, CRegistryValue& value) const;

    int WriteDwordValue(const std::string& keyPath, const std::string& name, uint32_t number);
    int WriteStringValue(const std::string& keyPath, const std::string& name, const std::string& text);
    int WriteValue(const std::string& keyPath, const std::string& name, const CRegistryValue& value);

    // Non-zero when the key has at least one sub-key or value; the counts may be null.
    int GetKeyInfo(const std::string& keyPath, size_t* subKeys, size_t* values) const;
    int EnumKey(const std::string& keyPath, size_t index, std::string* name) const;
    // The value's data read as text (up to its first zero).
    int EnumValue(const std::string& keyPath, size_t index, std::string* name, std::string* data) const;

    // With a value name: deletes that value. Without (nullptr): deletes the
    // key with everything below it.
    int Delete(const std::string& keyPath, const char* valueName);

    // Visits the key (empty path: the root) with OnWalkValue for each value
    // (flags & kWalkValues) and OnWalkKey for each sub-key (flags &
    // kWalkKeys), then each sub-key in turn. 1 when the walk completes, 0 when
    // a callback returns 0 or the key cannot be read.
    int Walk(const std::string& keyPath, int flags);

    // Only the local machine's store can be reached: no name (or an empty
    // one) switches to `root` and gives 1; a named machine gives 0.
    int Connect(const char* machineName, Root root);

    Root GetRootKey() const { return m_root; }
    Root SetRootKey(Root root);

protected:
    virtual int OnWalkValue(const std::string& keyPath, const std::string& name, const CRegistryValue& value,
                            uint16_t depth);
    virtual int OnWalkKey(const std::string& name, uint16_t depth);

private:
    int VisitKey(const std::string& keyPath, int flags);

    Root m_root;
    uint16_t m_walkDepth = 0;
};
