/*
 * Gives the activator the machine key store, which must therefore stay declared before it, then
 * loads the image library.
 */
#include "Clarifex/ui/ProgramParts.h"

#include "Platform/Folders.h"

namespace qarn::clarifex {

ProgramParts::ProgramParts() : activator(machine, platform::ProgramFolder()), clock(platform::SystemClock())
{
    library.Load();
}

} // namespace qarn::clarifex
