#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

class Toggle;

/// Makes its active toggles exclusive: at most one is on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false; ///< whether clicking the one on toggle may switch it off

    /// Switches every other toggle of the group off (they report false).
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);

    void Reflect(Reflector& r) override;
    void OnStart() override;

private:
    std::vector<Toggle*> Live() const;

    std::vector<ObjRef<Toggle>> toggles;
};

} // namespace engine
