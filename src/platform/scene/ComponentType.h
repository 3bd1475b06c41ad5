#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

namespace engine {

class Component;

/// What a control binding hands to an operation: nothing, a text, true or false, a number or a
/// whole number.
using ActionArgument = std::variant<std::monostate, std::string, bool, float, int32_t>;

/// One operation of a component class that scene documents may bind controls to by name
/// (`DashboardButtons.OnClick("ConnectTrailer")`, see ActionBinding).
struct ComponentOperation {
    /// What the operation takes. A binding gives it a fixed argument of that kind, or (bool and
    /// float) the control's own value: a toggle's state, a slider's value.
    enum class Takes { Nothing, Text, Bool, Float, Int };
    /// Called with an argument of the kind `takes` names (std::monostate for Nothing).
    using Invoker = std::function<void(Component&, const ActionArgument&)>;

    std::string name;
    Takes takes = Takes::Nothing;
    Invoker invoke;
};

/// What the engine knows about a component class: its name (as written in scene documents),
/// how to make a fresh instance (for loading and cloning) and the operations controls may call.
class ComponentType {
public:
    using Factory = std::unique_ptr<Component> (*)();

    /// `ownSteps`: the steps the class has code of its own for (see OwnSteps).
    ComponentType(std::string name, Factory factory, uint8_t ownSteps = kAllSteps)
        : name(std::move(name))
        , factory(factory)
        , ownSteps(ownSteps)
    {
    }

    const std::string& Name() const { return name; }
    /// The steps (bits 0 to 3: fixed, frame, late, input) the class overrides. A component
    /// never joins the list of a step it leaves to Component, which does nothing there; an
    /// override that cannot be seen from here (not public) counts as one.
    uint8_t OwnSteps() const { return ownSteps; }
    static constexpr uint8_t kAllSteps = 0b1111;
    std::unique_ptr<Component> Create() const;

    /// The type of T. Works for every component class; only registered ones can be named in
    /// scene documents.
    template <class T> static ComponentType& Of();

    /// Makes T loadable by `name` from scene and template documents.
    static void Register(ComponentType& type, std::string_view name);
    /// The registered type called `name`, or null.
    static const ComponentType* Find(std::string_view name);
    static std::vector<const ComponentType*> Registered();

    /// Makes `operation` callable by control bindings on components of this type. The class's own
    /// file registers its operations beside REGISTER_COMPONENT, with REGISTER_OPERATION (or,
    /// for an overloaded member or a few lines of glue, the typed AddOperation below). Two
    /// operations of one name on one type are a programmer error: an assert, and where asserts are
    /// off one log line and the second is refused. False when refused.
    bool AddOperation(std::string_view operation, ComponentOperation::Takes takes, ComponentOperation::Invoker invoke);
    /// Typed forms: `Of<Init>().AddOperation<Init>("SaveGame", [](Init& self) { self.SaveGame(); })`.
    template <class T> bool AddOperation(std::string_view operation, void (*function)(T&));
    template <class T> bool AddOperation(std::string_view operation, void (*function)(T&, std::string_view));
    template <class T> bool AddOperation(std::string_view operation, void (*function)(T&, bool));
    template <class T> bool AddOperation(std::string_view operation, void (*function)(T&, float));
    template <class T> bool AddOperation(std::string_view operation, void (*function)(T&, int32_t));
    /// The operation of this exact type called `operation`, or null. Operations of a base class
    /// are the base type's.
    const ComponentOperation* FindOperation(std::string_view operation) const;
    /// In registration order.
    const std::deque<ComponentOperation>& Operations() const { return operations; }

private:
    static std::string ShortName(const std::type_info& info);
    template <class T, class A> bool AddTyped(std::string_view operation, void (*function)(T&, A));

    std::string name;
    Factory factory;
    uint8_t ownSteps = kAllSteps;
    std::deque<ComponentOperation> operations; ///< a deque: bindings keep pointers to its elements
};

/// The kind of argument an operation parameter of type A takes.
template <class A> constexpr ComponentOperation::Takes TakesOf()
{
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ComponentOperation::Takes::Bool;
    else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>)
        return ComponentOperation::Takes::Float;
    else if constexpr (std::is_same_v<D, int32_t>)
        return ComponentOperation::Takes::Int;
    else if constexpr (std::is_same_v<D, std::string_view> || std::is_same_v<D, std::string>)
        return ComponentOperation::Takes::Text;
    else
        static_assert(sizeof(D) == 0,
            "A bound operation takes nothing, a text (std::string_view, std::string, const std::string&), bool, "
            "float, double or int32_t");
}

