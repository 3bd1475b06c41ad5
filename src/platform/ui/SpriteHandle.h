#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/Sprite.h"

namespace engine {

/// A field that holds a sprite; scene documents name it ("Ring"), null or "" for none.
/// Sprites made at run time travel with copies only when registered in Sprites.
class SpriteHandle {
public:
    SpriteHandle() = default;
    SpriteHandle(std::shared_ptr<const Sprite> sprite)
        : sprite(std::move(sprite))
    {
    }

    const Sprite* get() const { return sprite.get(); }
    const Sprite* operator->() const { return sprite.get(); }
    const std::shared_ptr<const Sprite>& shared() const { return sprite; }
    explicit operator bool() const { return sprite != nullptr; }
    friend bool operator==(const SpriteHandle& a, const SpriteHandle& b) { return a.sprite == b.sprite; }

    void ToJson(nlohmann::json& out) const;
    bool FromJson(const nlohmann::json& in);

private:
    std::shared_ptr<const Sprite> sprite;
};

} // namespace engine
