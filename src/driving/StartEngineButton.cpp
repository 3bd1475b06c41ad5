#include "driving/StartEngineButton.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprites.h"

namespace game {

REGISTER_COMPONENT(StartEngineButton)

namespace {
const glm::vec4 kWhite(1.0f);
constexpr float kPressedScale = 0.93f;
} // namespace

void StartEngineButton::RegisterSprites()
{
    // A bezel: a thick outer ring, a thin inner one and twelve ticks between them.
    engine::IconPainter ring(256, 256);
    const glm::vec2 centre(128.0f, 128.0f);
    ring.Ring(centre, 126.0f, 110.0f, kWhite);
    ring.Ring(centre, 98.0f, 94.0f, kWhite);
    for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 6.0f;
        const glm::vec2 along(std::cos(angle), std::sin(angle));
        ring.Line(centre + along * 101.0f, centre + along * 106.0f, 3.0f, kWhite);
    }
    engine::Sprites::Register(kRingSprite, ring);

    // The power symbol: a ring open at the top with a bar through the gap.
    engine::IconPainter power(128, 128);
    power.Ring({ 64.0f, 60.0f }, 46.0f, 34.0f, kWhite);
    power.CutRoundedRect({ 46.0f, 70.0f }, { 82.0f, 130.0f }, 0.0f);
    power.Line({ 64.0f, 62.0f }, { 64.0f, 116.0f }, 12.0f, kWhite);
    engine::Sprites::Register(kPowerSprite, power);
}

void StartEngineButton::OnCreate()
{
    RegisterSprites();
    auto give = [&](const char* child, const char* sprite) {
        engine::GameObject* object = gameObject().Find(child);
        if (auto* image = object ? object->Get<engine::Image>() : nullptr) image->sprite = engine::Sprites::Get(sprite);
    };
    give("Ring", kRingSprite);
    give("Icon", kPowerSprite);
}

void StartEngineButton::OnFrame()
{
    clock += engine::Time::Delta();
    auto* button = Get<engine::Button>();
    const bool pressed = button && button->isPressed();
    transform().SetLocalScale(glm::vec3(pressed ? kPressedScale : 1.0f));
    // The ring breathes slowly so the eye finds the button in the shot.
    if (engine::GameObject* ringObject = gameObject().Find("Ring"))
        if (auto* image = ringObject->Get<engine::Image>()) {
            glm::vec4 colour = image->color;
            colour.a = pressed ? 1.0f : 0.75f + 0.25f * std::sin(clock * 3.0f);
            image->color = colour;
        }
}

} // namespace game
