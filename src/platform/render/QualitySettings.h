#pragma once

#include <string>
#include <vector>

namespace engine {

/// The graphics quality list, levels 0 (fastest) to 6 (best). Each level fixes the sun's
/// shadow-map size, how far shadows reach, the multisampling of the scene picture and how many
/// spot lights light a surface.
class QualitySettings {
public:
    struct Level {
        std::string name;
        int shadowResolution; ///< texels per side of the shadow map
        float shadowDistance; ///< metres from the camera
        int antiAliasing; ///< samples per pixel, 0 for none
        int pixelLightCount; ///< spot and point lights per surface, at most 4
    };

    static constexpr int kLevelCount = 7;

    static int GetQualityLevel();
    /// Out-of-range levels are clamped to 0..6.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const Level& Current();
    static const Level& LevelAt(int level);
    static std::vector<std::string> names();

    static int shadowResolution() { return Current().shadowResolution; }
    static float shadowDistance();
    /// Overrides the current level's shadow distance until the level changes.
    static void SetShadowDistance(float metres);
    static int antiAliasing() { return Current().antiAliasing; }
    static int pixelLightCount() { return Current().pixelLightCount; }
};

} // namespace engine
