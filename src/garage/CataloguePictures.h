#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace game {

/// Renders a picture of every catalogue entry from its model, once, and registers it as the
/// sprite its entry names ("Catalogue/<name>") for the garage cards and the job board. The
/// models are "Truck/<name>" and "Trailer/<name>", seen three-quarter from the front left
/// before a plain backdrop, one per frame from the start on, so the start does not stall. Put
/// it on an object that stays active; without a GL context (headless) it makes no pictures.
class CataloguePictures : public engine::Component {
public:
    /// The template whose TruckList holds the catalogue.
    std::string catalogue = "Garage";
    /// Longest side of a picture; larger ones are cut to it (one line).
    static constexpr int32_t kMostPixels = 2048;

    int32_t width = 384; ///< pixels of each picture, 16 to kMostPixels
    int32_t height = 240; ///< pixels of each picture, 16 to kMostPixels
    glm::vec4 backdrop { 0.80f, 0.82f, 0.85f, 1.0f };

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnActivate() override;

    /// Renders the model of template `templateName` and registers the picture as the sprite
    /// `spriteName`. False, with no sprite, without a GL context or when the template is missing
    /// (the template library logs that) or draws nothing (one log line).
    bool RenderPicture(std::string_view templateName, const std::string& spriteName);
    /// Pictures made since this component started.
    int32_t Rendered() const { return rendered; }
    /// Every entry has had its turn.
    bool Done() const { return IsStarted() && queue.empty(); }

private:
    struct Pending {
        std::string templateName;
        std::string spriteName;
    };

    engine::Routine RenderQueue();

    std::vector<Pending> queue; ///< in catalogue order, the next at the back
    int32_t rendered = 0;
};

} // namespace game
