// The shown picture leaving the search engine: saved to a file the operator
// chooses, or printed with the recording's stamp.

#include "Trovix/engine/MsearchEngine.h"

#include "Platform/Volumes.h"
#include "Trovix/engine/PictureOutput.h"

namespace qarn::trovix {

// Hands out a copy made under m_factsLock, because the reader thread replaces m_facts while it
// parses a file's property record. The fields of one copy therefore belong to one recording.
CMsearchEngine::RecordingFacts CMsearchEngine::Facts() const
{
    std::lock_guard lock(m_factsLock);
    return m_facts;
}

std::string CMsearchEngine::CameraText() const
{
    return Facts().cameraText;
}

RecordingStamp CMsearchEngine::ShownStamp() const
{
    // The facts give just the date; the time of day is m_currentTime in ms.
    const RecordingFacts facts = Facts();
    return StampAt(facts.year, facts.month, facts.day, m_currentTime);
}

void CMsearchEngine::SaveImage()
{
    const RecordingFacts facts = Facts();
    // Until a file property record has been parsed there is no date or camera to name the picture
    // with.
    if (!facts.read)
        return;
    // The channel counts from 0, so channel 0 is written as camera 01.
    const std::string name = SaveImageName(ShownStamp(), facts.camera + 1);
    // A refused overwrite asks for a path again; cancelling or one attempt at saving ends the
    // loop.
    for (;;) {
        const std::optional<SaveImageChoice> choice = m_host.AskSaveImagePath(name);
        if (!choice)
            return;
        if (platform::Volumes::Instance().FileExists(choice->path)
            && !m_host.AskYesNo(choice->path + " Already exists, Do you want to Overwrite?")) {
            m_host.ShowMessage(SearchMessage::Fixed, "Please select a different path.");
            continue;
        }
        if (m_window.SaveImage(choice->path, choice->bitmap))
            m_host.ShowMessage(SearchMessage::Saved, "The recording screen is saved.");
        else
            m_host.ShowMessage(SearchMessage::SaveFailed, "Your task has been failed. Please try again.");
        return;
    }
}

void CMsearchEngine::Print()
{
    const RecordingFacts facts = Facts();
    if (!facts.read)
        return;
    // m_printUnchecked lets printing go ahead without asking the host for a default printer.
    if (!m_printUnchecked && !m_host.HasDefaultPrinter()) {
        m_host.ShowMessage(SearchMessage::NoPrinter,
            "No printer installed. Please add a printer using the \"Add printer\" in \"Option\".");
        return;
    }
    m_window.Print(ShownStamp(), facts.camera + 1, PrintTitle(facts.cameraText));
}

} // namespace qarn::trovix
