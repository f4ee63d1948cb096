// A stand-in for the host's objects behind one host unknown: controller, transport (each in two
// versions), automation delegate, component factory and host services. Each object is a
// hand-made table of entries, built from the host's slot numbers and not from the interface
// headers, and every entry logs its slot and arguments. So a test proves which host slot a
// wrapper reaches even if a header's declarations were reordered.
#pragma once

#include "aax_support/acf/IACFUnknown.h"

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

struct HostCall
{
    std::string object;
    int slot = 0;
    std::string arguments;

    bool operator==(const HostCall& other) const
    {
        return object == other.object && slot == other.slot && arguments == other.arguments;
    }
    friend std::ostream& operator<<(std::ostream& out, const HostCall& call)
    {
        return out << call.object << "[" << call.slot << "](" << call.arguments << ")";
    }
};

// Texts are shown as text, other pointers as addresses, numbers in full precision.
inline void describeArgument(std::ostringstream& out, const char* text)
{
    if (text == nullptr)
    {
        out << "null";
    }
    else
    {
        out << '"' << text << '"';
    }
}
template <typename T> void describeArgument(std::ostringstream& out, T value)
{
    if constexpr (std::is_pointer_v<T>)
    {
        if (value == nullptr)
        {
            out << "null";
        }
        else
        {
            out << "@" << reinterpret_cast<std::uintptr_t>(value);
        }
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        out << (value ? "true" : "false");
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        out << static_cast<double>(value);
    }
    else
    {
        out << static_cast<long long>(value);
    }
}
template <typename... Args> std::string describeArguments(Args... args)
{
    std::ostringstream out;
    out.precision(17);
    const char* separator = "";
    ((out << separator, describeArgument(out, args), separator = ", "), ...);
    return out.str();
}

class FakeAcfHost;

// A host object as the plug-in sees it: a table pointer first, then the stand-in's bookkeeping.
struct FakeHostObject
{
    using Entry = void (*)();

    struct Answer
    {
        acfIID iid;
        FakeHostObject* object; // null: the query reports success without a pointer
    };
    struct Component
    {
        acfCLSID clsid;
        acfIID iid;
        FakeHostObject* object;
    };

    const Entry* table = nullptr;
    FakeAcfHost* host = nullptr;
    std::string name;
    int references = 0;
    // Operations from slot 3 on answer resultBase + slot, or 0 while resultBase is 0.
    acfRESULT resultBase = 0;
    std::vector<Answer> answers;       // what QueryInterface hands out
    std::vector<Component> components; // what CreateComponent makes (the factory)

    template <class Interface> Interface* as() { return reinterpret_cast<Interface*>(this); }
    void answer(const acfIID& iid, FakeHostObject* object) { answers.push_back({iid, object}); }
    void withdraw(const acfIID& iid);
};

class FakeAcfHost
{
public:
    FakeAcfHost();
    FakeAcfHost(const FakeAcfHost&) = delete;
    FakeAcfHost& operator=(const FakeAcfHost&) = delete;

    IACFUnknown* Unknown() { return unknown.as<IACFUnknown>(); }
    // The calls of one object from slot 3 on, in order.
    std::vector<HostCall> operations(const std::string& object) const;
    std::vector<HostCall> operations() const;
    // The names of the objects released, in order.
    std::vector<std::string> releases() const;
    // Every object has given back every reference it handed out.
    bool allReleased() const;

    // Answers the controller, transport and automation-delegate IDs and the component factory.
    FakeHostObject unknown;
    FakeHostObject controller;
    FakeHostObject controllerV2;
    FakeHostObject transport;
    FakeHostObject transportV2;
    FakeHostObject automation;
    // Makes the host services (only those).
    FakeHostObject factory;
    FakeHostObject hostServices;

    std::vector<HostCall> calls;
    // The payload of each PostPacket, in order.
    std::vector<std::vector<unsigned char>> packets;
};
