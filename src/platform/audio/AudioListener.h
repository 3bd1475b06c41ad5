#pragma once

#include "platform/scene/Component.h"

namespace engine {

/// The ears of the scene, usually on the main camera: placed sources are heard from its
/// object's position and facing. The master volume and the global pause live here too and
/// hold across scenes.
class AudioListener : public Component {
public:
    ~AudioListener() override;

    void OnActivate() override;
    void OnDeactivate() override;

    /// The listener in use: the one activated last that is still active. Null when there is
    /// none, and sources are then heard from the world's origin facing +z.
    static AudioListener* Current();

    /// Master volume 0..1 (the listener's gain); values outside are clamped.
    static float Volume();
    static void SetVolume(float volume);

    /// Holds every source where it is; sources keep their playing flag and go on when released.
    static bool Paused();
    static void SetPaused(bool paused);
};

} // namespace engine
