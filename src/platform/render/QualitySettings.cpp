#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <optional>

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

int current = 3;
std::optional<float> distanceOverride;
} // namespace

int QualitySettings::GetQualityLevel() { return current; }

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/)
{
    current = std::clamp(level, 0, kLevelCount - 1);
    distanceOverride.reset();
}

const QualitySettings::Level& QualitySettings::Current() { return kLevels[current]; }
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

float QualitySettings::shadowDistance() { return distanceOverride.value_or(Current().shadowDistance); }
void QualitySettings::SetShadowDistance(float metres) { distanceOverride = std::max(0.0f, metres); }

} // namespace engine
