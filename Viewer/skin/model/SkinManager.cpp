/*
 * Loads one skin document and answers each read by walking its element tree again from the root.
 * Load or LoadText must come first, as it sets the dialog name and the three limits that decide
 * which containers Walk enters. Walk moves the one position in m_markup and keeps m_containers as
 * its stack, so a visitor may search children but must not move the current element or start a
 * second walk. Records and tables from an earlier document stay until the next read that finds
 * something.
 */
#include "Viewer/skin/model/SkinManager.h"

#include "Viewer/skin/model/SkinRecordReaders.h"
#include "Viewer/skin/model/SkinValues.h"

#include "Platform/Text.h"

#include <fstream>
#include <iterator>

namespace {

using qarn::platform::text::kAcp;

constexpr const char* kLimitAttributes[3] = { "limitchannel", "limitsensor", "limitrelay" };

} // namespace

bool CSkinManager::Load(std::string& error, const std::filesystem::path& file, std::string_view dialog,
    int channelLimit, int sensorLimit, int relayLimit)
{
    std::error_code ec;
    std::ifstream stream;
    // With the error_code a failed query gives false instead of an exception, and a directory is
    // turned away before the open.
    if (std::filesystem::is_regular_file(file, ec))
        stream.open(file, std::ios::binary);
    std::string bytes;
    if (stream)
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (!stream.is_open() || stream.bad()) {
        m_dialog = dialog;
        m_limits[0] = channelLimit, m_limits[1] = sensorLimit, m_limits[2] = relayLimit;
        error = "File Open Error";
        return false;
    }
    return LoadText(error, bytes, dialog, channelLimit, sensorLimit, relayLimit);
}

bool CSkinManager::LoadText(std::string& error, std::string_view bytes, std::string_view dialog,
    int channelLimit, int sensorLimit, int relayLimit)
{
    m_dialog = dialog;
    m_limits[0] = channelLimit, m_limits[1] = sensorLimit, m_limits[2] = relayLimit;
    error.clear();
    namespace text = qarn::platform::text;
    // The choice is made for the whole text: one invalid UTF-8 sequence sends all of it through
    // the ANSI conversion. Plain ASCII is valid UTF-8 and goes in unchanged.
    const bool parsed = text::IsValidUtf8(bytes) ? m_markup.SetDoc(bytes) : m_markup.SetDoc(text::ToUtf8(bytes, kAcp));
    if (!parsed)
        error = m_markup.GetError();
    return parsed;
}

bool CSkinManager::MayEnter() const
{
    for (int i = 0; i < 3; ++i) {
        const int value = ParseSkinInt(m_markup.GetAttrib(kLimitAttributes[i]));
        // With a limit of 16, an attribute of 8 bars the container, while 16 or 0 lets it through.
        if (m_limits[i] >= 0 && value != 0 && value != m_limits[i])
            return false;
    }
    return m_markup.GetAttrib("type") != "Dialog" || m_markup.GetAttrib("name") == m_dialog;
}

void CSkinManager::Walk(const std::function<bool(CMarkup&)>& visit)
{
    m_containers.clear();
    m_markup.ResetPos();
    if (!m_markup.FindElem())
        return;
    for (;;) {
        const bool taken = visit(m_markup);
        if (!taken && m_markup.HasChildElems() && MayEnter()) {
            // Pushed only after the visit, so an element being visited sees the container around
            // it and not itself.
            if (!m_markup.GetAttrib("type").empty())
                m_containers.push_back({ m_markup.GetAttrib("name"), m_markup.GetDepth() });
            m_markup.IntoElem();
            m_markup.FindElem();
            continue;
        }
        while (!m_markup.FindElem()) {
            if (m_markup.GetDepth() == 0)
                return;
            m_markup.OutOfElem();
            // A container at depth 1 is popped on the return to depth 1, but stays while an
            // untyped element at depth 2 is being left.
            if (!m_containers.empty() && m_containers.back().depth >= m_markup.GetDepth())
                m_containers.pop_back();
        }
    }
}

std::string CSkinManager::CurrentContainerName() const
{
    return m_containers.empty() ? std::string() : FixedSkinText(m_containers.back().name, kSkinNameWidth);
}

int CSkinManager::GetElements(std::string_view kind)
{
    return ReadSkinRecords(*this, kind, m_records);
}

int CSkinManager::ReadInitialize()
{
    const auto isInitialize = [](CMarkup& markup) {
        return markup.HasChildElems() && markup.GetAttrib("type") == "Initialize";
    };
    int count = 0;
    // This first pass only counts, so a document without a match leaves the old tables standing.
    Walk([&](CMarkup& markup) { return isInitialize(markup) && ++count > 0; });
    if (count == 0)
        return 0;
    m_sourceImages.clear();
    m_strings.clear();
    m_colors.clear();
    Walk([&](CMarkup& markup) {
        if (!isInitialize(markup))
            return false;
        // Numbering starts at 1 and ends at the first gap: with SourceImage1, 2 and 4 present,
        // only two names are added.
        for (int k = 1; markup.FindChildElem("SourceImage" + std::to_string(k)); ++k)
            m_sourceImages.push_back(markup.GetChildData());
        for (auto& [key, value] : markup.ChildTable("StringTable"))
            m_strings.emplace_back(std::move(key), std::move(value));
        for (auto& [name, value] : markup.ChildTable("ColorTable"))
            m_colors.emplace_back(std::move(name), ParseSkinColor(value));
        return true;
    });
    return count;
}

bool CSkinManager::FindString(std::string_view key, std::string& out) const
{
    for (const auto& [name, value] : m_strings) {
        if (name == key) {
            out = value;
            return true;
        }
    }
    return false;
}

bool CSkinManager::FindColor(std::string_view name, SkinColor& out) const
{
    for (const auto& [entry, value] : m_colors) {
        if (entry == name) {
            out = value;
            return true;
        }
    }
    return false;
}
