#pragma once
// Reference counting and QueryInterface for one object that implements one
// interface (with IUnknown, and IDispatch when the interface derives from
// it), and a class factory for it. The object deletes itself at its last
// Release: that is the COM contract every caller of a server relies on.

#include "Platform/Com/ComTypes.h"

#include <atomic>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace qarn::com {

template <typename Interface, const Guid& Iid = Interface::kIid>
class ComObject : public Interface {
public:
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const bool dispatch = std::is_base_of_v<IDispatch, Interface> && iid == IID_IDispatch;
        if (iid != IID_IUnknown && iid != Iid && !dispatch)
            return E_NOINTERFACE;
        *out = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override
    {
        const uint32_t left = --m_refs;
        if (left == 0)
            delete this; // the COM edge: the last reference owns the object
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    std::atomic<uint32_t> m_refs{1};
};

// The class factory of Object (default-constructible, deriving from
// ComObject<Interface>). Aggregation is refused.
template <typename Object>
class ClassFactory final : public ComObject<IClassFactory, IID_IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        std::unique_ptr<Object> object(new (std::nothrow) Object());
        if (!object)
            return E_FAIL;
        const HRESULT hr = object->QueryInterface(iid, out);
        object.release()->Release(); // the query holds the only reference left, or none
        return hr;
    }
    HRESULT LockServer(int) override { return S_OK; }
};

// Answers DllGetClassObject for one class.
template <typename Object>
HRESULT GetClassObject(const Guid& requested, const Guid& served, const Guid& iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (requested != served)
        return CLASS_E_CLASSNOTAVAILABLE;
    std::unique_ptr<ClassFactory<Object>> factory(new (std::nothrow) ClassFactory<Object>());
    if (!factory)
        return E_FAIL;
    const HRESULT hr = factory->QueryInterface(iid, out);
    factory.release()->Release();
    return hr;
}

// Holds one reference; Release on destruction.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }
    ~ComPtr() { Reset(); }

    void Reset()
    {
        if (Interface* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    Interface* Get() const { return m_p; }
    Interface* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For out parameters: releases what is held first.
    void** Out()
    {
        Reset();
        return reinterpret_cast<void**>(&m_p);
    }

private:
    Interface* m_p = nullptr;
};

} // namespace qarn::com
