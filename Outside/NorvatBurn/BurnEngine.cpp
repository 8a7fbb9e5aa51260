/*
 * Runs a burner session per handle and keeps the table of those sessions. InitApi builds the
 * burner list, SetActive picks from it, and MediaInfo, Format and Burn fetch the chosen address
 * through ActiveAddress before they hand the work to QueryFreeBytes, BlankMedium or WriteImage.
 * Without a successful InitApi they return kBurnNotInitialized. Two atomic flags keep burns,
 * formats and media queries from overlapping on one engine.
 */
#include "Outside/NorvatBurn/BurnEngine.h"

#include "Platform/Volumes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qarn::burn {

namespace {

// Keeps the order of the drive table; the position in this list is the burner index that
// FillBurnerInfo reports and SetActive takes.
std::vector<Burner> FindBurners()
{
    std::vector<Burner> burners;
    for (const platform::Drive& drive : platform::Volumes::Instance().Drives()) {
        if (drive.type == platform::DriveType::CdRom && !drive.burner.empty())
            burners.push_back({std::string(1, drive.letter) + ":\\", drive.burner});
    }
    return burners;
}

// Looks for the terminator inside the field only, so a field filled to its last byte gives size
// bytes and does not run into the next field.
std::string FixedText(const uint8_t* bytes, size_t size)
{
    const void* end = std::memchr(bytes, 0, size);
    return std::string(reinterpret_cast<const char*>(bytes),
                       end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : size);
}

// "F:\qarntech\qarn\x.qsf" -> "qarntech/qarn/x.qsf": the path on the disc.
std::string DiscPath(const std::string& destination)
{
    // The length test keeps substr(3) in range: "F:\" gives an empty path, while "F:" is too short
    // and stays as it is.
    std::string rest = destination.size() >= 3 && destination[1] == ':' ? destination.substr(3) : destination;
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return rest;
}

void PutInt32(uint8_t* at, int32_t value) { std::memcpy(at, &value, 4); }

} // namespace

BurnResult BurnEngine::InitApi(int32_t apiId)
{
    if (apiId != kBurnApiId)
        return kBurnApiInitFailed;
    std::lock_guard lock(m_mutex);
    if (m_apiReady)
        return kBurnApiAlreadyInit;
    platform::Volumes::Instance().Reload();
    m_burners = FindBurners();
    // An index chosen before an earlier UnInitApi may lie beyond the new list, so the choice goes
    // back to the first burner.
    m_active = 0;
    m_apiReady = true;
    return kBurnSuccess;
}

BurnResult BurnEngine::UnInitApi()
{
    std::lock_guard lock(m_mutex);
    if (!m_apiReady)
        return kBurnNotInitialized;
    m_apiReady = false;
    m_burners.clear();
    return kBurnSuccess;
}

BurnResult BurnEngine::BurnerCount(int32_t& count) const
{
    std::lock_guard lock(m_mutex);
    if (!m_apiReady)
        return kBurnNotInitialized;
    count = static_cast<int32_t>(m_burners.size());
    return m_burners.empty() ? kBurnNoDrives : kBurnSuccess;
}

// The caller's buffer must hold BurnerCount records of kBurnerInfoSize bytes. Burner 1 starts at
// byte 796 with its index, and its root is at 796 + 268 = 1064; other bytes are left alone.
BurnResult BurnEngine::FillBurnerInfo(uint8_t* records) const
{
    std::lock_guard lock(m_mutex);
    if (!m_apiReady)
        return kBurnNotInitialized;
    for (size_t i = 0; i < m_burners.size(); ++i) {
        uint8_t* record = records + i * kBurnerInfoSize;
        PutInt32(record, static_cast<int32_t>(i));
        const std::string& root = m_burners[i].root;
        std::memcpy(record + kBurnerRootOffset, root.c_str(), root.size() + 1);
    }
    return kBurnSuccess;
}

BurnResult BurnEngine::SetActive(int32_t index)
{
    std::lock_guard lock(m_mutex);
    if (!m_apiReady)
        return kBurnNotInitialized;
    if (index < 0 || static_cast<size_t>(index) >= m_burners.size())
        return kBurnInvalidDrive;
    m_active = index;
    return kBurnSuccess;
}

// Copies the address out under the lock, so the drive work that follows does not depend on the
// list, which UnInitApi may clear meanwhile. The empty check is needed because m_active is 0 even
// with no burners.
BurnResult BurnEngine::ActiveAddress(std::string& address) const
{
    std::lock_guard lock(m_mutex);
    if (!m_apiReady)
        return kBurnNotInitialized;
    if (m_burners.empty())
        return kBurnNoDrives;
    address = m_burners[static_cast<size_t>(m_active)].address;
    return kBurnSuccess;
}

