// The server's C exports: the class factory of every class it serves.
#include "Outside/ComDecoders/CodecClasses.h"
#include "Outside/ComDecoders/NorvatDecoder.h"
#include "Platform/Com/ComObject.h"

#include <memory>
#include <new>

namespace {

using namespace qarn;

// Makes decoders of the class it was asked for.
class DecoderFactory final : public com::ComObject<com::IClassFactory, com::IID_IClassFactory> {
public:
    explicit DecoderFactory(const com::Guid& clsid) : m_clsid(clsid) {}

    com::HRESULT CreateInstance(com::IUnknown* outer, const com::Guid& iid, void** out) override
    {
        if (!out)
            return com::E_POINTER;
        *out = nullptr;
        // Aggregation would need the decoder to pass its IUnknown calls on to an outer object,
        // which NorvatDecoder does not do.
        if (outer)
            return com::CLASS_E_NOAGGREGATION;
        auto* decoder = new (std::nothrow) decoders::NorvatDecoder(m_clsid);
        if (!decoder)
            return com::E_FAIL;
        // A new decoder starts with one reference. A successful query makes it two and Release
        // brings it back to one, the caller's; after a failed query Release reaches zero and
        // deletes it.
        const com::HRESULT hr = decoder->QueryInterface(iid, out);
        decoder->Release(); // the query holds the only reference left, or none
        return hr;
    }
    com::HRESULT LockServer(int) override { return com::S_OK; }

private:
    com::Guid m_clsid;
};

} // namespace

// Gives out a factory tied to the requested class. *out is cleared before the class is looked up,
// so a refused class leaves a null pointer, not an old value.
extern "C" __attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const com::Guid* clsid,
                                                                                 const com::Guid* iid, void** out)
{
    try {
        if (!clsid || !iid || !out)
            return com::E_POINTER;
        *out = nullptr;
        if (!decoders::IsServedClass(*clsid))
            return com::CLASS_E_CLASSNOTAVAILABLE;
        auto* factory = new (std::nothrow) DecoderFactory(*clsid);
        if (!factory)
            return com::E_FAIL;
        const com::HRESULT hr = factory->QueryInterface(*iid, out);
        factory->Release();
        return hr;
    } catch (...) {
        // C++ exceptions must not cross this C boundary into the caller, so they become a failure
        // code.
        return com::E_FAIL;
    }
}
