#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

/// Hash that lets a map keyed by std::string be searched with a string_view, so a read with a
/// literal key allocates nothing.
struct TextKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
};

template <typename Value> using TextKeyMap = std::unordered_map<std::string, Value, TextKeyHash, std::equal_to<>>;

} // namespace engine
