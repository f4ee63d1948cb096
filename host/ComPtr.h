// One counted reference to an object with AddRef and Release: the host's own objects and the
// plug-in's alike. Adopting takes over a reference the caller already owns; copying adds one.
#pragma once

#include <utility>

namespace aaxhost
{

template <typename T> class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(const ComPtr& other) : object(other.object) { addRef(); }
    ComPtr(ComPtr&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    template <typename U> ComPtr(const ComPtr<U>& other) : object(other.get()) { addRef(); }
    ~ComPtr() { reset(); }

    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(object, other.object);
        return *this;
    }

    // Takes over a reference that the caller owns (a creation or a successful query).
    static ComPtr adopt(T* pointer)
    {
        ComPtr result;
        result.object = pointer;
        return result;
    }
    // Adds a reference of its own.
    static ComPtr share(T* pointer)
    {
        ComPtr result;
        result.object = pointer;
        result.addRef();
        return result;
    }

    void reset()
    {
        if (T* old = std::exchange(object, nullptr))
            old->Release();
    }
    // Gives the reference back to the caller.
    T* detach() { return std::exchange(object, nullptr); }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

private:
    void addRef()
    {
        if (object != nullptr)
            object->AddRef();
    }

    T* object = nullptr;
};

} // namespace aaxhost
