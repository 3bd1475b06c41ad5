#pragma once

#include "platform/scene/Component.h"

namespace game {

/// Job-board point "Map/Cities/<city>/<city>Repair/Jobs": a trigger volume that offers to open
/// the job board.
class OpenJobList : public engine::Component {
public:
    bool hasEntered = false; ///< the prompt is showing for this point

    void Reflect(engine::Reflector& r) override;
};

} // namespace game
