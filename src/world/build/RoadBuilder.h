#pragma once

namespace game {

class SectionContent;
struct WorldSite;

/// The highways: for each map road a surface following its curve under "Ground/Roads" (asphalt
/// with markings, gravel edges sloping down to the ground) with a static mesh collider on the
/// layer "Road", and a flat junction pad where roads meet ("Ground/Junctions/<node>"). Road-side
/// posts, guard rails, direction signs and junction lamps go to the sections. Roads keep their
/// end points: at a city gate the road ends exactly on the gate node, where the main street
/// starts at the same height.
class RoadBuilder {
public:
    static constexpr float kPadMargin = 6.0f; ///< metres a junction pad reaches beyond the widest road

    static void Build(WorldSite& site, SectionContent& content);
};

} // namespace game
