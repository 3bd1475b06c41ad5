#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Log.h"
#include "platform/scene/Reflector.h"

namespace engine {

/// Reflects an enum field by name ("Filled", "UpperLeft") so scene documents stay readable.
/// `names` lists every value's name in the enum's order. An unknown name keeps the value and
/// logs one line.
template <class E, size_t N>
void UiEnumField(Reflector& r, std::string_view field, E& value, const std::array<std::string_view, N>& names)
{
    auto index = static_cast<size_t>(value);
    std::string text(index < N ? names[index] : std::string_view {});
    r.Field(field, text);
    for (size_t i = 0; i < N; ++i)
        if (names[i] == text) {
            value = static_cast<E>(i);
            return;
        }
    Log::Warn("ui: '{}' is no value of {}; kept '{}'", text, field, index < N ? names[index] : "?");
}

} // namespace engine
