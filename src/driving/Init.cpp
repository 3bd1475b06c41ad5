/*
 * Brings the driving scene up from the saved state, plays the engine-start camera shot, and saves
 * the state again on pause and quit. OnCreate places the truck first, because the trailer, the
 * route and the camera are set up from it; OnStart then applies the settings, puts the map areas
 * to sleep and begins the shot or the engine. During the shot OnFrame moves the camera until
 * HandOverCamera gives it to the driving camera. The truck and trailer references, together with
 * the values in Prefs, tie the methods together, so swapping or coupling vehicles must update
 * both.
 */
#include "driving/Init.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <span>
#include <string>

#include <SDL2/SDL_keycode.h>

#include "data/Custom.h"
#include "data/NavPercentage.h"
#include "data/Prefs.h"
#include "data/RvTools.h"
#include "driving/PointerArrow.h"
#include "driving/TrailerCoupling.h"
#include "jobs/TruckDamage.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/DateTicks.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/CubemapAsset.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/sky/Sky.h"
#include "platform/store/PlainStore.h"
#include "platform/time/NextFrame.h"
#include "platform/time/Time.h"
#include "platform/time/Wait.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RevealAnimation.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckFollowCamera.h"
#include "platform/vehicle/TruckTrailer.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/CameraMouseOrbit.h"
#include "world/VehicleCameraController.h"