BurnResult BurnEngine::MediaInfo(uint8_t* record)
{
    std::string address;
    if (const BurnResult r = ActiveAddress(address); r != kBurnSuccess)
        return r;
    if (m_burning.load() || m_formatting.load())
        return kBurnWriteInProgress;
    int64_t freeBytes = 0;
    const BurnResult r = QueryFreeBytes(address, freeBytes);
    if (r != kBurnSuccess)
        return r;
    // Whole kilobytes, rounded down: 1,000,000 free bytes are stored as 976.
    const int64_t kb = freeBytes / 1024;
    std::memcpy(record + kMediaFreeOffset, &kb, sizeof kb);
    return kBurnSuccess;
}

BurnResult BurnEngine::Format()
{
    std::string address;
    if (const BurnResult r = ActiveAddress(address); r != kBurnSuccess)
        return r;
    // The exchange tests and claims the flag in one step, so one of two simultaneous formats is
    // turned away. Reset comes after the claim, or the refused call would wipe the running
    // format's progress.
    if (m_burning.load() || m_formatting.exchange(true))
        return kBurnWriteInProgress;
    m_format.Reset();
    const BurnResult r = BlankMedium(address, m_format);
    m_formatting.store(false);
    return r;
}

BurnResult BurnEngine::FormatPercent(uint8_t* record) const
{
    PutInt32(record, m_format.Percent());
    return kBurnSuccess;
}

BurnResult BurnEngine::SetProperties(const uint8_t* record)
{
    std::lock_guard lock(m_mutex);
    if (!m_apiReady)
        return kBurnNotInitialized;
    const std::string label = FixedText(record + kBurnLabelOffset, kBurnPropertiesSize - kBurnLabelOffset);
    m_label = label.empty() ? "Backup" : label.substr(0, 32);
    return kBurnSuccess;
}

BurnResult BurnEngine::Burn(const uint8_t* entries, int32_t count)
{
    std::string address;
    if (const BurnResult r = ActiveAddress(address); r != kBurnSuccess)
        return r;
    if (count <= 0)
        return kBurnNoItems;
    // The entries are decoded and resolved before m_burning is set, so one unresolved source
    // refuses the whole burn before WriteImage runs. Entry 2 starts at byte 2 x 528 = 1056, its
    // destination at 1316 and its folder flag at 1576.
    std::vector<ImageEntry> image;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = entries + static_cast<size_t>(i) * kBurnFileEntrySize;
        const std::string source = FixedText(entry, kBurnPathSize);
        const std::string destination = FixedText(entry + kBurnDestOffset, kBurnPathSize);
        const auto host = platform::Volumes::Instance().ResolvePath(source);
        if (!host)
            return kBurnStreamFailed;
        int32_t folder = 0;
        std::memcpy(&folder, entry + kBurnFolderFlag1Offset, 4);
        image.push_back({host->string(), DiscPath(destination), folder != 0});
    }
    if (m_formatting.load() || m_burning.load())
        return kBurnWriteInProgress;
    m_burn.Reset(); // before the burn is seen running, so an abort from then on stays
    if (m_burning.exchange(true))
        return kBurnWriteInProgress;
    std::string label;
    {
        std::lock_guard lock(m_mutex);
        label = m_label;
    }
    const BurnResult r = WriteImage(address, image, label, m_burn);
    m_burning.store(false);
    return r;
}

BurnResult BurnEngine::BurnPercent(uint8_t* record) const
{
    PutInt32(record, m_burn.Percent());
    return kBurnSuccess;
}

// Success means the request was recorded in m_burn; the call does not wait for the burn to end.
BurnResult BurnEngine::Abort()
{
    if (!m_burning.load())
        return kBurnNothingToAbort;
    m_burn.RequestAbort();
    return kBurnSuccess;
}

BurnResult BurnEngine::Eject()
{
    std::string address;
    return ActiveAddress(address);
}

int32_t EngineTable::Start()
{
    std::lock_guard lock(m_mutex);
    const int32_t handle = m_next++;
    m_engines.emplace_back(handle, std::make_shared<BurnEngine>());
    return handle;
}

std::shared_ptr<BurnEngine> EngineTable::Find(int32_t handle) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [h, engine] : m_engines) {
        // The caller gets a share in the engine, so one that Stop removes in the meantime lives
        // until the call using it returns.
        if (h == handle)
            return engine;
    }
    return nullptr;
}

bool EngineTable::Stop(int32_t handle)
{
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_engines.begin(), m_engines.end(), [&](const auto& e) { return e.first == handle; });
    if (it == m_engines.end())
        return false;
    m_engines.erase(it);
    return true;
}

} // namespace qarn::burn
