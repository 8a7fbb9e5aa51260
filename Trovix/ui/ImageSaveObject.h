#pragma once
// Saving the shown picture through the outside image-save object: created
// by its class for one save, given the bottom-up picture, the path (the
// object writes BMP or JPEG by the extension) and the quality 95.

#include "Trovix/ui/VideoWnd.h"

#include <functional>
#include <string>

namespace qarn::com {
class ComActivator;
}

namespace qarn::trovix {

// What the object could not do is said through `tell` ("Image Save COM
// object creation failure !" when it cannot be made). The result: true when
// saved; when the object's save fails, `resultOnSaveError`.
bool SaveThroughImageObject(com::ComActivator& activator, const HeldPicture& picture, const std::string& path,
    const std::function<void(const std::string&)>& tell, bool resultOnSaveError = false);

} // namespace qarn::trovix
