/*
 * Decides which drive letters a folder picker offers and which folders it lets the user confirm,
 * then runs the choice through a Prompter. BuildDriveList fills m_driveList, and Accepts, which
 * DoBrowse hands to the prompter as a callback, checks paths against that list, so the list has to
 * be built before browsing. The chosen folder ends up in m_strPath, the status text of the last
 * check in m_strStatus.
 */
#include "Viewer/export/DirDialog.h"

#include "Platform/Volumes.h"
#include "Viewer/export/RecorderProbe.h"

#include <cctype>

namespace qarn::exporting {

using platform::DriveType;

namespace {

bool ViewerTakes(int type, DriveType drive, bool recorderRunning)
{
    if (type == 0)
        return drive != DriveType::Fixed;
    return drive == DriveType::Removable || drive == DriveType::Remote || drive == DriveType::CdRom ||
           !recorderRunning;
}

bool VariantTakes(DirDialogProgram program, int filter, DriveType drive)
{
    const bool removableOrRemote = drive == DriveType::Removable || drive == DriveType::Remote;
    // Trovix's two lists never overlap. Clarifex's both hold removable and remote drives: with
    // filter 0 they come with the fixed disks, otherwise with everything that is not fixed, CD-ROM
    // included.
    if (program == DirDialogProgram::Trovix)
        return filter == 0 ? removableOrRemote : drive == DriveType::Fixed;
    return filter == 0 ? removableOrRemote || drive == DriveType::Fixed : drive != DriveType::Fixed;
}

bool SameRootStart(const std::string& a, const std::string& b)
{
    if (a.size() < 3 || b.size() < 3)
        return false;
    for (size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

CDirDialog::CDirDialog(DirDialogProgram program, int filter) : m_nFilter(filter), m_program(program) {}

void CDirDialog::BuildDriveList(int type)
{
    // The recorder matters only to the Viewer with type 1, so the && spares the probe in all other
    // cases.
    const bool recorder = m_program == DirDialogProgram::Viewer && type == 1 && IsRecorderRunningNow();
    BuildDriveList(type, platform::Volumes::Instance(), recorder);
}

void CDirDialog::BuildDriveList(int type, const platform::Volumes& volumes, bool recorderRunning)
{
    m_driveList.clear();
    const uint32_t drives = volumes.LogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 is A:, so a mask of 0b1100 leaves C and D.
        if (!(drives & (1u << i)))
            continue;
        const char letter = static_cast<char>('A' + i);
        const DriveType drive = volumes.GetDriveType(std::string(1, letter) + ":\\");
        bool take = false;
        if (m_program == DirDialogProgram::Viewer) {
            if (i < 2 && !m_bFloppies)
                continue;
            take = ViewerTakes(type, drive, recorderRunning);
        } else {
            take = VariantTakes(m_program, m_nFilter, drive);
        }
        if (take)
            m_driveList += letter;
    }
}

bool CDirDialog::IsListed(char letter) const
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return m_driveList.find(upper) != std::string::npos;
}

bool CDirDialog::Accepts(const std::string& path)
{
    std::string status;
    // SelChanged runs before the path is looked at, so the status text of an override is kept even
    // when the path is empty or refused.
    const bool selOk = SelChanged(path, status);
    m_strStatus = status;
    if (!selOk || path.empty())
        return false;
    const bool network = path[0] == '\\';
    const bool listedRoot = path.size() >= 3 && path[1] == ':' && path[2] == '\\' && IsListed(path[0]);
    // Trovix and Clarifex refuse even a network path while their drive list is empty, and do not
    // read m_acceptedRoots.
    if (m_program != DirDialogProgram::Viewer)
        return !m_driveList.empty() && (listedRoot || network);
    if (listedRoot || network)
        return true;
    // Only the first three characters count: the root "F:\" lets "f:\Out" pass. A root shorter
    // than that matches nothing.
    for (const std::string& root : m_acceptedRoots) {
        if (SameRootStart(path, root))
            return true;
    }
    return false;
}

bool CDirDialog::SelChanged(const std::string& path, std::string& status)
{
    (void)path;
    status.clear();
    return true;
}

int CDirDialog::DoBrowse(platform::Prompter& prompter)
{
    std::string start = m_strStartFolder;
    if (!start.empty() && start.back() == '\\')
        start.pop_back();
    if (!m_strRoot.empty() && !platform::Volumes::Instance().FolderExists(m_strRoot))
        return 0;
    platform::FolderRequest request;
    request.caption = m_strCaption;
    request.prompt = m_strPrompt.empty() ? "Open" : m_strPrompt;
    request.startFolder = start;
    // The callback holds this object, so the picker must live until ChooseFolder is done with the
    // request.
    request.accepts = [this](const std::string& path) { return Accepts(path); };
    const auto chosen = prompter.ChooseFolder(request);
    if (!chosen || chosen->empty())
        return 0;
    m_strPath = *chosen;
    return 1;
}

} // namespace qarn::exporting
