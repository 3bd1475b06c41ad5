#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/Screenshot.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class Camera;
class RenderTexture;
} // namespace engine

namespace checks {

class SheetImage;

/// Makes one contact sheet of the world and ends the program: for each tile it arranges the
/// scene, lets it settle, renders one view into a texture, reads it back and pastes it with a
/// caption into one big picture, written as "<folder>/<kind>.png".
///
/// Kinds: "rigs" (every truck with every trailer coupled, a truck a row), "yards" (each city's
/// company yard from above at an angle), "highway" (views along the highway at noon, then the
/// same at night). Every section of the map is shown while it works. Without a GL context
/// (headless) it writes nothing and says so.
class ContactSheet : public engine::Component {
public:
    std::string kind; ///< empty: the command line's --sheet; still empty: nothing is made
    std::string folder; ///< empty: the command line's --sheet-dir
    int32_t tileWidth = 480; ///< pixels, 16..2048
    int32_t tileHeight = 270;
    float settleSeconds = 1.0f; ///< game time an arrangement runs before its picture
    int32_t highwayViews = 4; ///< views a row on the highway sheet

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;

    /// The file the sheet is written to.
    std::filesystem::path OutputFile() const;

private:
    engine::Routine Make();
    engine::Routine Rigs(SheetImage& sheet);
    engine::Routine Yards(SheetImage& sheet);
    engine::Routine Highway(SheetImage& sheet);
    /// `truckName` at `at` with `trailerName` coupled behind; either is null when its template is missing.
    void PlaceRig(std::string_view truckName, std::string_view trailerName, const glm::vec3& at,
        const glm::quat& heading, engine::GameObject*& truck, engine::GameObject*& trailer);
    void SetHour(float hour);
    void Aim(const glm::vec3& from, const glm::vec3& at, float fieldOfView);
    /// Renders the sheet camera and pastes the picture into tile `index` with `caption`.
    void Shoot(SheetImage& sheet, int index, const std::string& caption);

    engine::ObjRef<engine::Camera> camera;
    std::shared_ptr<engine::RenderTexture> target;
    int tilesShot = 0;
};

} // namespace checks