namespace game {

using engine::GameObject;
using engine::Log;

REGISTER_COMPONENT(Init)
REGISTER_OPERATION(Init, OnClick)
REGISTER_OPERATION(Init, SaveGame)

/// How a dashboard item waits out of sight in the start shot, and when it comes in.
struct StartItem {
    std::array<const char*, 2> paths; ///< the first that exists is used (layouts differ)
    // Below moves the item to belowY and keeps its x; Small scales it to zero where it stands, so
    // belowY is not read for it.
    enum class Hidden { Below, Small } hidden;
    float belowY; ///< anchored y while below
    float delay; ///< s after the start press
};

namespace {

constexpr const char* kFuelGauge = "UI/DashBoard/Fuel/Radial";
constexpr const char* kDamageGauge = "UI/DashBoard/RPM/TruckDamage/Radial";
constexpr const char* kConnectButton = "UI/Controls/ConnectTrailer";
constexpr const char* kSteeringWheel = "UI/Controls/SteeeringWheel/Steering Wheel";
constexpr const char* kTutorialClone = "UI/Tutorial(Clone)";
constexpr const char* kSceneTrafficSpawner = "Truck/Camera/TrafficSpawner";
constexpr const char* kStartButton = "UI/StartEngine000";
constexpr const char* kWarning = "UI/Warn";
constexpr const char* kWarningShownKey = "IeWrn";

// The start shot: a long lens in front of the cab, drifting to one of its front corners and
// opening up as it comes closer. A lens opened to 100° beside the cab bent the yard and the sky
// round the truck; the driving view's 60° keeps the whole cab in the picture without that.
constexpr float kStartShotFov = 20.0f;
constexpr float kDriftFov = 60.0f;
constexpr float kDrivingFov = 60.0f;
// Measured in a frame turned 180 degrees from the truck's heading, so a negative z lies ahead of
// the cab. The drift shares this frame and closes in from 13 to 4.5 in front.
constexpr glm::vec3 kStartShotOffset { 1.0f, 3.0f, -13.0f };
constexpr float kDriftDistance = -4.5f;
constexpr float kSwingPitch = 15.0f;
constexpr float kSwingHeight = 1.2f;
constexpr float kSwingDistance = -10.0f;
constexpr float kShakeSeconds = 1.0f;
// Largest turn added per axis in one frame, before the fade-out scales it down.
constexpr float kShakeDegrees = 0.26f;

// Slides from below for the bars and the controls, grows from nothing for buttons and rings.
// The route ring (NavPercImage) and the pause button (Pause) come from fields.
const StartItem kStartItems[] = {
    { { "UI/DashBoard/RPM", nullptr }, StartItem::Hidden::Below, -350.0f, 1.0f },
    { { "UI/DashBoard/BottomBg", nullptr }, StartItem::Hidden::Below, -350.0f, 1.3f },
    { { "UI/DashBoard/Change Camera Button", nullptr }, StartItem::Hidden::Small, 0.0f, 1.6f },
    { { "UI/DashBoard/Headlights Button", nullptr }, StartItem::Hidden::Small, 0.0f, 1.6f },
    // The rest of the button rows: a start/stop button beside the big start would be a second
    // way in, and the shot is meant to show the truck alone.
    { { "UI/DashBoard/Wiper Button", nullptr }, StartItem::Hidden::Small, 0.0f, 1.6f },
    { { "UI/DashBoard/StartStop Button", nullptr }, StartItem::Hidden::Small, 0.0f, 1.6f },
    { { "UI/DashBoard/Left Indicator Button", nullptr }, StartItem::Hidden::Small, 0.0f, 1.6f },
    { { "UI/DashBoard/Hazard Button", nullptr }, StartItem::Hidden::Small, 0.0f, 1.6f },
    { { "UI/DashBoard/Right Indicator Button", nullptr }, StartItem::Hidden::Small, 0.0f, 1.6f },
    { { "UI/Tow Button", nullptr }, StartItem::Hidden::Small, 0.0f, 1.6f },
    { { "UI/DashBoard/Fuel", nullptr }, StartItem::Hidden::Small, 0.0f, 1.6f },
    { { "UI/DashBoard/TruckDamage", "UI/DashBoard/RPM/TruckDamage" }, StartItem::Hidden::Small, 0.0f, 1.6f },
    { { "UI/NavMask/Masked", "UI/DashBoard/Nav/NavMask/Masked" }, StartItem::Hidden::Small, 0.0f, 1.6f },
    { { "UI/Controls", nullptr }, StartItem::Hidden::Below, -450.0f, 2.3f },
};
constexpr float kRingAndPauseDelay = 1.6f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kGrowSeconds = 0.35f;

// Chase camera: close behind a lone tractor, further back with a trailer.
constexpr glm::vec3 kChaseOffset { 0.0f, 5.5f, -16.0f };
constexpr glm::vec3 kChaseOffsetWithTrailer { 0.0f, 7.5f, -21.0f };
constexpr float kChaseLookHeight = 2.5f;

engine::PlainStore& Plain() { return engine::PlainStore::Main(); }

// Folds a missing object and a missing component into one null, so callers need a single test.
template <class T> T* Found(const engine::Scene& scene, std::string_view path)
{
    GameObject* object = scene.Find(path);
    return object ? object->Get<T>() : nullptr;
}

void SetActiveIfThere(GameObject* object, bool active)
{
    if (object) object->SetActive(active);
}

/// The detail texture of a paint colour: none for "Grey" and for a colour without a template.
std::shared_ptr<engine::Texture> PaintTexture(const std::string& colour)
{
    if (colour == "Grey") return nullptr;
    GameObject* swatch = engine::Templates::Load("Truck/Colors/" + colour);
    auto* renderer = swatch ? swatch->Get<engine::MeshRenderer>() : nullptr;
    engine::Material* material = renderer ? renderer->sharedMaterial() : nullptr;
    return material ? material->GetTexture("_DetailAlbedoMap") : nullptr;
}

/// A copy of the template `name` under `parent` as `objectName`, placed before it wakes (its
/// bodies and joints take their rest where it stands); `prepare` runs on it while it sleeps.
/// Null when there is no such template.
template <class Prepare>
GameObject* SpawnPlaced(
    engine::Scene& scene, const std::string& name, GameObject* parent, const std::string& objectName, Prepare&& prepare)
{
    GameObject* original = engine::Templates::Load(name);
    if (!original) return nullptr;
    // The holder is inactive, so the clone made under it stays asleep while it is renamed, dressed
    // and placed. Moving it out to the real parent is what wakes it, with its world pose kept.
    // Whatever `prepare` leaves under the holder is destroyed with it.
    GameObject* holder = scene.CreateObject("Staging", parent);
    holder->SetActive(false);
    GameObject* copy = scene.Clone(*original, holder, true);
    copy->SetName(objectName);
    prepare(*copy, *holder);
    copy->transform().SetParent(parent ? &parent->transform() : nullptr, true);
    engine::Scene::Destroy(holder);
    return copy;
}

// Used after a vehicle has been put somewhere or coupled, so that speed left from before does not
// carry it off its new place. An object without a Rigidbody is left alone.
void StopBody(GameObject& object)
{
    if (auto* body = object.Get<engine::Rigidbody>()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->Sleep();
    }
}

} // namespace

// Init sits on the object tagged MainCamera, which is why its own transform is the one the start
// shot moves. The result is null when that object or the component on it is missing.
Init* Init::Of(const engine::Scene& scene)
{
    GameObject* camera = scene.FindWithTag("MainCamera");
    return camera ? camera->Get<Init>() : nullptr;
}

void Init::Reflect(engine::Reflector& r)
{
    r.Field("setMobileButtons", setMobileButtons);
    r.Field("sky", sky);
    r.Field("startAnimate", startAnimate);
    r.Field("RememberPosition", RememberPosition);
    // The value lives in `route`, but its key stands beside the other fields, so scene documents
    // need not know about that member.
    r.Field("isInside", route.isInside);
    r.Field("isInterior", isInterior);
    r.Field("shortWait", shortWait);
    r.Field("animateTo", animateTo);
    r.Field("clor", clor);
    r.Field("isTrailer", isTrailer);
    r.Field("KMLeft", KMLeft);
    r.Field("KMLeftInside", KMLeftInside);
    r.Field("NavPercImage", NavPercImage);
    r.Field("t", t);
    r.Field("trailerTransform", trailerTransform);
    r.Field("truck", truck);
    r.Field("vcc", vcc);
    r.Field("Pause", Pause);
}

// Looks the controller up through `truck` at each call, so the answer follows a replaced truck and
// no stale pointer is kept.
engine::TruckController* Init::Controller() const
{
    GameObject* driven = truck.get();
    return driven ? driven->Get<engine::TruckController>() : nullptr;
}

engine::TruckFollowCamera* Init::FollowCamera() const { return gameObject().Get<engine::TruckFollowCamera>(); }

// ---------------------------------------------------------------------------------------------
// Creation

void Init::OnCreate()
{
    engine::Scene& scene = *gameObject().GetScene();
    engine::Application::SetTargetFrameRate(60);

    // The vehicle package's trailer asks the saved state whether it was coupled.
    engine::VehicleSettings::Get().savedTrailerCoupled = [] { return static_cast<bool>(Prefs::IsTrailerContacted); };

    // The flag is cleared even if the UI or the tutorial template is missing, so the starting
    // truck and trailer are granted once and the tutorial is not tried again at the next start.
    if (Prefs::FirstRun) {
        Prefs::SetTruckBought(Custom::kStartingTruck);
        Prefs::SetTruckBought(Custom::kStartingTrailer);
        GameObject* ui = scene.Find("UI");
        GameObject* tutorial = engine::Templates::Load("Tutorial");
        if (ui && tutorial) {
            GameObject* copy = scene.Clone(*tutorial, ui);
            if (auto* welcome = Found<engine::Text>(scene, std::string(kTutorialClone) + "/Start/Page1/Shadow/Welcome"))
                welcome->text = "Welcome " + static_cast<std::string>(Prefs::Player);
            (void)copy;
        }
        Prefs::FirstRun = false;
    }

    // The gauge's fill is also where SaveGame reads the fuel from. It must be loaded here before a
    // save can happen, or the scene's default fill would replace the saved amount.
    if (auto* fuel = Found<engine::Image>(scene, kFuelGauge)) fuel->SetFillAmount(Prefs::Fuel);

    // Every map area awake once, so that everything in it is made; the start step puts them
    // to sleep and the map streaming wakes what is near.
    if (GameObject* map = scene.Find("Map")) {
        for (size_t i = 0; i < map->ChildCount(); ++i) {
            GameObject* area = map->Child(i);
            if (area->Name() != "Cities" && area->Name() != "LoadMap") area->SetActive(true);
        }
        if (GameObject* cities = map->Find("Cities"))
            for (size_t i = 0; i < cities->ChildCount(); ++i)
                cities->Child(i)->SetActive(true);
    }

    // A sky named by the scene document wins; the search runs only when that field is empty.
    if (!sky) sky = scene.FindOfType<engine::Sky>(true);
    vcc = gameObject().Get<VehicleCameraController>();
    // The start shot has the camera to itself until it hands over.
    if (startAnimate)
        if (VehicleCameraController* controller = vcc.get()) controller->SetEnabled(false);

    // Zero stands for no saved time and becomes noon of today. The ticks then go into the sky's
    // clock, and SaveGame later reads them back from there.
    if (Prefs::Time == 0) Prefs::Time = engine::DateTicks::TodayNoonLocal();
    if (engine::Sky* clock = sky.get()) clock->cycle.SetTicks(Prefs::Time);

    route.savedPercentage = Prefs::NavPercentage;

    // Keyboard on the desktop, unless the scene or the command line (--touch) asks for touch.
    bool touch = setMobileButtons || engine::Application::Options().touch;
    engine::VehicleSettings::Get().controllerType
        = touch ? engine::ControllerType::Touch : engine::ControllerType::Keyboard;

    // Without a truck there is nothing for the trailer, route, cab materials or camera to attach
    // to, so creation ends here. OnStart can still run afterwards, which is why the methods it
    // calls test `truck` themselves.
    if (!PlaceTruck()) return;

    // A job id of 0 means no job. A false result and an exception are handled alike: the id is
    // cleared and the scene goes on loading without the job.
    if (Prefs::Job::JobID != 0) {
        bool spawned = false;
        try {
            spawned = SpawnTrailer();
        } catch (const std::exception& e) {
            Log::Warn("init: restoring the job's trailer failed: {}", e.what());
        }
        if (!spawned) {
            Log::Warn("init: the running job's trailer could not be restored; the job is dropped");
            Prefs::Job::JobID = 0;
        }
    }

    KMLeft = Found<engine::Text>(scene, "UI/DashBoard/Nav/Text/KmLeft");
    KMLeftInside = Found<engine::Text>(scene, "UI/DashBoard/InCam/KmLeft");
    NavPercImage = Found<engine::Image>(scene, "UI/DashBoard/NavPercentage");
    // Comes after the truck is placed and the three readouts are looked up, since these references
    // are handed over here as they stand.
    route.Bind({ this, truck, KMLeft, KMLeftInside, NavPercImage });

    // The materials must be known before the reflection step at the end, which may tint them. The
    // camera follows the trailer's restoration, because its distance depends on whether one is
    // coupled.
    FindCabMaterials();
    FollowRig(true);

    // The sky is updated for the loaded time first; the reflection step then reads its blend, fog
    // colour and night state.
    if (engine::Sky* clock = sky.get()) clock->UpdateCelestials();
    _UpdateReflectionIntensity();
}

bool Init::PlaceTruck()
{
    engine::Scene& scene = *gameObject().GetScene();
    std::string name = Prefs::CurrentTruck;
    // The replacement name is also written to Prefs, because SetUpgrade looks up the upgrade
    // positions by Prefs::CurrentTruck and must find those of the truck that is really placed.
    if (!engine::Templates::Load("Truck/" + name)) {
        Log::Warn("init: the saved truck '{}' has no template; driving the {}", name, Custom::kStartingTruck);
        name = std::string(Custom::kStartingTruck);
        Prefs::CurrentTruck = name;
    }
    GameObject* parent = scene.Find("Truck");
    bool movesSceneSpawner = scene.Find(kSceneTrafficSpawner) != nullptr;
    GameObject* placed = SpawnPlaced(scene, "Truck/" + name, parent, name, [&](GameObject& copy, GameObject& holder) {
        // Set while the copy still sleeps, since SetUpgrade works on `truck` and not on an
        // argument. Paint and upgrades are therefore in place before the truck wakes.
        truck = &copy;
        SetUpgrade();
        glm::vec3 lastPosition = Prefs::LastPosition;
        // A position of exactly zero stands for none saved. In that case, or with RememberPosition
        // off, the truck goes to the SpawnPoint; if there is none either, it keeps the pose it was
        // cloned with.
        if (lastPosition != glm::vec3(0.0f) && RememberPosition) {
            copy.transform().SetPositionAndRotation(lastPosition, Prefs::LastRotation);
        } else if (GameObject* spawn = scene.FindWithTag("SpawnPoint")) {
            copy.transform().SetPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
        }
        // The scene's traffic spawner comes along below (step 11); the template's own stays
        // behind with the holder, so traffic is made once.
        if (movesSceneSpawner)
            if (GameObject* own = copy.Find("TrafficSpawner")) own->transform().SetParent(&holder.transform(), false);
    });
    if (!placed) {
        Log::Error("init: no truck template at all; the scene has nothing to drive");
        return false;
    }
    truck = placed;
    if (auto* controller = placed->Get<engine::TruckController>()) {
        controller->canControl = true;
        controller->AIController = false;
    }

    // Computer traffic is made around the truck, wherever it drives.
    if (GameObject* spawner = scene.Find(kSceneTrafficSpawner))
        spawner->transform().SetParent(&placed->transform(), false);
    // Looked up on the truck again, so this serves both the scene's spawner just attached and a
    // template's own that was kept. The zero offset centres it on the truck.
    if (GameObject* spawner = placed->Find("TrafficSpawner")) spawner->transform().SetLocalPosition(glm::vec3(0.0f));
    return true;
}

void Init::FindCabMaterials()
{
    GameObject* driven = truck.get();
    // Gives the first material of the named part, or null if the truck, the part, its renderer or
    // the material list is missing. A null just means that part is not tinted. The search has to
    // be repeated after a truck change, as SetTruck does.
    auto first = [&](const char* path) -> std::shared_ptr<engine::Material> {
        GameObject* object = driven ? driven->Find(path) : nullptr;
        auto* renderer = object ? object->Get<engine::MeshRenderer>() : nullptr;
        if (!renderer || renderer->sharedMaterials().empty()) return nullptr;
        return renderer->sharedMaterials().front().shared();
    };
    interior = first("Chassis/Head/Interior/Interior");
    wheel = first("Chassis/Head/Interior/Wheel");
}

// Points the camera at the current truck and lets it take account of the trailer. A
// VehicleCameraController is used when there is one; otherwise the plain follow camera gets target
// and offset. With `snap` the camera is also moved there at once; without it, only the targets
// change.
void Init::FollowRig(bool snap)
{
    GameObject* driven = truck.get();
    if (!driven) return;
    if (VehicleCameraController* controller = vcc.get()) {
        controller->SetCamera(&driven->transform());
        CameraMouseOrbit* orbit = controller->mouseOrbit.get();
        // The controller's own orbit camera comes first; one on this object is the fallback.
        if (!orbit) orbit = gameObject().Get<CameraMouseOrbit>();
        if (orbit) {
            orbit->SetTrailer();
            if (snap) orbit->SnapBehind(controller->transform(), driven->transform());
        }
        return;
    }
    engine::TruckFollowCamera* follow = FollowCamera();
    if (!follow) return;
    follow->target = &driven->transform();
    // The longer offset needs both the saved coupling flag and a live trailer, so callers must set
    // both before they call FollowRig.
    follow->offset = Prefs::IsTrailerContacted && trailerTransform ? kChaseOffsetWithTrailer : kChaseOffset;
    follow->lookHeight = kChaseLookHeight;
    if (!snap) return;
    engine::Transform& rig = driven->transform();
    // Only the truck's yaw turns the offset, so a truck standing on a slope does not tip the
    // camera up or down. With a lone truck at the origin and yaw 0, the camera stands at (0, 5.5,
    // -16) and looks at (0, 2.5, 0).
    follow->transform().SetPosition(
        rig.position() + engine::Math::Euler(0.0f, engine::Math::Yaw(rig.rotation()), 0.0f) * follow->offset);
    follow->transform().LookAt(rig.position() + glm::vec3(0.0f, follow->lookHeight, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// Start and frames

void Init::OnStart()
{
    engine::Scene& scene = *gameObject().GetScene();
    // Zero means nothing stored yet, so the place the layout gives the steering wheel is recorded
    // once and later starts leave the stored one alone.
    if (Plain().GetFloat("steerx") == 0.0f)
        if (GameObject* wheelControl = scene.Find(kSteeringWheel)) {
            glm::vec3 at = wheelControl->transform().position();
            Plain().SetFloat("steerx", at.x);
            Plain().SetFloat("steery", at.y);
        }
    // Records the screen size before any scaling. SetResolution divides this stored size, so this
    // must come before the call below, and applying a scale again does not shrink the picture
    // twice.
    if (Plain().GetInt("width") == 0) {
        Plain().SetInt("width", engine::Screen::width());
        Plain().SetInt("height", engine::Screen::height());
    }
    if (Prefs::Resolution != 1.0f) SetResolution(Prefs::Resolution);
    LoadSettings();
    if (scene.Find("UI"))
        if (auto* damage = Found<engine::Image>(scene, kDamageGauge)) damage->SetFillAmount(Prefs::TruckDamage);
    StartRoutine(UpdateReflectionIntensity());
    // Taken while the map areas are still awake from OnCreate; the loop below puts them to sleep,
    // and they would then be absent from the reflection.
    RenderCubeMap();
    // An exception in here gives up the remaining steps but leaves the scene running. If it comes
    // before isMapSet is set, the countdown in OnFrame does not start.
    try {
        if (GameObject* map = scene.Find("Map")) {
            const bool grassOff = static_cast<std::string>(Prefs::Grass) == "Off";
            for (size_t i = 0; i < map->ChildCount(); ++i) {
                GameObject* area = map->Child(i);
                if (area->Name() == "Cities" || area->Name() == "LoadMap") continue;
                area->SetActive(false);
                // Switched off on the Grass object itself, so it stays hidden when its area is
                // woken again later.
                if (grassOff) SetActiveIfThere(area->Find("Grass"), false);
            }
            if (GameObject* cities = map->Find("Cities"))
                for (size_t i = 0; i < cities->ChildCount(); ++i)
                    cities->Child(i)->SetActive(false);
        }

        // Coupling is tested first, so a job whose trailer is already attached navigates as
        // coupled. With neither a trailer nor a job, no navigation is set.
        if (Prefs::IsTrailerContacted)
            SetNavigation(true, true);
        else if (Prefs::Job::JobID != 0)
            SetNavigation(true, false);

        if (startAnimate) {
            SetStartAnim();
        } else {
            // Without the start shot, the camera controller that the shot would have held back is
            // enabled now and the engine starts by itself. KillOrStartEngine serves both
            // directions, so it is called only when the engine neither runs nor is starting.
            if (VehicleCameraController* controller = vcc.get()) controller->SetEnabled(true);
            if (engine::TruckController* controller = Controller())
                if (!controller->engineRunning && !controller->engineStarting) controller->KillOrStartEngine();
        }

        isMapSet = true;

        if (GameObject* ads = scene.Find("Assets/Ads"))
            for (const char* name : { "Interstitial", "Banner", "RewardedVideo" })
                SetActiveIfThere(ads->Find(name), true);

        engine::Screen::SetSleepTimeout(engine::Screen::Sleep::Never);
    } catch (const std::exception& e) {
        Log::Info("init: the rest of the start step was skipped: {}", e.what());
    }
}

void Init::OnFrame()
{
    // The desktop's camera key; on a phone the dashboard's camera button does the same.
    if (engine::Input::GetKeyDown(SDLK_c))
        if (VehicleCameraController* controller = vcc.get()) {
            controller->NextCameraMode();
            // The mode is read back from the controller after the switch, so the stored value is
            // the one really in use.
            Prefs::Camera = controller->mode;
        }
    if (!isLoaded && isMapSet) {
        // Shrinks by the frame time's share, limited to 1 so that a long frame cannot turn the
        // value negative. Starting from 1, it passes 0.7 after about 0.36 s, which lets the start
        // shot move, and 0.05 after about 3 s, which ends the countdown.
        clor *= 1.0f - std::min(engine::Time::Delta(), 1.0f);
        if (clor < 0.05f) isLoaded = true;
        if (clor > 0.7f) return;
    }
    if (startAnimate) StartShotFrame();
}

// The flag is ignored, so the game is saved on going to the background and again on coming back.
void Init::OnAppPause(bool /*paused*/) { SaveGame(); }

void Init::OnAppQuit() { SaveGame(); }

// ---------------------------------------------------------------------------------------------
// The engine-start sequence

GameObject* Init::Head() const
{
    GameObject* driven = truck.get();
    return driven ? driven->Find("Chassis/Head") : nullptr;
}

void Init::LookAtHead()
{
    // Aims at the cab, or at the truck's origin when it has no Chassis/Head. With no truck the
    // camera keeps its direction.
    GameObject* head = Head();
    GameObject* driven = truck.get();
    if (head)
        transform().LookAt(head->transform().position());
    else if (driven)
        transform().LookAt(driven->transform().position());
}

// SetStartAnim hides the items and StartEngine brings them back through this same walk, so the two
// cannot differ in which items they treat. The ring and the pause button come without a StartItem,
// and a null there is treated as Small.
void Init::ForEachStartItem(const std::function<void(GameObject&, const StartItem*, float)>& each) const
{
    engine::Scene& scene = *gameObject().GetScene();
    for (const StartItem& item : kStartItems) {
        GameObject* found = nullptr;
        // Takes the first path that exists, so an item present in two layouts is visited once.
        for (const char* path : item.paths)
            if (!found && path) found = scene.Find(path);
        if (found) each(*found, &item, item.delay);
    }
    if (engine::Image* ring = NavPercImage.get()) each(ring->gameObject(), nullptr, kRingAndPauseDelay);
    GameObject* pause = Pause.get();
    if (!pause) pause = scene.Find("UI/Pause");
    if (pause) each(*pause, nullptr, kRingAndPauseDelay);
}

void Init::SetStartAnim()
{
    engine::Scene& scene = *gameObject().GetScene();
    Log::Info("engine start");
    SetActiveIfThere(scene.Find(kStartButton), true);

    GameObject* driven = truck.get();
    if (!driven) {
        Log::Warn("init: no truck for the engine-start shot; the camera stays where it is");
        return;
    }
    const glm::vec3 at = driven->transform().position();
    // Looks back at the truck from the front: the yaw is turned by 180 degrees and the pitch is
    // fixed at 10. The truck's own pitch and roll are left out, so uneven ground does not tilt the
    // shot.
    const glm::quat facingCab
        = engine::Math::Euler(10.0f, engine::Math::Yaw(driven->transform().rotation()) - 180.0f, 0.0f);
    transform().SetPosition(ClearOfWorld(at + facingCab * kStartShotOffset));

    // The drift ends at one front corner of the cab or the other, a little higher or lower.
    const int side = engine::Random::Value() <= 0.5f ? engine::Random::Range(3, 6) : engine::Random::Range(-6, -3);
    const float height = engine::Random::Range(-0.4f, 1.0f);
    // Worked out once in world coordinates. StartShotFrame eases towards this point until the
    // engine has started.
    animateTo = at + facingCab * glm::vec3(static_cast<float>(side), height, kDriftDistance);

    if (auto* camera = Get<engine::Camera>()) camera->fieldOfView = kStartShotFov;
    LookAtHead();

    ForEachStartItem([](GameObject& object, const StartItem* item, float) {
        const bool below = item && item->hidden == StartItem::Hidden::Below;
        // The item's own entrance if it has one (a slide then starts from where the item
        // waits); otherwise one fitted to how it waits.
        auto* reveal = object.Get<engine::RevealAnimation>();
        if (!reveal) {
            reveal = object.Add<engine::RevealAnimation>();
            reveal->kind = below ? engine::RevealAnimation::Kind::SlideIn : engine::RevealAnimation::Kind::ScaleIn;
            reveal->ease = below ? engine::RevealAnimation::Ease::EaseOut : engine::RevealAnimation::Ease::Back;
            reveal->duration = below ? kSlideSeconds : kGrowSeconds;
        }
        // Must come before the item is moved or shrunk. The entrance and StartAnim go back to the
        // pose remembered here, and a later call would record the hidden one.
        reveal->RememberRestPose();
        if (below) {
            auto* rect = object.Get<engine::UiRect>();
            if (!rect) return;
            glm::vec2 hiddenAt(rect->anchoredPosition().x, item->belowY);
            if (reveal->kind == engine::RevealAnimation::Kind::SlideIn)
                reveal->slideFrom = hiddenAt - reveal->restPosition();
            rect->SetAnchoredPosition(hiddenAt);
        } else {
            object.transform().SetLocalScale(glm::vec3(0.0f));
        }
    });
}

void Init::StartEngine()
{
    // A second press would start another set of entrance routines and a second shake, so only the
    // first one counts.
    if (startPressed) return;
    startPressed = true;
    engine::Scene& scene = *gameObject().GetScene();
    SetActiveIfThere(scene.Find(kStartButton), false);
    SetActiveIfThere(Pause.get(), true);
    // Each item waits in a routine of its own, so the delays run side by side from the press: the
    // RPM panel after 1.0 s, the buttons after 1.6 s and the controls after 2.3 s.
    ForEachStartItem(
        [this](GameObject& object, const StartItem*, float delay) { StartRoutine(StartAnim(delay, &object)); });
    StartRoutine(ShakeMotor());
}

engine::Routine Init::StartAnim(float wait, GameObject* item)
{
    // The item may be destroyed during the wait. The reference is asked again afterwards, and a
    // raw pointer must not be used across the co_await.
    engine::ObjRef<GameObject> held = item;
    if (wait > 0.0f) co_await engine::Wait(wait);
    GameObject* shown = held.get();
    auto* reveal = shown ? shown->Get<engine::RevealAnimation>() : nullptr;
    if (!reveal) co_return;
    // The start shot hid it by place or by size; the entrance drives one of them, the other
    // goes back at once.
    if (reveal->kind == engine::RevealAnimation::Kind::SlideIn)
        shown->transform().SetLocalScale(reveal->restScale());
    else if (auto* rect = shown->Get<engine::UiRect>())
        rect->SetAnchoredPosition(reveal->restPosition());
    reveal->Play();
}

// Shakes the cab for a second and then sets isEngineStarted, which moves StartShotFrame from the
// drift to the swing behind the truck.
engine::Routine Init::ShakeMotor()
{
    GameObject* headObject = Head();
    if (!headObject) {
        Log::Info("init: the truck has no Chassis/Head to shake");
        // There is nothing to shake, but the flag is still needed, or the shot would stay in its
        // drift.
        isEngineStarted = true;
        co_return;
    }
    engine::ObjRef<engine::Transform> head = &headObject->transform();
    // The random turns below are added to the current angles and so pile up from frame to frame.
    // This remembered rotation is put back at the end to remove what they leave behind.
    const glm::quat rest = head->localRotation();
    float elapsed = 0.0f;
    while (elapsed < kShakeSeconds) {
        elapsed += engine::Time::Delta();
        // Full strength for three quarters of the time, then fading out.
        const float damper = 1.0f - std::clamp(elapsed / kShakeSeconds * 4.0f - 3.0f, 0.0f, 1.0f);
        // The damper computed above stays 1 up to 0.75 s, is 0.5 at 0.875 s and reaches 0 at 1 s.
        // The random factor runs from -1 to 1, so pitch and yaw each change by at most 0.26
        // degrees per frame.
        const glm::vec3 angles = head->localEulerAngles();
        const float pitch = (2.0f * engine::Random::Value() - 1.0f) * kShakeDegrees * damper;
        const float yaw = (2.0f * engine::Random::Value() - 1.0f) * kShakeDegrees * damper;
        head->SetLocalRotation(engine::Math::Euler(angles.x + pitch, angles.y + yaw, angles.z));
        co_await engine::NextFrame {};
        if (!head) co_return;
    }
    head->SetLocalRotation(rest);
    isEngineStarted = true;
}

// Moves the camera for one frame of the shot. Until the engine has started it drifts towards
// animateTo with its eye on the cab; after that it turns to the truck's heading and swings in
// behind. Once HandOverCamera has run, the method returns at once and leaves the camera to the
// controller.
void Init::StartShotFrame()
{
    if (isCamActivated) return;
    GameObject* driven = truck.get();
    auto* camera = Get<engine::Camera>();
    if (!driven || !camera) return;
    const float dt = engine::Time::Delta();
    engine::Transform& self = transform();

    // Covers a share of the remaining way in each frame, so the move slows down as it nears the
    // corner. At 0.02 s per frame that is 1 percent of the distance, and the clamp stops a long
    // frame from overshooting.
    if (!isEngineStarted) {
        self.SetPosition(
            ClearOfWorld(self.position() + (animateTo - self.position()) * engine::Math::Clamp01(dt * 0.5f)));
        LookAtHead();
        camera->fieldOfView = engine::Math::Lerp(camera->fieldOfView, kDriftFov, dt);
        return;
    }

    const engine::Transform& rig = driven->transform();
    self.SetLocalRotation(engine::Math::Slerp(
        self.localRotation(), engine::Math::Euler(kSwingPitch, engine::Math::Yaw(rig.rotation()), 0.0f), dt * 4.0f));
    // `t` is the pull towards the target and creeps up to 50 by about 1 percent of the gap per
    // second. From 0 it would be near 0.5 after one second, so the swing begins softly and then
    // tightens.
    t = engine::Math::Lerp(t, 50.0f, dt / 100.0f);
    // Negative because behind is -z. With a trailer the orbit camera's own distance is used
    // instead, so the swing aims at the distance that camera works with.
    float behind = kSwingDistance;
    if (isTrailer)
        if (CameraMouseOrbit* orbit = OrbitMode()) behind = -(orbit->distance + orbit->_distance);
    // Uses the camera's rotation as just turned above, not the truck's. The target therefore
    // travels round the truck as the view turns and arrives behind it together with the heading.
    const glm::vec3 target = rig.position() + self.rotation() * glm::vec3(0.0f, kSwingHeight, behind);
    self.SetPosition(ClearOfWorld(engine::Math::Slerp(self.position(), target, dt * t)));
    camera->fieldOfView = engine::Math::Lerp(camera->fieldOfView, kDrivingFov, dt * 1.8f);
    // Near 60 from either side: a field of view already under 60 would otherwise hand over
    // before the swing has begun.
    if (std::fabs(camera->fieldOfView - kDrivingFov) < 0.1f) HandOverCamera(*camera);
}

// Returns the wanted camera position, or a nearer one on the line from the cab if something stands
// between. The drift and the swing start from the returned position in the next frame, so an
// obstacle really moves the camera and not just the picture.
glm::vec3 Init::ClearOfWorld(const glm::vec3& wanted) const
{
    const GameObject* driven = truck.get();
    if (!driven) return wanted;
    const GameObject* head = Head();
    const glm::vec3 pivot
        = head ? head->transform().position() : driven->transform().position() + glm::vec3(0, 2.5f, 0);
    const glm::vec3 line = wanted - pivot;
    const float length = glm::length(line);
    // With the camera practically on the pivot there is no direction to cast in, and the length is
    // a divisor further down.
    if (length < 1e-3f) return wanted;
    constexpr float kRadius = 0.45f;
    // A trailer waiting to be coupled stands in the way like a wall; a coupled one is the rig's.
    const uint32_t layers
        = CameraMouseOrbit::WorldLayers() | (Prefs::IsTrailerContacted ? 0u : CameraMouseOrbit::TrailerLayer());
    auto hit = engine::Physics::SphereCast(pivot, kRadius, line, length, layers, engine::TriggerQuery::Ignore);

    // The share of the line that is free: a hit at 6 on a line of 10 puts the camera at 0.6 of the
    // way. The cast uses a sphere of radius 0.45, so the camera stops short of the surface instead
    // of on it.
    return hit ? pivot + line * std::clamp(hit->distance / length, 0.0f, 1.0f) : wanted;
}

void Init::HandOverCamera(engine::Camera& camera)
{
    // Set exactly, since the caller accepts anything within 0.1 of it.
    camera.fieldOfView = kDrivingFov;
    if (VehicleCameraController* controller = vcc.get()) {
        controller->SetEnabled(true);
        Log::Info("init: driving camera enabled: {}", controller->enabled());
    }
    isCamActivated = true;
    // Shown once per stored game data, not once per scene. The key is written even if the scene
    // has no such panel.
    if (Plain().GetInt(kWarningShownKey) == 0) {
        if (GameObject* warning = gameObject().GetScene()->Find(kWarning)) {
            warning->SetActive(true);
            if (GameObject* panel = warning->Find("Panel"))
                if (auto* reveal = panel->Get<engine::RevealAnimation>()) reveal->Play();
        }
        Plain().SetInt(kWarningShownKey, 1);
    }
}

CameraMouseOrbit* Init::OrbitMode() const
{
    if (VehicleCameraController* controller = vcc.get())
        if (CameraMouseOrbit* orbit = controller->mouseOrbit.get()) return orbit;
    return gameObject().Get<CameraMouseOrbit>();
}

// ---------------------------------------------------------------------------------------------
// Controls

// Control actions, wired from code until scene documents can bind a control to
// `Component.Operation("text")`; at that merge this whole function becomes two bindings in the
// scene ("UI/Controls/ConnectTrailer" → Init.OnClick("ConnectTrailer"), the tutorial's Close →
// Init.OnClick("CloseTutorial")) and goes.
void Init::OnClick(std::string_view action)
{
    if (action == "ConnectTrailer") {
        ConnectTrailer();
    } else if (action == "StartEngine") {
        // The start shot's button: the engine is started here only if nothing else (the
        // dashboard's own start handling) already has.
        if (engine::TruckController* controller = Controller())
            if (!controller->engineRunning && !controller->engineStarting) controller->KillOrStartEngine();
        StartEngine();
    } else if (action == "CloseWarning") {
        SetActiveIfThere(gameObject().GetScene()->Find(kWarning), false);
    } else if (action == "CloseTutorial") {
        if (GameObject* tutorial = gameObject().GetScene()->Find(kTutorialClone)) {
            // Hidden first, so that it is gone from the screen whenever the destruction itself
            // takes effect.
            tutorial->SetActive(false);
            engine::Scene::Destroy(tutorial);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Saving and settings

void Init::SaveGame()
{
    engine::Scene& scene = *gameObject().GetScene();
    // Time, pose and fuel are written only if the object holding them exists; otherwise the
    // previously saved value stays.
    if (engine::Sky* clock = sky.get()) Prefs::Time = clock->cycle.Ticks();
    if (GameObject* driven = truck.get()) {
        Prefs::LastPosition = driven->transform().position();
        Prefs::LastRotation = driven->transform().rotation();
    }
    // Saved only while coupled, the one case in which SpawnTrailer reads it back. A waiting
    // trailer is placed at its pick-up point instead.
    if (Prefs::IsTrailerContacted)
        if (engine::Transform* trailer = trailerTransform.get()) Prefs::LastTrailerRotation = trailer->rotation();
    Prefs::NavPercentage = NavPercentage::Pack(route.navperc);
    if (auto* fuel = Found<engine::Image>(scene, kFuelGauge)) Prefs::Fuel = fuel->fillAmount();
}

void Init::SetResolution(float res)
{
    // Written as a negation so that a value that is not a number is refused along with zero and
    // negative ones. The divisions below need a positive value.
    if (!(res > 0.0f)) return;
    // A larger value means fewer pixels: a stored 1920 by 1080 with 1.5 gives 1280 by 720. The
    // swap below keeps the picture wide if the size was recorded in portrait.
    int w = static_cast<int>(static_cast<float>(Plain().GetInt("width")) / res);
    int h = static_cast<int>(static_cast<float>(Plain().GetInt("height")) / res);
    if (w < h) std::swap(w, h);
    Prefs::Resolution = res;
    engine::Screen::SetResolution(w, h, true);
    // The orbit camera's drag speeds follow the resolution (vcc) and the on-screen
    // steering wheel re-reads its settings: both come with those controls.
}

void Init::LoadSettings()
{
    engine::Scene& scene = *gameObject().GetScene();
    // Quality presets ("QualityHigh", "QualityMedium", "QualityLow") come with the settings menu.
    try {
        engine::Light* light = sky ? sky->LightSource() : nullptr;
        // Any value other than "On" or "Off" leaves the light's shadows as the scene set them.
        const std::string shadows = Prefs::Shadows;
        if (light && shadows == "On") light->shadows = engine::Light::Shadows::Soft;
        if (light && shadows == "Off") light->shadows = engine::Light::Shadows::None;
    } catch (const std::exception&) {
    }
    // Acts for manual gears only; with "Auto" the controller and both gear controls keep the state
    // the scene gives them.
    if (static_cast<std::string>(Prefs::Gear) != "Auto") {
        if (engine::TruckController* controller = Controller()) controller->automaticGear = false;
        if (GameObject* controls = scene.Find("UI/Controls")) {
            SetActiveIfThere(controls->Find("Gear"), false);
            SetActiveIfThere(controls->Find("ManualGear"), true);
        }
    }
    engine::AudioListener::SetVolume(Prefs::Audio);
    // The touch controls' sensitivity (Vdx_MobileButtons on "UI/Controls") comes with them.
}

void Init::RenderCubeMap()
{
    auto* camera = gameObject().Get<engine::Camera>();
    GameObject* driven = truck.get();
    GameObject* source = engine::Templates::Load("Cubemap");
    auto* asset = source ? source->Get<engine::CubemapAsset>() : nullptr;
    // Tested before the camera is touched, so an early return leaves nothing to restore.
    if (!camera || !driven || !asset || !asset->cubemap) return;
    engine::Transform& place = camera->transform();
    // The driving camera itself is borrowed for this picture. Position, layer mask and far plane
    // are noted here and put back at the end, because the start shot and the driving view go on
    // using them.
    const glm::vec3 position = place.position();
    const engine::CullingMask mask = camera->cullingMask;
    const float farClip = camera->farClipPlane;

    // Ten units above the truck, so that the surroundings are captured from over the vehicle.
    place.SetPosition(driven->transform().position() + glm::vec3(0.0f, 10.0f, 0.0f));
    camera->farClipPlane = 1500.0f;
    camera->cullingMask
        = engine::Layers::Mask({ "Default", "Road", "PlayerBlock", "World", "Props", "Buildings", "Tree", "FarPlane" });
    camera->RenderToCubemap(*asset->cubemap);
    // A reflection already in place is kept; the new picture is set only when there is none.
    if (!engine::RenderSettings::customReflection())
        engine::RenderSettings::SetCustomReflection(asset->cubemap.shared());

    camera->cullingMask = mask;
    camera->farClipPlane = farClip;
    place.SetPosition(position);
}

engine::Routine Init::UpdateReflectionIntensity()
{
    // Runs without an end of its own and repeats the step every shortWait seconds, as the light
    // changes slowly enough not to need it each frame.
    for (;;) {
        _UpdateReflectionIntensity();
        co_await engine::Wait(shortWait);
    }
}

void Init::_UpdateReflectionIntensity()
{
    engine::Sky* clock = sky.get();
    if (!clock) return;
    // The floor keeps some reflection at night: a blend of 0.1 still gives 0.25, while 0.8 is used
    // as it is.
    engine::RenderSettings::SetReflectionIntensity(std::max(clock->DayNightBlend(), 0.25f));
    if (isInterior) {
        // The cab parts glow in the fog's colour, slightly brightened, so the interior follows the
        // time of day.
        glm::vec4 lit = clock->FogColor() + glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
        if (interior) interior->SetColor("_EmisColor", lit);
        if (wheel) wheel->SetColor("_EmisColor", lit);
    }
    engine::Light* light = clock->LightSource();
    if (!light) return;
    // isEnabled remembers what was last set, so the light is switched only when day and night
    // change over and not at each repeat.
    if (!clock->IsNight() && !isEnabled) {
        light->SetEnabled(true);
        isEnabled = true;
    } else if (clock->IsNight() && isEnabled) {
        light->SetEnabled(false);
        isEnabled = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Truck, upgrades, trailer, coupling

void Init::SetUpgrade()
{
    // Paints the truck and fits its upgrades from the saved choices. PlaceTruck calls it on a copy
    // that is still asleep and SetTruck on the live truck, so it first removes what is already
    // fitted.
    GameObject* driven = truck.get();
    if (!driven) return;
    engine::Scene& scene = *driven->GetScene();
    GameObject* bodyObject = driven->Find("Chassis/Body");
    GameObject* headObject = driven->Find("Chassis/Head");
    auto* body = bodyObject ? bodyObject->Get<engine::MeshRenderer>() : nullptr;
    auto* head = headObject ? headObject->Get<engine::MeshRenderer>() : nullptr;
    const std::string top = Prefs::TruckTopColor;
    const std::string bottom = Prefs::TruckBottomColor;

    if (body && head) {
        // With two colours the body gets a material of its own, so its texture does not show on
        // the cab. With one colour it takes the cab's first material instead and is painted
        // together with the cab below.
        if (bottom != top) {
            if (engine::Material* own = body->material()) own->SetTexture("_DetailAlbedoMap", PaintTexture(bottom));
        } else if (!head->sharedMaterials().empty()) {
            body->SetSharedMaterial(head->sharedMaterials().front().shared());
        }
    }
    if (head)
        if (engine::Material* cab = head->sharedMaterial()) cab->SetTexture("_DetailAlbedoMap", PaintTexture(top));

    struct Mount {
        const char* path;
        int32_t item;
        std::span<const Custom::UpgradePos> table;
        const char* templates;
    };
    // One row per mounting point: where it is on the truck, the saved item number, the table of
    // positions and the template folder. Item 2 on top, for example, loads "Truck/Upgrade/Top/2".
    const Mount mounts[] = {
        { "Chassis/Upgrade/Middle", Prefs::TruckMiddleItem, Custom::MiddleItemsPos, "Truck/Upgrade/Middle/" },
        { "Chassis/Upgrade/Bottom", Prefs::TruckBottomItem, Custom::BottomItemsPos, "Truck/Upgrade/Bottom/" },
        { "Chassis/Head/Upgrade/Top", Prefs::TruckTopItem, Custom::TopItemsPos, "Truck/Upgrade/Top/" },
    };
    const std::string truckName = Prefs::CurrentTruck;
    for (const Mount& mount : mounts) {
        GameObject* point = driven->Find(mount.path);
        if (!point) continue;
        // Counts down so that a removal cannot shift children not yet visited. Each one is also
        // switched off, so it does not show beside its successor until it is destroyed.
        for (size_t i = point->ChildCount(); i-- > 0;) {
            GameObject* fitted = point->Child(i);
            fitted->SetActive(false);
            engine::Scene::Destroy(fitted);
        }
        // Item 0 means nothing fitted. The test comes after the removal, so choosing 0 also takes
        // the previous item off.
        if (mount.item == 0) continue;
        GameObject* item = engine::Templates::Load(mount.templates + std::to_string(mount.item));
        if (!item) continue;
        GameObject* copy = scene.Clone(*item, point);
        // An item without an entry for this truck keeps the pose it was cloned with.
        if (const Custom::UpgradePos* place = Custom::FindUpgradePos(mount.table, truckName, mount.item)) {
            copy->transform().SetLocalPosition(place->pos);
            copy->transform().SetLocalRotation(engine::Math::Euler(place->rot));
            copy->transform().SetLocalScale(place->scale);
        }
    }
}

void Init::SetTruck()
{
    engine::Scene& scene = *gameObject().GetScene();
    // Takes the truck from the scene's controller, so a truck changed elsewhere is picked up; with
    // no controller the old reference stays. Materials, paint, route and camera are then refreshed
    // from it, without snapping the camera.
    if (auto* controller = scene.FindOfType<engine::TruckController>()) truck = &controller->gameObject();
    FindCabMaterials();
    SetUpgrade();
    route.SetTruck(truck);
    FollowRig(false);
}

GameObject* Init::ReplaceTruck(const std::string& name)
{
    // Swaps the driven truck for another model at the same place and carries over the traffic
    // spawner, the trailer and the arrow. Paint, upgrades, route and camera are not touched here;
    // SetTruck refreshes those.
    engine::Scene& scene = *gameObject().GetScene();
    auto* oldController = scene.FindOfType<engine::TruckController>();
    GameObject* old = oldController ? &oldController->gameObject() : truck.get();
    GameObject* parent = scene.Find("Truck");
    if (!old) {
        Log::Warn("init: no driven truck to replace by the {}", name);
        return nullptr;
    }
    // Checked before the old truck is touched, so an unknown name leaves the player with the truck
    // they had.
    if (!engine::Templates::Load("Truck/" + name)) return nullptr;

    GameObject* trailer = scene.FindWithTag("Trailer");
    auto* trailerLink = trailer ? trailer->Get<engine::TruckTrailer>() : nullptr;
    // Read while the old truck still exists; the new one is coupled below only if this was true.
    const bool coupled = trailerLink && trailerLink->isTrailerConnected;

    // The scene's traffic spawner rides on the truck; it must outlive the old one.
    GameObject* spawner = old->Find("TrafficSpawner");
    if (spawner) spawner->transform().SetParent(parent ? &parent->transform() : nullptr, true);

    // The pose is noted before the old truck goes, as the new one is placed from it.
    const glm::vec3 at = old->transform().position();
    const glm::quat heading = old->transform().rotation();
    // Out of the physics world at once: the new truck takes the very same place this frame.
    old->SetActive(false);
    engine::Scene::Destroy(old);

    GameObject* placed = SpawnPlaced(scene, "Truck/" + name, parent, name, [&](GameObject& copy, GameObject& holder) {
        truck = &copy;
        copy.transform().SetPositionAndRotation(at, heading);
        // The template's own spawner goes away with the holder only if the old truck had one to
        // pass on; otherwise the new truck keeps its own.
        if (spawner)
            if (GameObject* own = copy.Find("TrafficSpawner")) own->transform().SetParent(&holder.transform(), false);
    });
    if (!placed) return nullptr;
    truck = placed;
    auto* controller = placed->Get<engine::TruckController>();
    if (controller) {
        controller->canControl = true;
        controller->AIController = false;
    }
    if (spawner) {
        spawner->transform().SetParent(&placed->transform(), false);
        spawner->transform().SetLocalPosition(glm::vec3(0.0f));
    }

    // A coupled trailer is attached to the new truck again. If that fails, the link's flag and the
    // saved flag are cleared together, so the scene and the next load agree that it stands alone.
    if (trailer && coupled) {
        SetActiveIfThere(placed->Find("Static"), false);
        if (TrailerCoupling::Couple(*placed, *trailer)) {
            trailerLink->isTrailerConnected = true;
        } else {
            Log::Warn("init: the trailer could not be coupled to the {}; it is left standing", name);
            trailerLink->isTrailerConnected = false;
            Prefs::IsTrailerContacted = false;
        }
        trailerTransform = &trailer->transform();
    } else if (trailer && Prefs::Job::JobID != 0) {
        // The job's trailer is still waiting, so the new truck shows its Static part as an
        // uncoupled one does, and the trailer's link learns of the new controller.
        SetActiveIfThere(placed->Find("Static"), true);
        if (trailerLink) trailerLink->SetTruck(controller);
    }
    if (GameObject* arrow = scene.Find("Truck/Arrow"))
        if (auto* pointer = arrow->Get<PointerArrow>()) {
            // The arrow followed the old truck's cab, which is going away, so it is given the new
            // cab, or the truck itself if it has none.
            GameObject* cab = placed->Find("Chassis/Head");
            pointer->follow = cab ? &cab->transform() : &placed->transform();
        }
    StopBody(*placed);
    return placed;
}

bool Init::SpawnTrailer()
{
    engine::Scene& scene = *gameObject().GetScene();
    GameObject* driven = truck.get();
    if (!driven) return false;
    const std::string name = Prefs::Job::Name;
    const std::string from = Prefs::Job::From;
    const bool coupled = Prefs::IsTrailerContacted;
    GameObject* pickUp = scene.Find("Areas/SpawnPoints/" + from + "/TrailerSpawn");
    // A pick-up point is needed only for a waiting trailer. A coupled one is placed from the
    // truck, so a city without a TrailerSpawn does not stop it.
    if (!coupled && !pickUp) {
        Log::Warn("init: the job's pick-up city '{}' has no TrailerSpawn", from);
        return false;
    }

    if (!coupled) {
        // Not where the truck stands: a truck parked on the pick-up point goes to the city's
        // truck spawn first.
        engine::Physics::SyncTransforms();
        for (engine::Collider* near : engine::Physics::OverlapSphere(pickUp->transform().position(), 7.0f)) {
            if (near->gameObject().Name() != "PlayerTraffic") continue;
            // The current city's truck spawn is preferred, then the one in the pick-up city. If
            // neither exists the truck stays where it is. One match settles the matter, so the
            // loop ends there.
            GameObject* spawn
                = scene.Find("Areas/SpawnPoints/" + static_cast<std::string>(Prefs::CurrentCity) + "/TruckSpawn");
            if (!spawn) spawn = scene.Find("Areas/SpawnPoints/" + from + "/TruckSpawn");
            if (spawn) {
                driven->transform().SetPositionAndRotation(
                    spawn->transform().position(), spawn->transform().rotation());
                StopBody(*driven);
            }
            break;
        }
    }

    // Read after the possible move above, so it is the heading the truck has now.
    glm::quat truckRotation = driven->transform().rotation();
    glm::quat trailerRotation = truckRotation;
    if (coupled) {
        glm::quat saved = Prefs::LastTrailerRotation;
        // The identity rotation stands for none saved. The trailer then lines up straight behind
        // the truck.
        if (saved != glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && RememberPosition) trailerRotation = saved;
    }
    GameObject* placed = SpawnPlaced(
        scene, "Trailer/" + name, scene.Find("Truck"), name, [&](GameObject& copy, GameObject&) {
            copy.Add<TruckDamage>()->isTrailer = true;
            // Step 3's shader swap is left out: the trailers' materials keep their own shaders.
            if (coupled) {
                // Begins as the copy's own position and is handed to TrailerPosition along with
                // the rotation, so the trailer is set at the truck before it wakes and the
                // coupling does not have to drag it there.
                glm::vec3 at = copy.transform().position();
                TrailerCoupling::TrailerPosition(*driven, copy, trailerRotation, at);
                copy.transform().SetPositionAndRotation(at, trailerRotation);
                SetActiveIfThere(copy.Find("Static"), false);
            } else {
                // Kinematic while it waits, so that physics does not move it from its pick-up
                // point.
                if (auto* body = copy.Get<engine::Rigidbody>()) body->SetKinematic(true);
                copy.transform().SetPositionAndRotation(pickUp->transform().position(), pickUp->transform().rotation());
                SetActiveIfThere(copy.Find("Static"), true);
            }
        });
    if (!placed) {
        Log::Warn("init: the job's trailer 'Trailer/{}' has no template", name);
        return false;
    }
    trailerTransform = &placed->transform();

    if (auto* job = Found<engine::Text>(scene, "UI/DashBoard/BottomBg/CurrentJob"))
        job->text = "To: " + static_cast<std::string>(Prefs::Job::To) + ", " + RvTools::MoneyStr(Prefs::Job::Reward);

    if (coupled) {
        isTrailer = true;
        SetActiveIfThere(driven->Find("Static"), false);
        // The trailer is removed again if it cannot be attached. The false result makes OnCreate
        // drop the job.
        if (!TrailerCoupling::Couple(*driven, *placed)) {
            engine::Scene::Destroy(placed);
            return false;
        }
        if (auto* coupling = placed->Get<engine::TruckTrailer>()) coupling->isTrailerConnected = true;
        FollowRig(true);
        return true;
    }

    SetActiveIfThere(driven->Find("Static"), true);
    SetActiveIfThere(placed->Find("Static"), true);
    auto* area = Found<engine::BoxCollider>(scene, "Areas/DeliverAreas/" + from);
    // A truck already inside the pick-up city's area needs no arrow to lead it to the trailer.
    if (area && area->bounds().Contains(driven->transform().position())) return true;
    if (GameObject* arrow = scene.Find("Truck/Arrow")) {
        GameObject* cab = driven->Find("Chassis/Head");
        // The arrow gets its target and the cab to follow before it is shown.
        if (auto* pointer = arrow->Get<PointerArrow>())
            pointer->Set(&placed->transform(), cab ? &cab->transform() : &driven->transform());
        arrow->SetActive(true);
    }
    return true;
}

bool Init::ConnectTrailer()
{
    engine::Scene& scene = *gameObject().GetScene();
    GameObject* trailer = scene.FindWithTag("Trailer");
    auto* controller = scene.FindOfType<engine::TruckController>();
    // Ends before anything in the scene is changed, so a press without a trailer or a truck has no
    // effect.
    if (!trailer || !controller) return false;
    GameObject& rig = controller->gameObject();

    SetActiveIfThere(scene.Find(kConnectButton), false);
    SetActiveIfThere(rig.Find("Static"), false);
    SetActiveIfThere(trailer->Find("Static"), false);
    SetActiveIfThere(scene.Find("Truck/Arrow"), false);

    if (!TrailerCoupling::Couple(rig, *trailer)) return false;

    SetNavigation(false, true);

    // The trailer has lamps of its own that know nothing of what the truck switched on earlier.
    // They are matched once here to the head lights and the reverse direction.
    if (controller->highBeamHeadLightsOn || controller->lowBeamHeadLightsOn)
        SetActiveIfThere(trailer->Find("Chassis/Lights/Brake"), true);
    if (controller->direction < 0) SetActiveIfThere(trailer->Find("Chassis/Lights/Reverse"), true);

    // The saved flag and the trailer's own flag change together. The flag and trailerTransform
    // must both be set before FollowRig runs, since it picks the longer camera offset from the
    // two.
    Prefs::IsTrailerContacted = true;
    if (auto* coupling = trailer->Get<engine::TruckTrailer>()) coupling->isTrailerConnected = true;

    // The other parts that cache the trailer (the dashboard buttons, the touch controls and the
    // dashboard readouts) come later; FollowRig gives the orbit camera the trailer.
    trailerTransform = &trailer->transform();
    truck = &rig;
    FollowRig(false);

    // Both bodies are brought to rest together, so that a difference in speed does not pull at the
    // fresh joint.
    StopBody(rig);
    StopBody(*trailer);
    return true;
}

} // namespace game
