/*
 * Starts a disc-burning engine, finds a drive among its burners and asks how much room the medium
 * has. SetupBurnEngine runs the engine's calls in the order they depend on each other and stores
 * the answers as raw records in a CBackupBaseclass, from which BurnerRoots, PickBurner and
 * QueryMediaKb read. A set-up that fails midway can leave the engine started, so
 * ShutdownBurnEngine belongs after every attempt, whatever its result. CheckDiscMedia shows the
 * full sequence with a temporary object.
 */
#include "Viewer/export/BackupBaseclass.h"

#include "Platform/Prompter.h"
#include "Platform/Volumes.h"
#include "Viewer/export/BurnEngineDll.h"
#include "Viewer/export/BurnResultText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qarn::exporting {

using namespace burn;

namespace {

int32_t ReadInt32(const uint8_t* at)
{
    int32_t value = 0;
    // The records are plain bytes with no promise of alignment, so the value is copied out and not
    // read through a cast pointer.
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::vector<std::string> CBackupBaseclass::BurnerRoots() const
{
    std::vector<std::string> roots;
    // Steps through whole records and ignores an incomplete one at the end.
    for (size_t at = 0; at + kBurnerInfoSize <= m_pBurnerInfo.size(); at += kBurnerInfoSize) {
        const char* text = reinterpret_cast<const char*>(m_pBurnerInfo.data() + at + kBurnerRootOffset);
        // The length stops at the end of the record, so a root without a terminator cannot run
        // into the next burner's data.
        roots.emplace_back(text, strnlen(text, kBurnerInfoSize - kBurnerRootOffset));
    }
    return roots;
}

// With two entries a disc check takes the first if it is 0, else the second, and burning does the
// reverse: for 0 and 2 the check gets 0 and burning gets 2, for 3 and 0 again 0 and 3. With more
// than two, a check gets 0 and burning the first.
int32_t ChooseBurnApi(const std::vector<uint8_t>& apiInfo, int32_t count, bool discCheck)
{
    if (count < 1 || apiInfo.size() < kApiInfoSize)
        return 0;
    const int32_t first = ReadInt32(apiInfo.data());
    if (count == 2 && apiInfo.size() >= 2 * kApiInfoSize) {
        const int32_t second = ReadInt32(apiInfo.data() + kApiInfoSize);
        if (discCheck)
            return first != 0 ? second : first;
        return first == 0 ? second : first;
    }
    if (discCheck && count > 2)
        return 0;
    return first;
}

BurnerSetup SetupBurnEngine(CBackupBaseclass& base, platform::Prompter& prompter, const BurnerSetupRules& rules)
{
    CBurnEngineDll* dll = base.m_pBurnDll;
    if (!dll || !dll->BindFunctions()) {
        prompter.MessageBox("Initializing NorVatBurn.dll functions failed", "", platform::MB_OK);
        return BurnerSetup::Failed;
    }
    dll->StartBurnEngine(&base.m_hBurnEngine);
    int32_t apis = 0;
    const BurnResult apiCount = dll->GetNumberOfInstalledBurnAPI(base.m_hBurnEngine, &apis);
    if (apiCount != kBurnSuccess) {
        if (rules.showApiCountFailure)
            prompter.MessageBox(BurnResultText(apiCount), "", platform::MB_OK);
        // Only this failure stops the engine on the spot; after the later ones the handle stays
        // set for ShutdownBurnEngine.
        dll->StopBurnEngine(base.m_hBurnEngine);
        base.m_hBurnEngine = 0;
        return BurnerSetup::Failed;
    }
    if (apis < 1) {
        prompter.MessageBox("No API supported", "", platform::MB_OK);
        return BurnerSetup::Failed;
    }
    // Sized from the count just reported, because the details call receives only a pointer and
    // cannot know the room.
    base.m_pApiInfo.assign(static_cast<size_t>(apis) * kApiInfoSize, 0);
    if (dll->GetBurnAPIDetails(base.m_hBurnEngine, base.m_pApiInfo.data()) != kBurnSuccess)
        return BurnerSetup::Failed;
    const int32_t api = ChooseBurnApi(base.m_pApiInfo, apis, rules.discCheck);
    base.m_pBurnStatus.assign(kBurnStatusSize, 0);
    base.m_pMediaInfo.assign(kMediaInfoSize, 0);
    if (!rules.discCheck)
        base.m_pFormatStatus.assign(kFormatStatusSize, 0);
    if (dll->InitBurnAPI(api, base.m_hBurnEngine, 0, 0, 0) != kBurnSuccess)
        return BurnerSetup::Failed;
    int32_t burners = 0;
    const BurnResult burnerCount = dll->GetNumberOfBurners(base.m_hBurnEngine, &burners);
    if (burnerCount != kBurnSuccess || burners < 1) {
        if (burnerCount == kBurnSuccess || burners < 1)
            prompter.MessageBox("No Drives/Burners found", "", platform::MB_OK);
        // Without records BurnerRoots returns an empty list, so nothing left from an earlier
        // set-up can be picked.
        base.m_pBurnerInfo.clear();
        return BurnerSetup::NoBurners;
    }
    base.m_pBurnerInfo.assign(static_cast<size_t>(burners) * kBurnerInfoSize, 0);
    if (dll->GetBurnerInformation(base.m_hBurnEngine, base.m_pBurnerInfo.data()) != kBurnSuccess) {
        base.m_pBurnerInfo.clear();
        return BurnerSetup::Failed;
    }
    return BurnerSetup::Ready;
}

// Compares without regard to case, so "d:\" finds "D:\". Gives 0 when nothing matches, which the
// caller cannot tell from a match on the first burner.
int32_t PickBurner(const CBackupBaseclass& base, const std::string& root, size_t burnersToLook)
{
    const std::vector<std::string> roots = base.BurnerRoots();
    const std::string wanted = Upper(root);
    for (size_t i = 0; i < roots.size() && i < burnersToLook; ++i) {
        if (Upper(roots[i]) == wanted)
            return static_cast<int32_t>(i);
    }
    return 0;
}

// On false kb is 0. On true 0 is still possible, for a medium without free space.
bool QueryMediaKb(CBackupBaseclass& base, int64_t& kb)
{
    kb = 0;
    // A library that is not bound or an engine that never started has no
    // medium to ask about.
    if (!base.m_pBurnDll || !base.m_pBurnDll->IsBound() || base.m_hBurnEngine == 0)
        return false;
    base.m_pMediaInfo.assign(kMediaInfoSize, 0);
    if (base.m_pBurnDll->GetMediaInformation(base.m_hBurnEngine, base.m_pMediaInfo.data()) != kBurnSuccess)
        return false;
    std::memcpy(&kb, base.m_pMediaInfo.data() + kMediaFreeOffset, sizeof kb);
    // A negative size from the engine counts as no room.
    kb = std::max<int64_t>(kb, 0);
    return true;
}

// Returns 0 for a full disc as well as for no usable one; mediaReady tells the two apart.
int64_t CheckDiscMedia(CBurnEngineDll& dll, platform::Prompter& prompter, const std::string& drive, bool& mediaReady)
{
    mediaReady = false;
    if (drive.empty())
        return 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    const std::string root = std::string(1, letter) + ":\\";
    // A and B are ruled out before the volume is queried, so the usual floppy letters are never
    // asked for their type.
    if (letter == 'A' || letter == 'B' ||
        platform::Volumes::Instance().GetDriveType(root) != platform::DriveType::CdRom)
        return 0;
    CBackupBaseclass check;
    check.m_pBurnDll = &dll;
    BurnerSetupRules rules;
    rules.discCheck = true;
    int64_t kb = 0;
    if (SetupBurnEngine(check, prompter, rules) == BurnerSetup::Ready) {
        dll.SetActiveBurner(check.m_hBurnEngine, PickBurner(check, root, check.BurnerRoots().size()));
        mediaReady = QueryMediaKb(check, kb);
    }
    // Runs even when the set-up failed, since the engine may have been started by then; with a
    // zero handle it does nothing.
    ShutdownBurnEngine(check);
    return mediaReady ? kb : 0;
}

void ShutdownBurnEngine(CBackupBaseclass& base)
{
    if (base.m_hBurnEngine == 0 || !base.m_pBurnDll)
        return;
    base.m_pBurnDll->UnInitBurnAPI(base.m_hBurnEngine);
    const BurnResult stopped = base.m_pBurnDll->StopBurnEngine(base.m_hBurnEngine);
    // Cleared even if stopping failed, so a second call returns at once.
    base.m_hBurnEngine = 0;
    // The record buffers are released only after the engine confirms that it has stopped.
    if (stopped == kBurnSuccess) {
        base.m_pApiInfo.clear();
        base.m_pBurnerInfo.clear();
        base.m_pMediaInfo.clear();
        base.m_pBurnProps.clear();
        base.m_pBurnFiles.clear();
        base.m_pBurnStatus.clear();
        base.m_pFormatStatus.clear();
    }
}

} // namespace qarn::exporting
