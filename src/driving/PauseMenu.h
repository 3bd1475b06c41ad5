#pragma once

#include "platform/scene/Component.h"

namespace game {

/// The pause button's small menu, on "UI/Pause": Open stops the game's time and shows
/// "UI/PausePanel" (Resume, Quit); Resume hides it and lets time run again.
class PauseMenu : public engine::Component {
public:
    void Open();
    void Resume();
    void OnDestroy() override;

    bool isOpen() const { return open; }

private:
    bool open = false;
};

} // namespace game
