#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <optional>

#include "platform/context/Context.h"

namespace engine {

namespace {
const QualitySettings::Level kLevels[QualitySettings::kLevelCount] = {
    { "Fastest", 256, 30.0f, 0, 1 },
    { "Fast", 512, 40.0f, 0, 1 },
    { "Simple", 512, 60.0f, 0, 2 },
    { "Good", 1024, 80.0f, 2, 2 },
    { "Beautiful", 2048, 100.0f, 2, 4 },
    { "Fantastic", 2048, 150.0f, 4, 4 },
    { "Ultra", 4096, 150.0f, 4, 4 },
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
void QualitySettings::SetShadowDistance(float metres) { State().distanceOverride = std::max(0.0f, metres); }

} // namespace engine
