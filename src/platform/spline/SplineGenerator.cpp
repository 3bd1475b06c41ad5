/*
 * Lays copies of an arrow object at even distances along a spline, under a stage object. Refresh
 * does the work: it records the spline and its revision, clears the stage, then clones and places
 * the arrows. OnFrame compares that record with the spline's present state and calls Refresh when
 * they differ.
 */
#include "platform/spline/SplineGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/spline/Spline.h"

namespace engine {

REGISTER_COMPONENT(SplineGenerator)

namespace {

const glm::vec3 kUp { 0.0f, 1.0f, 0.0f };

// The stage's +z points up and its +y backwards (world -z), its +x stays world +x.
glm::quat StageRotation() { return Math::Euler(-90.0f, 0.0f, 0.0f); }

} // namespace

void SplineGenerator::Reflect(Reflector& r)
{
    r.Field("Spline Path", splinePath);
    r.Field("arrow", arrow);
    r.Field("arrowTemplate", arrowTemplate);
    r.Field("stage", stage);
    r.Field("spacing", spacing);
    r.Field("startDistance", startDistance);
    r.Field("height", height);
    r.Field("maxArrows", maxArrows);
    r.Field("generated", generated);
}

void SplineGenerator::OnActivate()
{
    if (splinePath) Refresh();
}

void SplineGenerator::OnFrame()
{
    Spline* spline = splinePath.get();
    ObjectId input = spline ? spline->Id() : ObjectId {};
    // Just a different spline or a rebuilt curve counts as a change. After setting spacing, height
    // or another field, or moving the spline's own object, Refresh must be called for the arrows
    // to follow.
    if (input == laidFor && (!spline || spline->Revision() == laidRevision)) return;
    Refresh();
}

GameObject* SplineGenerator::Stage()
{
    if (GameObject* existing = stage.get()) return existing;
    if (gameObject().IsDestroying()) return nullptr;
    GameObject* made = nullptr;
    // A child that already has the stage's name is adopted before a new one is made, so a lost
    // reference does not lead to a second stage.
    if (Transform* child = transform().FindChild(kStageName))
        made = &child->gameObject();
    else
        made = gameObject().GetScene()->CreateObject(kStageName, &gameObject());
    stage = made;
    return made;
}

int32_t SplineGenerator::Refresh()
{
    Spline* spline = splinePath.get();
    // Recorded before the checks below, so a failed attempt is not repeated, with its error logged
    // again, on each frame.
    laidFor = spline ? spline->Id() : ObjectId {};
    laidRevision = spline ? spline->Revision() : 0;

    GameObject* target = Stage();
    if (!target) return generated = 0;
    // Clearing the stage removes all its children, which here would be the generator's own.
    if (target == &gameObject()) {
        Log::Error("spline: {} uses its own object as the stage; no arrows laid", gameObject().Path());
        return generated = 0;
    }
    GameObject* source = arrow.get();
    if (!source && !arrowTemplate.empty()) source = Templates::Load(arrowTemplate);
    // Clearing the stage would destroy the very object the copies are made from.
    if (source && source->transform().IsChildOf(target->transform())) {
        Log::Error(
            "spline: {} has its arrow '{}' inside its stage; no arrows laid", gameObject().Path(), source->Name());
        return generated = 0;
    }

    // Old arrows leave the stage at once (so a caller sees only the new ones) and go at the
    // end of the frame.
    std::vector<Transform*> old(target->transform().Children());
    // Walks a copy of the child list, because SetParent changes the real one during the loop.
    for (Transform* child : old) {
        child->SetParent(nullptr);
        Scene::Destroy(&child->gameObject());
    }
    generated = 0;
    // Comes after the clearing, so taking away the spline or the arrow also removes the arrows
    // laid earlier.
    if (!spline || !source) return 0;

    if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
        Log::Error("spline: {} has spacing {}; no arrows laid", gameObject().Path(), spacing);
        return 0;
    }
    float length = spline->Length();
    float first = std::max(startDistance, 0.0f);
    if (length <= 0.0f || first > length) return 0;
    // One arrow stands at the first distance and one at each full spacing after it. Length 10,
    // start 1 and spacing 2 give floor(4.5) + 1 = 5 arrows, at 1, 3, 5, 7 and 9.
    double wanted = std::floor((length - first) / spacing) + 1.0;
    // The limit is applied while the count is still a double, since a tiny spacing could give a
    // number too large for int32_t. A negative maxArrows lays none.
    int32_t count = static_cast<int32_t>(std::min<double>(wanted, std::clamp(maxArrows, 0, kMostArrows)));
    if (wanted > count)
        Log::Warn("spline: {} needs {} arrows along '{}'; laid {}", gameObject().Path(), static_cast<int64_t>(wanted),
            spline->gameObject().Name(), count);

    target->transform().SetRotation(StageRotation());
    const glm::quat stageRotation = target->transform().rotation();
    Scene& scene = *gameObject().GetScene();
    for (int32_t i = 0; i < count; ++i) {
        float t = (first + spacing * static_cast<float>(i)) / length;
        glm::vec3 position = spline->WorldPositionAt(t) + kUp * height;
        // Heading in the stage's frame: a turn about its z (up) that carries +y onto it.
        glm::vec3 heading = glm::inverse(stageRotation) * spline->WorldTangentAt(t);
        // Dropping the vertical part keeps arrows flat on slopes. Where the curve runs straight up
        // or down nothing is left to aim at, and the arrow keeps the identity turn.
        heading.z = 0.0f;
        glm::quat turn = glm::length(heading) > 1e-6f ? Math::LookRotation({ 0.0f, 0.0f, 1.0f }, heading)
                                                      : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        GameObject* copy = scene.Clone(*source, target, true);
        copy->transform().SetPosition(position);
        copy->transform().SetLocalRotation(turn);
        // The source may be an inactive object, so its copies are switched on here.
        if (!copy->activeSelf()) copy->SetActive(true);
        ++generated;
    }
    return generated;
}

} // namespace engine
