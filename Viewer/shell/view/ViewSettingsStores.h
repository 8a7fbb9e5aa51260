#pragma once

// Reads the viewer's start-up settings from where they are kept: the
// application profile (the key store's user key of the viewer's options),
// the factory and user settings through CRegistry, "OEM Info" and the
// processor clock through CRegistryMain, and "Viewer.ini".

#include "Platform/KeyStore.h"
#include "Viewer/shell/view/ViewSettings.h"

#include <filesystem>

namespace qarn::view {

// The application profile's key in the current user's store.
inline constexpr const char* kOptionsKey = "Software\\QarnTech\\QarnViewer\\Options";

struct ViewerSettingStores {
    // The current user's key store (the application profile).
    const qarn::platform::KeyStore& profile;
    // "Viewer.ini" as FindAppFile found it; empty when there is none.
    std::filesystem::path viewerIni;
    bool recorderRunning = false;
};

StoredViewerSettings ReadStoredViewerSettings(const ViewerSettingStores& stores);

// Saves the screen mode to the application profile when the view goes.
bool SaveScreenMode(qarn::platform::KeyStore& profile, int screenMode);

} // namespace qarn::view
