/*
 * Builds the current job's route from copies of template segments, lays arrows along them and
 * measures how much of it has been driven. SetNavigation picks the segments and, when the route is
 * to be shown, starts a single routine: CalculateNavigationLength adds up the total, then
 * CalculateLeftLength calls MeasureOnce at intervals to refresh the kilometre text and the ring.
 * Progress is kept in `navperc`, tied to segments by name. Bind has to come before SetNavigation,
 * which needs the bound host, and FinishJob stops the routine and clears what it worked on.
 */
#include "driving/RouteGuidance.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "data/Custom.h"
#include "data/Prefs.h"
#include "driving/NavigationPath.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineGenerator.h"
#include "platform/time/Wait.h"
#include "platform/time/WaitUntil.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "world/map/RouteTemplate.h"

namespace game {

using engine::GameObject;
using engine::Log;
using engine::Transform;

namespace {

constexpr const char* kContainerName = "NavigationPath";
constexpr const char* kParkSpotTemplate = "ParkSpot";
constexpr const char* kParkSpotCopy = "ParkSpot(Clone)";
// Also marks a segment that already has its arrows: SetNavigation skips segments with a child of
// this name.
constexpr const char* kGeneratorName = "Generator";
constexpr float kFirstWait = 1.0f; ///< s before the route is totalled
constexpr float kPeriod = 3.0f; ///< s between measurements
constexpr float kArrowTurnDelay = 0.4f; ///< s before backwards arrows are turned round

/// Whether `entry` puts a segment on the route from `from` to `to` (counted once per match).
int Matches(const NavigationPath::Navigate& entry, Custom::Cities from, Custom::Cities to)
{
    // A city listed twice counts twice: with To holding A, B, A and `to` being A the result is 2,
    // and SetNavigation clones the segment twice.
    if (entry.From != from) return 0;
    return static_cast<int>(std::count(entry.To.begin(), entry.To.end(), to));
}

/// The control point a segment is driven from: its first, or its last when driven backwards.
Transform* ReferencePoint(const engine::Spline& spline, bool backwards)
{
    size_t count = spline.ControlPointCount();
    if (count == 0) return nullptr;
    return spline.ControlPoint(backwards ? count - 1 : 0);
}

/// The job's park spot, a copy of the template "ParkSpot" at the destination's "ParkPoint".
void PlaceParkSpot(engine::Scene& scene, const std::string& city)
{
    GameObject* area = scene.Find("Areas/DeliverAreas/" + city);
    GameObject* point = area ? area->Find("ParkPoint") : nullptr;
    if (!point) {
        Log::Warn("route: Areas/DeliverAreas/{}/ParkPoint is missing; no park spot", city);
        return;
    }
    GameObject* original = engine::Templates::Load(kParkSpotTemplate);
    if (!original) return; // Templates::Load has said why
    // A route built again replaces its park spot rather than adding a second one.
    if (Transform* old = area->transform().FindChild(kParkSpotCopy)) {
        // Detached first, so that a search of the area by name no longer finds the old spot even
        // while its destruction is pending.
        old->SetParent(nullptr);
        engine::Scene::Destroy(&old->gameObject());
    }
    // Placed while still switched off, so its trigger volume starts where it stands.
    GameObject* holder = scene.CreateObject("ParkSpotStaging", area);
    holder->SetActive(false);
    GameObject* spot = scene.Clone(*original, holder);
    spot->transform().SetPositionAndRotation(point->transform().position(), point->transform().rotation());
    spot->transform().SetParent(&area->transform(), true);
    engine::Scene::Destroy(holder);
}

} // namespace

// Either sign is enough: a NavigationPath whose IsArrowsStraight is false, or "enter" anywhere in
// the name, whatever its case. A segment with neither, such as a city exit without a
// NavigationPath, is driven forwards. Arrows and progress both depend on this answer.
bool RouteGuidance::IsDrivenBackwards(const GameObject& segment)
{
    if (const NavigationPath* path = segment.Get<NavigationPath>(); path && !path->IsArrowsStraight) return true;
    std::string lower = segment.Name();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("enter") != std::string::npos;
}

// Segments with a hyphen in their name are still cloned and get arrows, but add no length. The
// total and MeasureOnce must both apply this test, or the percentage would compare different sets
// of segments.
bool RouteGuidance::IsCounted(const GameObject& segment) { return segment.Name().find('-') == std::string::npos; }

std::string RouteGuidance::KmText(float kmLeft)
{
    // Rounds down, so 12.9 reads "12 KM" and -3 reads "0 KM". The upper limit below also catches
    // infinity, which could not be cast to an integer.
    double whole = std::floor(static_cast<double>(kmLeft));
    if (!(whole > 0.0)) whole = 0.0; // NaN and the last metres read 0
    whole = std::min(whole, 1e15); // far beyond any job, and still a whole number
    return fmt::format("{} KM", static_cast<long long>(whole));
}

void RouteGuidance::Bind(Binding b) { binding = b; }

// Enough on its own after a truck change: the measuring loop looks the truck up again on each
// pass, so it needs no restart.
void RouteGuidance::SetTruck(engine::ObjRef<engine::GameObject> truck) { binding.truck = truck; }

// With `instantiate` the route is rebuilt from the job in Prefs, and `setActive` says whether it
// is shown straight away. Without it, `setActive` shows the route built earlier. A hidden route
// gets neither arrows nor measuring until a later call shows it.
void RouteGuidance::SetNavigation(bool instantiate, bool setActive)
{
    navperc.clear();
    engine::Component* host = binding.host;
    engine::Scene* scene = host ? host->gameObject().GetScene() : nullptr;
    if (!scene) {
        Log::Error("route: no host to build the route in; no route");
        return;
    }

    if (instantiate) {
        // The old route goes first, whatever happens to the new one, and is measured no more.
        host->StopRoutine(measuring);
        measuring = engine::RoutineId::Invalid;
        _calculatePerc = false;
        if (Transform* old = _navPath.get()) engine::Scene::Destroy(&old->gameObject());
        _navPath = nullptr;
        // Also clears containers that _navPath does not point to, found by name among the scene's
        // roots. Those already being destroyed are passed over.
        for (GameObject* root : scene->Roots())
            if (root->Name() == kContainerName && !root->IsDestroying()) engine::Scene::Destroy(root);

        const std::string from = Prefs::Job::From;
        const std::string to = Prefs::Job::To;
        std::optional<Custom::Cities> fromCity = Custom::ParseCity(from);
        std::optional<Custom::Cities> toCity = Custom::ParseCity(to);
        // The old route is already gone here, so an unknown city or a missing template leaves the
        // scene without a route rather than with the previous job's.
        if (!fromCity || !toCity) {
            Log::Warn(
                "route: the job runs from '{}' to '{}', not between two of the game's cities; no route", from, to);
            return;
        }
        GameObject* navigation = engine::Templates::Load(RouteTemplate::kName);
        if (!navigation) {
            Log::Warn("route: the template {} is missing; no route from {} to {}", RouteTemplate::kName, from, to);
            return;
        }

        GameObject* container = scene->CreateObject(kContainerName);
        container->transform().SetLocalPosition(RouteTemplate::kContainerPosition);
        container->transform().SetLocalRotation(engine::Math::Euler(RouteTemplate::kContainerEuler));
        // Switched off before the segments are cloned into it, so that they do not become active
        // in the hierarchy meanwhile.
        if (!setActive) container->SetActive(false);

        for (const std::string& path : { "City/" + from + "Exit", "City/" + to + "Enter" }) {
            if (const GameObject* segment = navigation->Find(path))
                scene->Clone(*segment, container, true);
            else
                Log::Warn("route: {} has no {}; the route from {} to {} goes without it", RouteTemplate::kName, path,
                    from, to);
        }
        // Only direct children of the two folders are looked at, and one without a NavigationPath
        // belongs to no route. The city exit and enter pieces above are chosen by name instead.
        for (const char* folder : { "Roads", "Junction" }) {
            const GameObject* list = navigation->Find(folder);
            for (size_t i = 0; list && i < list->ChildCount(); ++i) {
                const GameObject& segment = *list->Child(i);
                const NavigationPath* path = segment.Get<NavigationPath>();
                if (!path) continue;
                for (const NavigationPath::Navigate& entry : path->NavigateTo)
                    for (int copies = Matches(entry, *fromCity, *toCity); copies > 0; --copies)
                        scene->Clone(segment, container, true);
            }
        }
        PlaceParkSpot(*scene, to);

        _navPath = &container->transform();
        if (!setActive) return;
    } else {
        if (!setActive) return;
        Transform* path = _navPath.get();
        if (!path) {
            Log::Warn("route: asked to show the route, but none is built");
            return;
        }
        path->gameObject().SetActive(true);
    }

    // The arrows are the route made visible: laid on every segment once, when it is first shown.
    if (Transform* path = _navPath.get()) {
        std::vector<Transform*> segments(path->Children());
        // Showing a route a second time must not lay a second set of arrows, hence the check for
        // an existing generator.
        for (Transform* segment : segments)
            if (!segment->FindChild(kGeneratorName) && segment->gameObject().Get<engine::Spline>())
                SetNavArrows(*segment, !IsDrivenBackwards(segment->gameObject()));
    }

    // One measurement runs at a time: showing the route again starts it over.
    host->StopRoutine(measuring);
    // Stays false until CalculateNavigationLength has the total that MeasureOnce divides by.
    _calculatePerc = false;
    measuring = host->StartRoutine(CalculateNavigationLength());
}

// Runs as one routine with CalculateLeftLength, which it awaits at its end, so stopping
// `measuring` ends the job's measuring at either stage. The first reading comes after about 1 + 3
// = 4 s.
engine::Routine RouteGuidance::CalculateNavigationLength()
{
    co_await engine::Wait(kFirstWait);
    Transform* path = _navPath.get();
    if (!path) co_return; // the job ended in the meantime

    float total = 0.0f;
    for (Transform* child : path->Children()) {
        const GameObject& segment = child->gameObject();
        if (segment.IsDestroying() || !IsCounted(segment)) continue;
        if (const engine::Spline* spline = segment.Get<engine::Spline>()) total += spline->Length();
    }
    _navPercTotalLength = total;
    // Restores the progress of a saved drive, so that segments completed earlier count although
    // the truck is no longer near them. SetNavigation emptied navperc beforehand, which keeps
    // these records from being added twice.
    if (!savedPercentage.empty())
        for (NavPercentage& entry : NavPercentage::Unpack(savedPercentage))
            navperc.push_back(std::move(entry));

    _calculatePerc = true;
    _percTotatlKm = static_cast<float>(static_cast<int32_t>(Prefs::Job::Km));
    if (engine::Image* ring = binding.NavPercImage.get()) {
        ring->SetFillAmount(0.0f);
        ring->gameObject().SetActive(true);
    }
    co_await CalculateLeftLength();
}

engine::Routine RouteGuidance::CalculateLeftLength()
{
    while (_calculatePerc) {
        co_await engine::Wait(kPeriod);
        // FinishJob or a rebuild may have cleared the flag during the wait.
        if (!_calculatePerc) co_return;
        GameObject* truck = binding.truck.get();
        if (!truck) continue; // between trucks (the dealership): measured again next time
        MeasureOnce(truck->transform().position());
    }
}

// Adds up the driven length of the counted segments and turns it into a percentage and the
// kilometres left. A segment gets its record once the truck is within kNearDistance of its
// starting point. From then on it is measured by the nearest point on its spline, until it reaches
// kCompleteFraction and counts in full.
void RouteGuidance::MeasureOnce(glm::vec3 truckPosition)
{
    Transform* path = _navPath.get();
    if (!path) return;

    float sum = 0.0f;
    for (Transform* child : path->Children()) {
        const GameObject& segment = child->gameObject();
        if (segment.IsDestroying() || !IsCounted(segment)) continue;
        const std::string& name = segment.Name();
        auto found = std::find_if(
            navperc.begin(), navperc.end(), [&](const NavPercentage& entry) { return entry.Name == name; });
        size_t index = found == navperc.end() ? navperc.size() : static_cast<size_t>(found - navperc.begin());
        // For a new segment `index` equals the old size, which is where push_back puts its record
        // below, so navperc[index] is valid in both cases.
        bool known = index < navperc.size();
        // A completed segment keeps its stored length however far away the truck drives. Measuring
        // it again could take the progress back.
        if (known && navperc[index].Completed) {
            sum += navperc[index].Lenght;
            continue;
        }
        const engine::Spline* spline = segment.Get<engine::Spline>();
        if (!spline) continue;
        const bool backwards = IsDrivenBackwards(segment);
        Transform* reference = ReferencePoint(*spline, backwards);
        if (!reference) continue;
        // The distance matters just for segments not yet recorded. Without it, a remote segment
        // would count as soon as its nearest point lay past its start.
        if (!known && glm::distance(truckPosition, reference->position()) >= kNearDistance) continue;

        float h = spline->NearestParameterWorld(truckPosition);
        // The fraction driven, seen in the direction of travel: h = 0.25 on a segment driven
        // backwards gives 0.75, so a length of 200 adds 150. The test below is written so that NaN
        // is skipped along with 0.
        float f = backwards ? 1.0f - h : h;
        if (!(f > 0.0f)) continue;
        float length = spline->Length();
        if (!known) navperc.push_back({ name, false, length });
        if (f >= kCompleteFraction) navperc[index].Completed = true;
        sum += f * length;
    }
    _navPercFinishedLength = sum;

    // A route without counted segments has nothing to measure: it reads 0 % and the job's km.
    const float total = _navPercTotalLength;
    // With a total of 1000 and a sum of 250 this gives 100 - 750 / 1000 * 100 = 25 %. A job of 400
    // km then reads 400 - 25 * 400 / 100 = "300 KM".
    float percent = total > 0.0f ? 100.0f - (total - sum) / total * 100.0f : 0.0f;
    // Clamped because the ring's fill amount is taken from it and the remaining kilometres must
    // not go below 0.
    _navYuzde = std::isfinite(percent) ? std::clamp(percent, 0.0f, 100.0f) : 0.0f;

    const std::string text = KmText(_percTotatlKm - _navYuzde * _percTotatlKm / 100.0f);
    if (engine::Text* readout = (isInside ? binding.KMLeftInside : binding.KMLeft).get()) readout->text = text;
    if (engine::Image* ring = binding.NavPercImage.get()) ring->SetFillAmount(_navYuzde / 100.0f);
}

// Stops the measuring before anything is cleared, so that no later pass writes to the texts or the
// ring again. It also copes with no route, no host and missing readouts.
void RouteGuidance::FinishJob()
{
    _calculatePerc = false;
    if (binding.host) binding.host->StopRoutine(measuring);
    measuring = engine::RoutineId::Invalid;

    navperc.clear();
    // The stored and the loaded progress both go, otherwise the next route would take over records
    // of this one.
    Prefs::NavPercentage = "";
    savedPercentage.clear();
    if (engine::Text* text = binding.KMLeft.get()) text->text.clear();
    if (engine::Text* text = binding.KMLeftInside.get()) text->text.clear();

    _percTotatlKm = 0.0f;
    _navPercTotalLength = 0.0f;
    _navPercFinishedLength = 0.0f;
    _navYuzde = 0.0f;

    if (engine::Image* ring = binding.NavPercImage.get()) ring->gameObject().SetActive(false);
    if (Transform* path = _navPath.get()) engine::Scene::Destroy(&path->gameObject());
    _navPath = nullptr;
}

// Takes a reference that is looked up again after each wait, because the route may be destroyed in
// the meantime.
engine::Routine RouteGuidance::TurnArrows(engine::ObjRef<engine::SplineGenerator> generator)
{
    co_await engine::Wait(kArrowTurnDelay);
    // Arrows are laid when the generator is first active in the hierarchy: a segment of a
    // hidden route gets them when the route is shown.
    engine::SplineGenerator* g = generator.get();
    if (g && !g->gameObject().activeInHierarchy())
        co_await engine::WaitUntil([generator] {
            engine::SplineGenerator* waiting = generator.get();
            return !waiting || waiting->gameObject().activeInHierarchy();
        });
    g = generator.get();
    if (!g) co_return;
    GameObject* stage = g->Stage();
    if (!stage) co_return;
    for (Transform* arrow : stage->transform().Children()) {
        // Sets x and y to 0 and turns z by half a circle: a z of 90 becomes -90.
        glm::vec3 euler = arrow->localEulerAngles();
        arrow->SetLocalEulerAngles({ 0.0f, 0.0f, euler.z - 180.0f });
    }
}

// Copies the generator under the segment and points it at the segment's spline. `isStraight` false
// also starts TurnArrows, which turns the arrows once they are laid.
void RouteGuidance::SetNavArrows(Transform& t, bool isStraight)
{
    engine::Scene* scene = t.gameObject().GetScene();
    engine::Spline* spline = t.gameObject().Get<engine::Spline>();
    if (!scene || !spline) {
        Log::Warn("route: {} is no spline; no arrows along it", t.gameObject().Path());
        return;
    }
    // The scene's "Navigation" object carries the arrow layer; the template's own will do without it.
    const GameObject* navigation = scene->Find(RouteTemplate::kName);
    const GameObject* source = navigation ? navigation->Find(kGeneratorName) : nullptr;
    if (!source)
        if (const GameObject* loaded = engine::Templates::Load(RouteTemplate::kName))
            source = loaded->Find(kGeneratorName);
    if (!source || !source->Get<engine::SplineGenerator>()) {
        Log::Warn("route: no Navigation/Generator to copy; no arrows along {}", t.gameObject().Name());
        return;
    }
    GameObject* copy = scene->Clone(*source, &t.gameObject(), true);
    // Gives the copy the exact name SetNavigation looks for when it decides whether a segment
    // already has arrows.
    copy->SetName(kGeneratorName);
    engine::SplineGenerator* generator = copy->Get<engine::SplineGenerator>();
    // Set before the copy is switched on, since the generator lays its arrows when it first
    // becomes active.
    generator->splinePath = spline;
    copy->SetActive(true);
    if (!isStraight) {
        engine::Component* host = binding.host;
        // The generator runs the routine itself when the host is missing or inactive.
        if (!host || !host->gameObject().activeInHierarchy()) host = generator;
        host->StartRoutine(TurnArrows(generator));
    }
}

} // namespace game
