/*
 * Logs an unset layout reference once per component and field. ReportMissing looks the pair up in
 * a map shared by all calls and builds the message only when the pair is new or its entry belongs
 * to a dead component.
 */
#include "engine/core/LayoutLink.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Keyed by address and field; the token tells a component apart from a later one at its address.
using Reported = std::map<std::pair<const Component*, std::string>, std::weak_ptr<void>>;

Reported& TheReported() {
    static Reported reported;
    // A static initialiser runs once, so the reset hook is registered once, however often this is
    // called.
    static bool registered = ProcessState::OnReset([] { reported.clear(); });
    static_cast<void>(registered);
    return reported;
}

std::string ClassName(const Component* component) {
    const char* mangled = typeid(*component).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it is released with free; on failure the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

}  // namespace

void LayoutLink::ReportMissing(const Component* component, const char* field) {
    auto [it, inserted] = TheReported().try_emplace({component, field}, component->lifetimeToken());
    if (!inserted) {
        // An expired token means a new component reuses the address, so it gets its own report.
        if (!it->second.expired()) return;
        it->second = component->lifetimeToken();
    }
    const GameObject* object = component->gameObject();
    Log::Error("Layout: " + ClassName(component) + "." + field + " is not set (object \"" +
               (object ? object->name() : std::string()) + "\")");
}

}  // namespace engine
