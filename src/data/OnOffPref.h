#pragma once

#include <string_view>

namespace game {

/// A saved switch kept as the text "On" or "Off" in the obscured store. Only "On" exactly reads
/// as true; a missing key or any other text ("on" included) reads as false.
class OnOffPref {
public:
    explicit constexpr OnOffPref(std::string_view key)
        : key(key)
    {
    }
    OnOffPref(const OnOffPref&) = delete;

    bool Get() const;
    void Set(bool on) const;
    std::string_view Key() const { return key; }

    operator bool() const { return Get(); }
    OnOffPref& operator=(bool on)
    {
        Set(on);
        return *this;
    }
    OnOffPref& operator=(const OnOffPref& other)
    {
        Set(other.Get());
        return *this;
    }

private:
    std::string_view key;
};

} // namespace game
