#pragma once
// The source images of a skin and the pictures cut from them.

#include "Viewer/skin/model/SkinRecords.h"

#include <QImage>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Turns a path of the skin's (Windows form) into a file of this host.
using SkinPathResolver = std::function<std::optional<std::filesystem::path>(const std::string& windowsPath)>;

class SkinSourceImages {
public:
    // Loads folder + name for each name as a bitmap; false at the first that
    // does not load. No names: true.
    bool Load(const std::string& folder, const std::vector<std::string>& names, const SkinPathResolver& resolve);
    void Clear() { m_images.clear(); }
    int Count() const { return static_cast<int>(m_images.size()); }

    // The part of source image `index` (a negative one counts as 0) inside
    // `cut`, clipped to the image; null for an index past the last, or when
    // nothing of the cut lies inside.
    QImage GetSubImage(int index, const SkinRect& cut) const;

private:
    std::vector<QImage> m_images;
};

// A ".bmp" of the skin by its Windows path; null when it does not load.
QImage LoadSkinBitmap(const std::string& windowsPath, const SkinPathResolver& resolve);
