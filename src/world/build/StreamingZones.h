#pragma once

namespace game {

struct WorldSite;

/// The streaming zones under "Map/LoadMap": "<section>Load" for every map section (its
/// rectangle grown by `kMargin` each way, so a section is on before it can be seen and
/// neighbouring zones overlap) and "<city>Load" for every city (from its layout). Each is a
/// static box trigger on the layer "Trigger" with the LoadMap component, added by its
/// registered name.
class StreamingZones {
public:
    static constexpr float kMargin = 450.0f; ///< metres a section's zone reaches beyond its rectangle
    static constexpr float kHeight = 600.0f; ///< metres, from well below the plain to over the hills

    static void Build(WorldSite& site);
};

} // namespace game