namespace detail {

/// Passes a binding's argument to a parameter of type A; false when the argument is of another kind.
template <class A, class F> bool WithArgument(const ActionArgument& argument, F&& call)
{
    using D = std::remove_cvref_t<A>;
    constexpr ComponentOperation::Takes takes = TakesOf<A>();
    if constexpr (takes == ComponentOperation::Takes::Text) {
        const std::string* text = std::get_if<std::string>(&argument);
        if (!text) return false;
        call(D(*text));
    } else if constexpr (takes == ComponentOperation::Takes::Bool) {
        const bool* flag = std::get_if<bool>(&argument);
        if (!flag) return false;
        call(*flag);
    } else if constexpr (takes == ComponentOperation::Takes::Float) {
        const float* number = std::get_if<float>(&argument);
        if (!number) return false;
        call(static_cast<D>(*number));
    } else {
        const int32_t* whole = std::get_if<int32_t>(&argument);
        if (!whole) return false;
        call(*whole);
    }
    return true;
}

template <class M> struct MethodOf;
template <class R, class C> struct MethodOf<R (C::*)()> {
    static constexpr bool kTakesArgument = false;
    using Argument = void;
};
template <class R, class C> struct MethodOf<R (C::*)() noexcept> : MethodOf<R (C::*)()> {
};
template <class R, class C> struct MethodOf<R (C::*)() const> : MethodOf<R (C::*)()> {
};
template <class R, class C> struct MethodOf<R (C::*)() const noexcept> : MethodOf<R (C::*)()> {
};
template <class R, class C, class A> struct MethodOf<R (C::*)(A)> {
    static constexpr bool kTakesArgument = true;
    using Argument = A;
};
template <class R, class C, class A> struct MethodOf<R (C::*)(A) noexcept> : MethodOf<R (C::*)(A)> {
};
template <class R, class C, class A> struct MethodOf<R (C::*)(A) const> : MethodOf<R (C::*)(A)> {
};
template <class R, class C, class A> struct MethodOf<R (C::*)(A) const noexcept> : MethodOf<R (C::*)(A)> {
};

/// Registers the member function `Method` of T (taking nothing or one argument; a result is
/// dropped) as the operation `name`.
template <class T, auto Method> struct OperationRegistrar {
    explicit OperationRegistrar(std::string_view name)
    {
        using Traits = MethodOf<decltype(Method)>;
        if constexpr (!Traits::kTakesArgument) {
            ComponentType::Of<T>().AddOperation(name, ComponentOperation::Takes::Nothing,
                [](Component& component, const ActionArgument&) { (static_cast<T&>(component).*Method)(); });
        } else {
            using A = typename Traits::Argument;
            ComponentType::Of<T>().AddOperation(
                name, TakesOf<A>(), [](Component& component, const ActionArgument& argument) {
                    WithArgument<A>(argument, [&](auto&& value) { (static_cast<T&>(component).*Method)(value); });
                });
        }
    }
};

} // namespace detail

template <class T> bool ComponentType::AddOperation(std::string_view operation, void (*function)(T&))
{
    return AddOperation(operation, ComponentOperation::Takes::Nothing,
        [function](Component& component, const ActionArgument&) { function(static_cast<T&>(component)); });
}

template <class T, class A> bool ComponentType::AddTyped(std::string_view operation, void (*function)(T&, A))
{
    return AddOperation(operation, TakesOf<A>(), [function](Component& component, const ActionArgument& argument) {
        detail::WithArgument<A>(argument, [&](auto&& value) { function(static_cast<T&>(component), value); });
    });
}

template <class T> bool ComponentType::AddOperation(std::string_view operation, void (*function)(T&, std::string_view))
{
    return AddTyped(operation, function);
}
template <class T> bool ComponentType::AddOperation(std::string_view operation, void (*function)(T&, bool))
{
    return AddTyped(operation, function);
}
template <class T> bool ComponentType::AddOperation(std::string_view operation, void (*function)(T&, float))
{
    return AddTyped(operation, function);
}
template <class T> bool ComponentType::AddOperation(std::string_view operation, void (*function)(T&, int32_t))
{
    return AddTyped(operation, function);
}

namespace detail {

/// Whether T leaves a step to Component untouched: the step's member pointer then names
/// Component's class. An override T keeps private or protected reads as one of its own.
using StepMember = void (Component::*)();
template <class T> constexpr bool InheritsFixedStep = requires
{
    requires std::is_same_v<decltype(&T::OnFixedStep), StepMember>;
};
template <class T> constexpr bool InheritsFrame = requires
{
    requires std::is_same_v<decltype(&T::OnFrame), StepMember>;
};
template <class T> constexpr bool InheritsLateFrame = requires
{
    requires std::is_same_v<decltype(&T::OnLateFrame), StepMember>;
};
template <class T> constexpr bool InheritsInput = requires
{
    requires std::is_same_v<decltype(&T::OnInput), StepMember>;
};

template <class T> constexpr uint8_t OwnSteps()
{
    return static_cast<uint8_t>((InheritsFixedStep<T> ? 0 : 1) | (InheritsFrame<T> ? 0 : 2)
        | (InheritsLateFrame<T> ? 0 : 4) | (InheritsInput<T> ? 0 : 8));
}

} // namespace detail

template <class T> ComponentType& ComponentType::Of()
{
    static ComponentType type(
        ShortName(typeid(T)),
        []() -> std::unique_ptr<Component> {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                return std::make_unique<T>();
            else
                return nullptr;
        },
        detail::OwnSteps<T>());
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

/// Makes the member function `Operation` of a registered component class callable by control
/// bindings under its own name. Write it in the class's .cpp file, after REGISTER_COMPONENT:
///     REGISTER_OPERATION(DashboardButtons, OnClick)   // void OnClick(std::string_view name)
/// The member takes nothing, or one text (std::string_view, std::string, const std::string&),
/// bool, float, double or int32_t; a result is dropped. For an overloaded member use
/// ComponentType::Of<T>().AddOperation<T>(name, function) in a static initialiser instead.
#define REGISTER_OPERATION(Type, Operation)                                                                            \
    namespace {                                                                                                        \
    const ::engine::detail::OperationRegistrar<Type, &Type::Operation> operationRegistrar_##Type##_##Operation(        \
        #Operation);                                                                                                   \
    }
