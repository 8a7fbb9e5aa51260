// Adds a server's classes to a registrations file of the key store
// ("Classes.reg" in the program folder), keeping what other servers wrote
// there. Run at build time: register_com_classes <file> <server> <clsid>...
#include "Platform/Com/ComActivator.h"
#include "Platform/Guid.h"
#include "Platform/KeyStore.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <Classes.reg> <server> <clsid>...\n", argv[0]);
        return 2;
    }
    qarn::platform::KeyStore store(qarn::platform::Hive::LocalMachine, argv[1]);
    for (int i = 3; i < argc; ++i) {
        const auto clsid = qarn::platform::Guid::Parse(argv[i]);
        if (!clsid || !qarn::com::RegisterServerClass(store, *clsid, argv[2])) {
            std::fprintf(stderr, "cannot register %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
