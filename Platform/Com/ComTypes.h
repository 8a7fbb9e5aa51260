#pragma once
// The COM shapes our programs and plugins share: result codes, IUnknown,
// IDispatch, IClassFactory and the by-reference VARIANT. Interfaces are
// abstract classes without a virtual destructor (an object goes by Release),
// their methods in the slot order the servers expect.

#include "Platform/Guid.h"

#include <cstdint>

namespace qarn::com {

using platform::Guid;
using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

// Class contexts (only in-process servers exist here).
constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
constexpr uint32_t CLSCTX_INPROC_HANDLER = 0x2;
constexpr uint32_t CLSCTX_LOCAL_SERVER = 0x4;

inline constexpr Guid IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IUnknown {
public:
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// Slots 3-6. Nothing here uses late binding: servers answer E_NOTIMPL.
class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, uint32_t locale, void** info) = 0;
    virtual HRESULT GetIDsOfNames(const Guid& iid, const char16_t** names, uint32_t count, uint32_t locale,
                                  int32_t* ids) = 0;
    virtual HRESULT Invoke(int32_t id, const Guid& iid, uint32_t locale, uint16_t flags, void* params,
                           void* result, void* exception, uint32_t* argError) = 0;

protected:
    ~IDispatch() = default;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
    virtual HRESULT LockServer(int lock) = 0;

protected:
    ~IClassFactory() = default;
};

// VARIANT, 16 bytes as on 32-bit Windows plus the pointer width here: the
// type, three reserved words, the value.
constexpr uint16_t VT_DISPATCH = 9;
constexpr uint16_t VT_BYREF = 0x4000;

struct Variant {
    uint16_t vt = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint16_t reserved3 = 0;
    void* byref = nullptr;
};

// A block passed by reference, as VT_BYREF | VT_DISPATCH (0x4009): the
// callee reads the caller's block in place during the call.
inline Variant ByReference(void* block)
{
    return Variant{VT_BYREF | VT_DISPATCH, 0, 0, 0, block};
}

// The block of a by-reference variant, or null when the variant is not one.
template <typename Block>
Block* BlockOf(const Variant& v)
{
    return v.vt == (VT_BYREF | VT_DISPATCH) ? static_cast<Block*>(v.byref) : nullptr;
}

// What a server exports.
using DllGetClassObjectFn = HRESULT(const Guid* clsid, const Guid* iid, void** out);
using DllRegisterServerFn = HRESULT();

} // namespace qarn::com
