/*
 * Keeps one process-wide table from document names to component types, makes instances through a
 * type's factory and stores the operations that bindings call by name. The table holds plain
 * pointers to types that live elsewhere, so Find hands back the very object that was registered.
 * Operations are kept in the type itself and can be added whether or not it is in the table.
 */
#include "platform/scene/ComponentType.h"

#include <cassert>
#include <cstdlib>
#include <cxxabi.h>
#include <map>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"

namespace engine {

namespace {

// A function-local static, because registrars in other source files run during static
// initialisation, in no fixed order between files, and the first of them must already find a map.
// std::less<> lets find take a string_view directly.
std::map<std::string, ComponentType*, std::less<>>& Registry()
{
    static std::map<std::string, ComponentType*, std::less<>> registry;
    return registry;
}

} // namespace

// Null when there is no factory or when the factory gives null, as the one made by Of does for
// abstract classes and those without a default constructor.
std::unique_ptr<Component> ComponentType::Create() const
{
    std::unique_ptr<Component> component = factory ? factory() : nullptr;
    if (component) {
        component->type = this;
        // The steps left to Component cost nothing: such a component never joins their lists.
        component->stepsWanted = ownSteps;
    }
    return component;
}

void ComponentType::Register(ComponentType& type, std::string_view name)
{
    auto& registry = Registry();
    auto found = registry.find(name);
    assert((found == registry.end() || found->second == &type)
        && "Two component classes registered under one name; rename one of them.");
    if (found != registry.end() && found->second != &type) {
        Log::Error("scene: two component classes are registered as '{}'", name);
        return;
    }
    // Replaces the name that Of took from ShortName. Registering the same type twice under one
    // name changes nothing, since emplace leaves an existing entry alone.
    type.name = std::string(name);
    registry.emplace(std::string(name), &type);
}

const ComponentType* ComponentType::Find(std::string_view name)
{
    auto& registry = Registry();
    auto found = registry.find(name);
    return found == registry.end() ? nullptr : found->second;
}

// In name order, which is the map's order, not the order of registration.
std::vector<const ComponentType*> ComponentType::Registered()
{
    std::vector<const ComponentType*> all;
    for (auto& [name, type] : Registry())
        all.push_back(type);
    return all;
}

bool ComponentType::AddOperation(
    std::string_view operation, ComponentOperation::Takes takes, ComponentOperation::Invoker invoke)
{
    assert(!FindOperation(operation)
        && "An operation is registered twice on one component type; give the second another name, or register "
           "it once.");
    if (FindOperation(operation)) {
        Log::Error("scene: the operation '{}' of {} is registered twice; the second is refused", operation, name);
        return false;
    }
    assert(invoke && "AddOperation needs a function to call.");
    if (!invoke) return false;
    operations.push_back({ std::string(operation), takes, std::move(invoke) });
    return true;
}

const ComponentOperation* ComponentType::FindOperation(std::string_view operation) const
{
    for (const ComponentOperation& candidate : operations)
        if (candidate.name == operation) return &candidate;
    return nullptr;
}

std::string ComponentType::ShortName(const std::type_info& info)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : info.name();
    // The demangler allocates its result with malloc, so free must release it; on failure the
    // pointer is null, which free accepts.
    std::free(demangled);
    // Drop namespaces: "game::Init" is "Init" in scene documents.
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

} // namespace engine
