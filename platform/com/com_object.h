// The stand-in's COM objects: reference counting from one, freed when the last
// reference goes, and QueryInterface over the interfaces an object lists.
//
// An object belongs to the process that made it. On the device a process's
// objects live in its heap and go with it; here they share the host's heap, so
// whatever a process still holds when it ends (killed mid-capture, say) is
// freed once its threads have all left and its modules are unloaded. No
// object holds a reference to another, so the order they go in is free.
//
// Thread: any; the reference count is atomic. An object's other methods are
// called by one thread at a time, as its owner hands it around.
#pragma once

#include <imaging.h>

#include <atomic>

namespace platform::com {

// How many of the stand-in's objects exist now (made and not yet freed), so
// that tests can see the last Release free an object.
long liveObjects();

namespace detail {
// The part of every object that records who owns it.
class Owned {
public:
    Owned();
    virtual ~Owned();
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};
}  // namespace detail

template <typename Interface>
struct InterfaceId;
template <>
struct InterfaceId<IImagingFactory> {
    static const IID& get() { return IID_IImagingFactory; }
};
template <>
struct InterfaceId<IImage> {
    static const IID& get() { return IID_IImage; }
};
template <>
struct InterfaceId<IBitmapImage> {
    static const IID& get() { return IID_IBitmapImage; }
};
template <>
struct InterfaceId<IImageEncoder> {
    static const IID& get() { return IID_IImageEncoder; }
};
template <>
struct InterfaceId<IImageSink> {
    static const IID& get() { return IID_IImageSink; }
};

template <typename First, typename... Rest>
class ComObject : public First, public Rest..., private detail::Owned {
public:
    ComObject() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown)) *ppv = static_cast<IUnknown*>(static_cast<First*>(this));
        else *ppv = find<First, Rest...>(riid);
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

private:
    template <typename Interface, typename... More>
    void* find(REFIID riid) {
        if (IsEqualIID(riid, InterfaceId<Interface>::get())) return static_cast<Interface*>(this);
        if constexpr (sizeof...(More) > 0) return find<More...>(riid);
        return nullptr;
    }

    std::atomic<ULONG> refs_{1};
};

// Hands out a new object's interface riid and drops the maker's reference, so
// that an object without riid is freed at once.
template <typename Object>
HRESULT handOut(Object* object, REFIID riid, void** ppv) {
    HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

}  // namespace platform::com
