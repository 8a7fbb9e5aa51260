/*
 * Gathers the raw start-up values from the registry, the application profile and the ini file into
 * one StoredViewerSettings. Values that cannot be read stay empty optionals, which leaves the
 * defaults to DecideViewerSettings. SaveScreenMode writes the entry that ProfileInt reads back at
 * the next start.
 */
#include "Viewer/shell/view/ViewSettingsStores.h"

#include "Platform/Profile.h"
#include "Viewer/common/Registry.h"

namespace qarn::view {
namespace {

constexpr const char* kFactoryKey = "Software\\QarnTech\\FactoryDefault";
constexpr const char* kRecorderKey = "Software\\QarnTech\\Qarn\\Recorder\\etc";
constexpr const char* kFilterKey = "Software\\QarnTech\\Qarn\\Filter";
constexpr const char* kProcessorKey = "Hardware\\Description\\System\\CentralProcessor\\0";
constexpr const char* kViewerSection = "QarnViewer";

// The settings store answers 0 characters for a missing and an empty text alike.
std::optional<std::string> StoreText(const CRegistry& store, const char* key, const char* name)
{
    std::string text;
    if (store.ReadString(key, name, &text) == 0) {
        return std::nullopt;
    }
    return text;
}

std::optional<uint32_t> StoreNumber(const CRegistry& store, const char* key, const char* name)
{
    uint32_t number = 0;
    // The call's result, not the number, decides what is missing, so a stored 0 can be passed on
    // as a value.
    if (store.ReadDword(key, name, &number) == 0) {
        return std::nullopt;
    }
    return number;
}

// Accepts an entry kept as a number or as text, the number first. Text "9" gives 9, and text
// without digits gives 0 rather than a missing value. A number above INT_MAX turns negative:
// 0xFFFFFFFF gives -1.
std::optional<int> ProfileInt(const qarn::platform::KeyStore& profile, const char* name)
{
    if (const auto number = profile.GetDword(kOptionsKey, name)) {
        return static_cast<int>(*number);
    }
    if (const auto text = profile.GetString(kOptionsKey, name)) {
        return LeadingDecimal(*text);
    }
    return std::nullopt;
}

std::optional<std::string> IniText(const std::filesystem::path& ini, const char* key, size_t capacity)
{
    // Without an ini file each of its values counts as missing, and no read is attempted.
    if (ini.empty()) {
        return std::nullopt;
    }
    return qarn::platform::profile::Read(ini, kViewerSection, key, capacity);
}

} // namespace

StoredViewerSettings ReadStoredViewerSettings(const ViewerSettingStores& stores)
{
    using Hive = qarn::platform::Hive;
    const CRegistry factory(Hive::LocalMachine);
    const CRegistry user(Hive::CurrentUser);
    const CRegistryMain machine(Hive::LocalMachine);

    StoredViewerSettings stored;
    stored.bufTime = ProfileInt(stores.profile, "BufTime");
    stored.screenMode = ProfileInt(stores.profile, "ScreenMode");
    stored.fontSize = ProfileInt(stores.profile, "FontSize");
    stored.encoderType = StoreNumber(user, kRecorderKey, "TypeofVEncoder");
    stored.checkChangeVolume = StoreText(user, kFilterKey, "CheckChangeVolume");
    stored.changeVolume = StoreText(user, kFilterKey, "ChangeVolume");
    stored.quantTable = StoreNumber(factory, kFactoryKey, "QuantTable");
    stored.oneChannelStyle = StoreText(factory, kFactoryKey, "ViewerOption1chStyle");
    // DecideViewerSettings looks at just the first character of this value and of "Tarvello", but
    // compares "Kelvane" as a whole, so that one needs room for its full text.
    stored.iniOneChannelStyle = IniText(stores.viewerIni, "ViewerOption1chStyle", 5);
    stored.tarvello = IniText(stores.viewerIni, "Tarvello", 2);
    stored.drawing = StoreText(factory, kFactoryKey, "ViewerOptionDrawing");
    stored.recorderRunning = stores.recorderRunning;
    uint32_t mhz = 0;
    // On failure the optional stays empty, and the clock is later reported as 0.
    if (machine.ReadDwordValue(kProcessorKey, "~MHz", &mhz)) {
        stored.processorMhz = mhz;
    }
    std::string oemInfo;
    // Success alone decides here, so an empty text that was read counts as present, unlike in
    // StoreText. Either way it does not match the "KV" prefix.
    if (machine.ReadStringValue(kFactoryKey, "OEM Info", &oemInfo)) {
        stored.oemInfo = oemInfo;
    }
    stored.kelvane = IniText(stores.viewerIni, "Kelvane", 101);
    return stored;
}

// Writes a number, which ProfileInt prefers to text under the same name. The result is that of the
// write, so the caller can tell when the mode was not saved.
bool SaveScreenMode(qarn::platform::KeyStore& profile, int screenMode)
{
    return profile.SetDword(kOptionsKey, "ScreenMode", static_cast<uint32_t>(screenMode));
}

} // namespace qarn::view
