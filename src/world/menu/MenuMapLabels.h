#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {
class GameObject;
} // namespace engine

namespace game {

/// The city names over the menu's map: put on a user-interface object that covers the map's
/// picture, it keeps one label just above each pin of "Canvas/Pins" as the map camera pans and
/// zooms, and hides the labels of pins out of view. The labels let the pointer through.
class MenuMapLabels : public engine::Component {
public:
    std::string map = "Assets/MenuNavigation"; ///< the map's root, found by path (it is not in the interface)
    float lift = 16.0f; ///< canvas units between a pin and its label
    int32_t fontSize = 17;

    void Reflect(engine::Reflector& r) override;
    void OnLateFrame() override;

    /// Labels made so far (one per pin once the map is there).
    size_t LabelCount() const { return labels.size(); }

private:
    struct Label {
        engine::ObjRef<engine::GameObject> pin;
        engine::ObjRef<engine::GameObject> label;
    };
    void MakeLabels(engine::GameObject& pins);

    std::vector<Label> labels;
};

} // namespace game
