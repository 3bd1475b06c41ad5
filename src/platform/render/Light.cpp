/*
 * Keeps the list of active lights in the current context and picks the sun from it. Activation
 * appends a light and stores its index, which deactivation and destruction use to remove it.
 * Removal shuffles the list, so age is judged by a number taken at construction.
 */
#include "platform/render/Light.h"

#include "platform/context/Context.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(Light)

namespace {
struct Lights {
    std::vector<Light*> list;
    uint64_t made = 0; ///< how many were made this run; orders them by age
};

Lights& All() { return Context::Current().Get<Lights>(); }

std::vector<Light*>& List() { return All().list; }
} // namespace

Light::Light()
    : order(++All().made)
{
}

void Light::Reflect(Reflector& r)
{
    r.Field("lightType", type); // "type" names the component in documents
    r.Field("color", color);
    r.Field("intensity", intensity);
    r.Field("range", range);
    r.Field("spotAngle", spotAngle);
    r.Field("shadows", shadows);
    r.Field("shadowStrength", shadowStrength);
    r.Field("shadowBias", shadowBias);
    r.Field("shadowNormalBias", shadowNormalBias);
    r.Field("cullingMask", cullingMask);
}

void Light::OnActivate()
{
    // Already listed; a second entry would outlive the removal.
    if (listSlot >= 0) return;
    listSlot = static_cast<int>(List().size());
    List().push_back(this);
}

// Moves the last light into the freed slot, so its stored index must be updated as well.
void Light::OnDeactivate()
{
    if (listSlot < 0) return;
    auto& list = List();
    Light* last = list.back();
    list[static_cast<size_t>(listSlot)] = last;
    last->listSlot = listSlot;
    list.pop_back();
    // Set last, since `last` may be this light.
    listSlot = -1;
}

// Keeps a destroyed light from staying in the list.
Light::~Light() { OnDeactivate(); }

const std::vector<Light*>& Light::Active() { return List(); }

// Returns the oldest active directional light, or null: with numbers 7 and 3 listed, 3 wins
// wherever it stands.
Light* Light::Sun()
{
    Light* found = nullptr;
    for (Light* light : List())
        if (light->type == Type::Directional && (!found || light->order < found->order)) found = light;
    return found;
}

} // namespace engine
