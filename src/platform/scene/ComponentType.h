#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

/// What the engine knows about a component class: its name (as written in scene documents)
/// and how to make a fresh instance (for loading and cloning).
class ComponentType {
public:
    using Factory = std::unique_ptr<Component> (*)();

    ComponentType(std::string name, Factory factory)
        : name(std::move(name))
        , factory(factory)
    {
    }

    const std::string& Name() const { return name; }
    std::unique_ptr<Component> Create() const;

    /// The type of T. Works for every component class; only registered ones can be named in
    /// scene documents.
    template <class T> static ComponentType& Of();

    /// Makes T loadable by `name` from scene and template documents.
    static void Register(ComponentType& type, std::string_view name);
    /// The registered type called `name`, or null.
    static const ComponentType* Find(std::string_view name);
    static std::vector<const ComponentType*> Registered();

private:
    static std::string ShortName(const std::type_info& info);

    std::string name;
    Factory factory;
};

template <class T> ComponentType& ComponentType::Of()
{
    static ComponentType type(ShortName(typeid(T)), []() -> std::unique_ptr<Component> {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            return std::make_unique<T>();
        else
            return nullptr;
    });
    return type;
}

namespace detail {
template <class T> struct ComponentRegistrar {
    explicit ComponentRegistrar(std::string_view name) { ComponentType::Register(ComponentType::Of<T>(), name); }
};
} // namespace detail

} // namespace engine

/// Registers a component class under its own name, so scene documents can name it.
/// Write it once in the class's .cpp file, in the class's namespace:
///     REGISTER_COMPONENT(Init)
#define REGISTER_COMPONENT(Type)                                                                                       \
    namespace {                                                                                                        \
    const ::engine::detail::ComponentRegistrar<Type> registrar_##Type(#Type);                                          \
    }
