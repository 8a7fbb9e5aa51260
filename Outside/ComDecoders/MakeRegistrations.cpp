// Writes the server's classes into a registrations file of the key store
// ("Classes.reg" in the program folder), naming the server by its Windows
// name. Run at build time.
#include "Outside/ComDecoders/CodecClasses.h"
#include "Platform/Com/ComActivator.h"
#include "Platform/KeyStore.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Classes.reg>\n", argv[0]);
        return 2;
    }
    qarn::platform::KeyStore store(qarn::platform::Hive::LocalMachine, argv[1]);
    for (const auto& clsid : qarn::decoders::ServedClasses()) {
        if (!qarn::decoders::IsRegisteredClass(clsid))
            continue;
        if (!qarn::com::RegisterServerClass(store, clsid, "NORVATCodecWrapper.dll")) {
            std::fprintf(stderr, "cannot register %s\n", clsid.ToString().c_str());
            return 1;
        }
    }
    return 0;
}
