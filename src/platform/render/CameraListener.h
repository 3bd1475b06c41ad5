#pragma once

namespace engine {

class Camera;

/// A component on a camera's object that wants to know when that camera renders (to switch
/// fog off for a map view, say). Derive a component from it as well as from Component.
class CameraListener {
public:
    virtual ~CameraListener() = default;
    virtual void OnPreRender(Camera& /*camera*/) { }
    virtual void OnPostRender(Camera& /*camera*/) { }
};

} // namespace engine
