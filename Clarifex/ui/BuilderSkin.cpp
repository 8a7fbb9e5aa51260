/*
 * Passes the windows' skin calls on to a CSkinBuilder and makes keyboards that use the same
 * builder. The builder is held by reference, so it must outlive this object and the keyboards made
 * here.
 */
#include "Clarifex/ui/BuilderSkin.h"

#include "Clarifex/skin/SkinBuilder.h"
#include "Clarifex/skin/SkinKeyInput.h"
#include "Platform/Folders.h"
#include "Platform/Volumes.h"

namespace qarn::clarifex {

SkinLayoutServices ProgramSkinServices()
{
    SkinLayoutServices services;
    services.programPath = platform::ProgramWindowsFolder() + "\\Clarifex.exe";
    services.resolve = [](const std::string& windowsPath) {
        return platform::Volumes::Instance().ResolvePath(windowsPath);
    };
    return services;
}

bool BuilderSkin::LoadSkin(QWidget* mainDialog, const std::string& file)
{
    // The builder answers with the number of skin dialogs, 0 on failure. The channel, sensor and
    // relay limits keep their default of -1.
    return m_builder.LoadSkin(mainDialog, file) > 0;
}

bool BuilderSkin::AttachDialog(const std::string& name, QWidget* window)
{
    return m_builder.AttachDialog(name, window);
}

void BuilderSkin::DetachDialog(QWidget* window)
{
    m_builder.DetachDialog(window);
}

bool BuilderSkin::GetText(QWidget* window, const std::string& key, std::string& text)
{
    return m_builder.GetText(window, key, text);
}

bool BuilderSkin::Paint(const QWidget* window, QPainter& painter)
{
    return m_builder.Paint(window, painter);
}

std::unique_ptr<CKeyInput> BuilderSkin::MakeKeyboard(QWidget* parent)
{
    // The -1 asks for password input; the keyboard attaches itself to the skin in its constructor.
    return std::make_unique<SkinKeyInput>(m_builder, parent, -1, m_lcid);
}

} // namespace qarn::clarifex
