#pragma once
// The machine keys that HKEY_LOCAL_MACHINE answers from /proc/cpuinfo:
// "HARDWARE\DESCRIPTION\System\CentralProcessor\<n>" and the keys above it.
// Not part of the public interface.

#include "Platform/KeyStore.h"

#include <string>
#include <utility>
#include <vector>

namespace qarn::platform::keystore {

// Synthetic view of one key: does it exist, its sub-keys and values.
struct Synthetic {
    bool exists = false;
    std::vector<std::string> subKeys;
    std::vector<std::pair<std::string, Value>> values;
};

// The synthetic key at `parts` of `hive` (none outside HKEY_LOCAL_MACHINE).
Synthetic SyntheticKey(Hive hive, const std::vector<std::string>& parts);

} // namespace qarn::platform::keystore
