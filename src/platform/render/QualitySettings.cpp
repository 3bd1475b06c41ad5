/*
 * Holds the fixed table of graphics levels and the level in force. The current level and an
 * optional shadow distance live in the current Context, and the getters look the row up again on
 * each call, so a change shows at the next read. Choosing a level also drops the shadow distance
 * override.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <optional>

#include "platform/context/Context.h"

namespace engine {

namespace {
using Lighting = QualitySettings::Lighting;
using Shadows = QualitySettings::Shadows;
// The position of a row is its level number, so the order of the rows matters.
const QualitySettings::Level kLevels[QualitySettings::kLevelCount] = {
    // name, lighting, sun shadows, shadow map, shadow reach, multisampling, spot lights, draw distance
    { "Fastest", Lighting::PerVertex, Shadows::None, 256, 30.0f, 0, 1, 500.0f },
    { "Fast", Lighting::PerVertex, Shadows::None, 512, 40.0f, 0, 1, 700.0f },
    { "Simple", Lighting::PerPixel, Shadows::HardOnly, 512, 60.0f, 0, 2, 0.0f },
    { "Good", Lighting::PerPixel, Shadows::HardOnly, 1024, 80.0f, 0, 2, 0.0f },
    { "Beautiful", Lighting::PerPixel, Shadows::All, 2048, 100.0f, 2, 4, 0.0f },
    { "Fantastic", Lighting::PerPixel, Shadows::All, 2048, 150.0f, 4, 4, 0.0f },
    { "Ultra", Lighting::PerPixel, Shadows::All, 4096, 150.0f, 4, 4, 0.0f },
};

struct Quality {
    int level = 3;
    std::optional<float> distanceOverride;
};

Quality& State() { return Context::Current().Get<Quality>(); }
} // namespace

int QualitySettings::GetQualityLevel() { return State().level; }

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/)
{
    // Clamping here (9 becomes 6, -1 becomes 0) is what lets Current() index the table without a
    // check.
    State().level = std::clamp(level, 0, kLevelCount - 1);
    State().distanceOverride.reset();
}

const QualitySettings::Level& QualitySettings::Current() { return kLevels[State().level]; }
const QualitySettings::Level& QualitySettings::LevelAt(int level)
{
    return kLevels[std::clamp(level, 0, kLevelCount - 1)];
}

std::vector<std::string> QualitySettings::names()
{
    std::vector<std::string> list;
    for (const Level& level : kLevels)
        list.push_back(level.name);
    return list;
}

float QualitySettings::shadowDistance() { return State().distanceOverride.value_or(Current().shadowDistance); }
// A negative distance is stored as 0, which still counts as an override and does not fall back to
// the level's own.
void QualitySettings::SetShadowDistance(float metres) { State().distanceOverride = std::max(0.0f, metres); }

} // namespace engine
