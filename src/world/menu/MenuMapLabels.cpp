/*
 * Creates one name label per map pin and keeps it where the map camera sees that pin. OnLateFrame
 * finds the map by path, has MakeLabels build the labels once pins and camera are there, then
 * turns each pin's viewport position into an offset from the centre of this object's rectangle.
 * That offset relies on the anchors and pivot set in MakeLabels, so the two methods must change
 * together.
 */
#include "world/menu/MenuMapLabels.h"

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace game {

REGISTER_COMPONENT(MenuMapLabels)

namespace {
constexpr float kCharWidth = 0.58f; ///< of the font size: DejaVu Sans's average advance
constexpr float kPadding = 10.0f; ///< canvas units round a name
} // namespace

void MenuMapLabels::Reflect(engine::Reflector& r)
{
    r.Field("map", map);
    r.Field("lift", lift);
    r.Field("fontSize", fontSize);
}

void MenuMapLabels::MakeLabels(engine::GameObject& pins)
{
    engine::Scene& scene = *gameObject().GetScene();
    for (engine::Transform* child : pins.transform().Children()) {
        engine::GameObject& pin = child->gameObject();
        engine::GameObject* label = scene.CreateObject(pin.Name(), &gameObject());
        auto* rect = label->Add<engine::UiRect>();
        rect->SetAnchors({ 0.5f, 0.5f }, { 0.5f, 0.5f });
        // The bottom middle of the label is the point that gets placed, so lift is the gap between
        // pin and name.
        rect->SetPivot({ 0.5f, 0.0f });
        // Estimated, not measured: seven letters at size 17 give about 69, and the padding makes
        // the label about 89 wide.
        const float width = static_cast<float>(pin.Name().size()) * kCharWidth * static_cast<float>(fontSize);
        rect->SetSizeDelta({ width + 2.0f * kPadding, static_cast<float>(fontSize) + 8.0f });
        auto* backing = label->Add<engine::Image>();
        backing->sprite = engine::Sprites::Get("RoundedPanel");
        backing->type = engine::Image::Type::Sliced;
        backing->color = { 0.04f, 0.05f, 0.07f, 0.72f };
        backing->raycastTarget = false;
        engine::GameObject* name = scene.CreateObject("Text", label);
        auto* nameRect = name->Add<engine::UiRect>();
        nameRect->SetAnchors({ 0.0f, 0.0f }, { 1.0f, 1.0f });
        nameRect->SetSizeDelta({ 0.0f, 0.0f });
        auto* text = name->Add<engine::Text>();
        text->text = pin.Name();
        text->fontSize = fontSize;
        text->alignment = engine::Text::Anchor::MiddleCenter;
        // As the width is an estimate, a slightly wider name must run over the edge and not wrap.
        text->horizontalOverflow = engine::Text::HorizontalOverflow::Overflow;
        text->color = { 1.0f, 1.0f, 1.0f, 1.0f };
        text->raycastTarget = false;
        labels.push_back({ &pin, label });
    }
}

void MenuMapLabels::OnLateFrame()
{
    engine::Scene& scene = *gameObject().GetScene();
    engine::GameObject* root = scene.Find(map);
    engine::GameObject* pins = root ? root->Find("Canvas/Pins") : nullptr;
    engine::GameObject* eye = root ? root->Find("Orbit/NavCam/MenuNavCam") : nullptr;
    engine::Camera* camera = eye ? eye->Get<engine::Camera>() : nullptr;
    auto* area = gameObject().Get<engine::UiRect>();
    if (!pins || !camera || !area) return;
    // Pins are read only while there are no labels, so a pin added later gets none.
    if (labels.empty()) MakeLabels(*pins);
    const glm::vec2 size = area->size();
    for (Label& each : labels) {
        engine::GameObject* pin = each.pin.get();
        engine::GameObject* label = each.label.get();
        if (!pin || !label) continue;
        const glm::vec3 at = camera->WorldToViewportPoint(pin->transform().position());
        // Viewport coordinates run from 0 to 1: in an area 800 wide, x = 0.75 becomes 200 right of
        // the centre.
        glm::vec2 place = (glm::vec2(at) - 0.5f) * size + glm::vec2(0.0f, lift);
        auto* rect = label->Get<engine::UiRect>();
        if (!rect) continue;
        // Names near the sides stay inside the picture, shifted off their pin's centre.
        const float half = rect->sizeDelta().x * 0.5f;
        // The clamp needs its lower bound below its upper one, so a label wider than the picture
        // is left unshifted.
        if (size.x > 2.0f * half) place.x = glm::clamp(place.x, half - size.x * 0.5f, size.x * 0.5f - half);
        // Under its pin where the top edge leaves no room above.
        const float height = rect->sizeDelta().y;
        // Takes back the lift, then drops by lift and height: in an area 600 tall, a pin at 280
        // puts a label 25 tall at 296, which would end at 321, so it moves to 239 and ends 16
        // below the pin.
        if (place.y + height > size.y * 0.5f) place.y -= 2.0f * lift + height;
        // A point behind the camera can still project into the 0 to 1 range, so the depth is
        // tested too.
        const bool inView = at.z > 0.0f && at.x > 0.0f && at.x < 1.0f && at.y > 0.0f && at.y < 1.0f;
        label->SetActive(inView);
        if (inView) rect->SetAnchoredPosition(place);
    }
}

} // namespace game
