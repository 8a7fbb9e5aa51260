/*
 * Loads a skin's bitmaps through a path resolver and cuts pictures out of them by index. The order
 * of the names given to Load decides the index that GetSubImage needs.
 */
#include "Viewer/skin/qt/SkinSourceImages.h"

#include "Viewer/skin/model/SkinValues.h"
#include "Viewer/skin/qt/BitmapResources.h"

QImage LoadSkinBitmap(const std::string& windowsPath, const SkinPathResolver& resolve)
{
    const auto file = resolve(windowsPath);
    if (!file)
        return {};
    return LoadBitmapFile(QString::fromStdString(file->string()));
}

bool SkinSourceImages::Load(const std::string& folder, const std::vector<std::string>& names,
    const SkinPathResolver& resolve)
{
    m_images.clear();
    for (const std::string& name : names) {
        QImage image = LoadSkinBitmap(folder + name, resolve);
        // Images loaded before the failure stay in the list, so Count() can be above zero after
        // false.
        if (image.isNull())
            return false;
        m_images.push_back(std::move(image));
    }
    return true;
}

QImage SkinSourceImages::GetSubImage(int index, const SkinRect& cut) const
{
    index = std::max(index, 0);
    if (index >= Count())
        return {};
    const QImage& source = m_images[static_cast<size_t>(index)];
    const auto clipped = ClipSkinCut(cut, source.width(), source.height());
    if (!clipped)
        return {};
    // The copy has its own pixels, so a cut stays valid after Clear or another Load.
    return source.copy(clipped->left, clipped->top, clipped->Width(), clipped->Height());
}
