/*
 * Fits root canvases to the screen and keeps the current Context's list of activated canvases.
 * Activation adds an entry and deactivation removes it, while Roots filters the list down to
 * enabled roots and sorts them. Scale and size come from the topmost canvas's reference height, so
 * a nested canvas shares its root's units. Apply writes the result to the Transform and leaves
 * nested canvases alone.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/context/Context.h"
#include "platform/render/Screen.h"
#include "platform/scene/Reflector.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiRect.h"

namespace engine {

REGISTER_COMPONENT(Canvas)

namespace {
struct ActiveCanvases {
    std::vector<ObjRef<Canvas>> canvases;
};

std::vector<ObjRef<Canvas>>& Active()
{
    return Context::Current().Get<ActiveCanvases>().canvases;
}

void ApplySubtree(GameObject& object)
{
    if (UiRect* rect = ExactComponent<UiRect>(object)) rect->Apply();
    for (Transform* child : object.transform().Children())
        ApplySubtree(child->gameObject());
}
} // namespace

void Canvas::Reflect(Reflector& r)
{
    r.Field("referenceResolution", referenceResolution);
    r.Field("sortingOrder", sortingOrder);
}

void Canvas::OnCreate()
{
    if (!Get<UiRect>()) gameObject().Add<UiRect>();
    // Lay out the whole tree, inactive parts included, before the other components' creation
    // steps read positions.
    if (isRootCanvas()) ApplySubtree(gameObject());
}

void Canvas::OnActivate()
{
    auto& active = Active();
    // Adding only when absent keeps one entry per canvas, so Roots cannot return it twice.
    if (std::find(active.begin(), active.end(), ObjRef<Canvas>(this)) == active.end()) active.emplace_back(this);
}

void Canvas::OnDeactivate()
{
    auto& active = Active();
    active.erase(
        std::remove_if(active.begin(), active.end(), [this](const ObjRef<Canvas>& c) { return !c || c.get() == this; }),
        active.end());
}

bool Canvas::isRootCanvas() const
{
    for (GameObject* object = gameObject().Parent(); object; object = object->Parent())
        if (ExactComponent<Canvas>(*object)) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const
{
    Canvas* root = const_cast<Canvas*>(this);
    // The walk goes on past the first canvas found, so the outermost one wins.
    for (GameObject* object = gameObject().Parent(); object; object = object->Parent())
        if (Canvas* c = ExactComponent<Canvas>(*object)) root = c;
    return root;
}

float Canvas::scaleFactor() const
{
    const Canvas* root = rootCanvas();
    // A reference height of zero or less falls back to 720, which keeps the division valid. A
    // 1080-pixel screen then gives 1.5.
    float reference = root->referenceResolution.y > 0.0f ? root->referenceResolution.y : 720.0f;
    return static_cast<float>(Screen::height()) / reference;
}

glm::vec2 Canvas::size() const
{
    float scale = scaleFactor();
    if (scale <= 0.0f) return glm::vec2(0.0f);
    return glm::vec2(Screen::width(), Screen::height()) / scale;
}

void Canvas::Apply()
{
    if (!isRootCanvas()) return;
    UiRect* rect = ExactComponent<UiRect>(gameObject());
    glm::vec2 pivot = rect ? rect->pivot() : glm::vec2(0.5f);
    float scale = scaleFactor();
    Transform& own = transform();
    glm::vec3 wantedScale(scale, scale, 1.0f);
    if (Transform* parent = own.parent()) {
        glm::vec3 parentScale = parent->lossyScale();
        // Only the local scale can be set, so the parent's is divided out: wanting 1.5 under a
        // parent scaled by 2 gives 0.75. A zero axis is left undivided.
        for (int i = 0; i < 3; ++i)
            wantedScale[i] = parentScale[i] != 0.0f ? wantedScale[i] / parentScale[i] : wantedScale[i];
    }
    // The pivot goes at its share of the screen: (0.5, 0.5) on 1920 x 1080 lands on (960, 540).
    glm::vec3 wantedPosition(pivot * glm::vec2(Screen::width(), Screen::height()), 0.0f);
    // Values that already match are not written, which leaves the Transform untouched.
    if (own.localScale() != wantedScale) own.SetLocalScale(wantedScale);
    if (own.position() != wantedPosition) own.SetPosition(wantedPosition);
    if (own.rotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) own.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

std::vector<Canvas*> Canvas::Roots()
{
    std::vector<Canvas*> roots;
    for (const ObjRef<Canvas>& ref : Active())
        if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // Stable, so canvases of equal sortingOrder keep the order they were activated in.
    std::stable_sort(
        roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

} // namespace engine
