/*
 * The constructor loads or builds each image into a unique_ptr member, then publishes the raw
 * pointers through the DisplayResources record, and the destructor sets those pointers back to
 * null. The record must therefore outlive this object. A null header or footer is a normal result
 * that readers of the record have to expect.
 */
#include "Viewer/state/qt/DisplayPictures.h"

#include "Platform/Volumes.h"

namespace {

constexpr unsigned kNoVideoBitmap = 132;
constexpr unsigned kLogoBitmap = 355;

// Null covers both a missing file and one for which LoadFromFile returns 0.
std::unique_ptr<CDibImage> LoadIfPresent(const DisplayPictureFiles& files, const std::string& relative)
{
    const std::string path = files.programFolder + "\\" + relative;
    if (!files.volumes.FileExists(path))
        return nullptr;
    auto picture = std::make_unique<CDibImage>();
    if (picture->LoadFromFile(path) == 0)
        return nullptr;
    return picture;
}

bool FitsTheDisplay(const CDibImage* picture)
{
    return picture && picture->Width() == 320 && picture->Height() == 240 && picture->BitsPerPixel() == 24;
}

} // namespace

DisplayPictures::DisplayPictures(DisplayResources& resources, const DisplayPictureFiles& files)
    : m_resources(resources)
{
    m_noVideo = LoadIfPresent(files, "Logo\\ChLogo.bmp");
    // A 640 x 480 ChLogo.bmp loads but fails here, and m_filesFound turns false as if it were
    // missing.
    if (!FitsTheDisplay(m_noVideo.get())) {
        m_noVideo = std::make_unique<CDibImage>(kNoVideoBitmap);
        m_filesFound = false;
    }
    m_header = LoadIfPresent(files, "Logo\\Header.bmp");
    m_footer = LoadIfPresent(files, "Logo\\Footer.bmp");
    m_filesFound = m_filesFound && m_header && m_footer;
    m_logo = std::make_unique<CDibImage>(kLogoBitmap);

    m_resources.noVideo = m_noVideo.get();
    m_resources.printHeader = m_header.get();
    m_resources.printFooter = m_footer.get();
    m_resources.printLogo = m_logo.get();
    m_resources.cursors = &m_cursors;
}

DisplayPictures::~DisplayPictures()
{
    // This body runs before the members are destroyed, so the record never holds a dangling
    // pointer.
    m_resources.noVideo = nullptr;
    m_resources.printHeader = nullptr;
    m_resources.printFooter = nullptr;
    m_resources.printLogo = nullptr;
    m_resources.cursors = nullptr;
}
