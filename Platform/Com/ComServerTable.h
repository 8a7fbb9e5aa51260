#pragma once
// Creating an object by class with the fallback the programs ship with: when
// no registration knows the class, a fixed table names the server file that
// installations put beside the programs; the file is found by the program's
// own companion-file search, loaded, and asked for its class factory.
//
// The program-file search is passed in as a function, so that the export
// engine and the motion-search program, which cannot link the viewer's
// shell, use the same activation.

#include "Platform/Com/ComActivator.h"
#include "Platform/Com/ComTypes.h"
#include "Platform/Modules.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qarn::com {

// One row of the server table: the class and its server's file name.
struct ComServerRow {
    Guid clsid;
    const char* file;
};

// The thirteen rows, searched from the first: the first matching row wins.
const std::array<ComServerRow, 13>& ComServerTable();

// The file name of the first row of the class, copied into `name` (up to 259
// characters); false (and `name` untouched) when no row has the class.
bool LookupComServer(const Guid& clsid, std::string* name);

// The host path of a program file found by its Windows name ("Orrindel.dll"),
// or empty when none exists where programs look for their code.
using FindProgramCode = std::function<std::filesystem::path(std::string_view name)>;

// What the fallback leaves loaded: the server module and its class factory.
// Both stay until ReleaseComServer, after the object made through them is
// released.
struct ComServerHold {
    std::optional<platform::Module> module;
    IClassFactory* factory = nullptr;
};

// 0 with the interface in `out` on success. First through the activator
// (in-process classes, the key store, the shipped registrations); on
// success `hold` is not touched. Otherwise through the table: 1 when no row
// names the class, `find` finds no file, it does not load, or it has no
// DllGetClassObject; else the result of DllGetClassObject (when it fails) or
// of the factory's CreateInstance. A module loaded before a later step
// failed is kept in `hold`. The activator keeps the servers it loaded, so it
// must outlive the objects made through it, as `hold` must.
HRESULT CreateComObject(ComActivator& activator, const Guid& clsid, IUnknown* outer, const Guid& iid, void** out,
                        ComServerHold* hold, const FindProgramCode& find);

// Releases the factory and unloads the module the fallback kept.
void ReleaseComServer(ComServerHold& hold);

} // namespace qarn::com
