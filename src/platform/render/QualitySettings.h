#pragma once

#include <string>
#include <vector>

namespace engine {

/// The graphics quality list, levels 0 (fastest) to 6 (best). Each level fixes where lighting is
/// worked out (per vertex or per pixel), which sun shadows are drawn, the shadow-map size, how far
/// shadows reach, the multisampling of the scene picture and how many spot lights light a surface.
/// The cheap levels are there for fill rate: a low-end phone (or a software rasteriser) spends
/// most of a frame shading pixels.
class QualitySettings {
public:
    enum class Lighting { PerVertex, PerPixel };
    /// The most the sun's shadows may be: a light asking for soft shadows gets hard ones under
    /// HardOnly, none under None (and no shadow pass is drawn).
    enum class Shadows { None, HardOnly, All };

    struct Level {
        std::string name;
        Lighting lighting; ///< per vertex: sun and spot lights at the corners, no highlights or reflections
        Shadows shadows;
        int shadowResolution; ///< texels per side of the shadow map
        float shadowDistance; ///< metres from the camera
        int antiAliasing; ///< samples per pixel, 0 for none
        int pixelLightCount; ///< spot and point lights per surface, at most 4
        /// Metres a perspective camera sees at most, the fog drawn in to meet it; 0: the camera's own
        /// far plane. Every vertex sent to the rasteriser costs, seen or not.
        float drawDistance;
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
    static Lighting lighting() { return Current().lighting; }
    static Shadows shadows() { return Current().shadows; }
    static int pixelLightCount() { return Current().pixelLightCount; }
    static float drawDistance() { return Current().drawDistance; }
};

} // namespace engine
