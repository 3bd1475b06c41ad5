#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/store/ObscuredStore.h"

namespace game {

/// One saved value of the obscured store, used like a variable: reading it reads the store and
/// assigning it writes the store at once. `T` is int32_t, float, int64_t, bool, std::string,
/// glm::vec3 or glm::quat.
///
/// A per-truck value has a key prefix; its key is the prefix followed by the text of another
/// value (the current truck), looked up again at every access.
template <typename T> class PrefValue {
public:
    /// What reads and assignments take: texts as views, the rest by value.
    using Arg = std::conditional_t<std::is_same_v<T, std::string>, std::string_view, T>;

    constexpr PrefValue(std::string_view key, Arg defaultValue)
        : key(key)
        , defaultValue(defaultValue)
    {
    }
    /// A per-truck value: `prefix` followed by the current text of `truck`.
    constexpr PrefValue(std::string_view prefix, Arg defaultValue, const PrefValue<std::string>& truck)
        : key(prefix)
        , defaultValue(defaultValue)
        , truck(&truck)
    {
    }
    PrefValue(const PrefValue&) = delete;

    T Get() const
    {
        if (!truck) return Read(key);
        return Read(Key());
    }
    void Set(Arg value) const
    {
        if (!truck)
            Write(key, value);
        else
            Write(Key(), value);
    }

    /// The key this value is stored under right now.
    std::string Key() const { return truck ? std::string(key) + truck->Get() : std::string(key); }

    operator T() const { return Get(); }
    PrefValue& operator=(Arg value)
    {
        Set(value);
        return *this;
    }
    /// `Prefs::Fuel = Prefs::Fuel` copies the value, not the property.
    PrefValue& operator=(const PrefValue& other)
    {
        Set(other.Get());
        return *this;
    }
    PrefValue& operator+=(Arg delta) requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, bool>)
    {
        Set(static_cast<T>(Get() + delta));
        return *this;
    }
    PrefValue& operator-=(Arg delta) requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, bool>)
    {
        Set(static_cast<T>(Get() - delta));
        return *this;
    }

    // Texts, vectors and rotations have no built-in comparison to fall back on.
    friend bool operator==(const PrefValue& value, Arg other) requires(!std::is_arithmetic_v<T>)
    {
        return value.Get() == other;
    }

private:
    T Read(std::string_view storeKey) const
    {
        engine::ObscuredStore& store = engine::ObscuredStore::Main();
        if constexpr (std::is_same_v<T, int32_t>)
            return store.GetInt(storeKey, defaultValue);
        else if constexpr (std::is_same_v<T, float>)
            return store.GetFloat(storeKey, defaultValue);
        else if constexpr (std::is_same_v<T, int64_t>)
            return store.GetInt64(storeKey, defaultValue);
        else if constexpr (std::is_same_v<T, bool>)
            return store.GetBool(storeKey, defaultValue);
        else if constexpr (std::is_same_v<T, std::string>)
            return store.GetText(storeKey, defaultValue);
        else if constexpr (std::is_same_v<T, glm::vec3>)
            return store.GetVector(storeKey, defaultValue);
        else {
            static_assert(std::is_same_v<T, glm::quat>,
                "PrefValue holds int32_t, float, int64_t, bool, "
                "std::string, glm::vec3 or glm::quat");
            return store.GetRotation(storeKey, defaultValue);
        }
    }
    static void Write(std::string_view storeKey, Arg value)
    {
        engine::ObscuredStore& store = engine::ObscuredStore::Main();
        if constexpr (std::is_same_v<T, int32_t>)
            store.SetInt(storeKey, value);
        else if constexpr (std::is_same_v<T, float>)
            store.SetFloat(storeKey, value);
        else if constexpr (std::is_same_v<T, int64_t>)
            store.SetInt64(storeKey, value);
        else if constexpr (std::is_same_v<T, bool>)
            store.SetBool(storeKey, value);
        else if constexpr (std::is_same_v<T, std::string>)
            store.SetText(storeKey, value);
        else if constexpr (std::is_same_v<T, glm::vec3>)
            store.SetVector(storeKey, value);
        else
            store.SetRotation(storeKey, value);
    }

    std::string_view key; ///< the whole key, or the prefix of a per-truck key
    Arg defaultValue;
    const PrefValue<std::string>* truck = nullptr;
};

} // namespace game
