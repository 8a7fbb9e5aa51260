#pragma once
// The skin file read into records: one array per kind of element, plus the
// three tables of its Initialize element (source-image names, strings,
// colours). It makes no windows and loads no pictures; the layout does.

#include "Viewer/skin/model/Markup.h"
#include "Viewer/skin/model/SkinRecords.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CSkinManager {
public:
    // Reads and parses the whole file. The dialog name selects the one
    // Dialog element whose contents later reads see (empty: none); a limit
    // below 0 lets every container with that limit attribute through.
    // False with "File Open Error" or the parser's text in `error`.
    bool Load(std::string& error, const std::filesystem::path& file, std::string_view dialog, int channelLimit,
        int sensorLimit, int relayLimit);
    // The same over text already in memory: UTF-8, or else the ANSI code page.
    bool LoadText(std::string& error, std::string_view bytes, std::string_view dialog, int channelLimit,
        int sensorLimit, int relayLimit);

    // Reads every element of `kind` ("Dialog", "image", "button", "Slider",
    // "TextOut", "Rect", "Indicator", "Title", "main_title", "VindexSearch",
    // "MenuGroup", "SubMenu"; letter case ignored) into its array and returns
    // how many. 0 leaves the array as it was.
    int GetElements(std::string_view kind);
    const SkinRecords& Records() const { return m_records; }
    void FreeElements() { m_records = {}; }

    // Rebuilds the three tables from the Initialize elements; returns how
    // many there were (0 changes nothing).
    int ReadInitialize();
    const std::vector<std::string>& GetSourceImageFiles() const { return m_sourceImages; }
    // Keys and names compare with letter case; the first match wins; a miss
    // leaves `out` alone.
    bool FindString(std::string_view key, std::string& out) const;
    bool FindColor(std::string_view name, SkinColor& out) const;

    // The walk every read shares, exposed for the record readers: `visit`
    // sees each element and returns true when it took it (taken elements are
    // not entered).
    void Walk(const std::function<bool(CMarkup&)>& visit);
    // The name of the innermost typed container the walk is inside.
    std::string CurrentContainerName() const;

private:
    struct Container {
        std::string name;
        int depth;
    };
    bool MayEnter() const;

    CMarkup m_markup;
    std::string m_dialog;
    int m_limits[3] = { -1, -1, -1 };
    std::vector<Container> m_containers;
    std::vector<std::string> m_sourceImages;
    std::vector<std::pair<std::string, std::string>> m_strings;
    std::vector<std::pair<std::string, SkinColor>> m_colors;
    SkinRecords m_records;
};
