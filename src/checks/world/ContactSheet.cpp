/*
 * Draws a grid of captioned pictures of the world, one tile at a time, and then quits the
 * application. The start step settles the options and refuses what cannot be drawn; the main
 * routine then sets up a camera of its own with a render texture and hands over to the routine for
 * the chosen kind. Each of those arranges the scene, aims the camera and shoots into the next
 * tile. The sheet lives in the main routine, which waits for the nested one, so the reference
 * passed down stays valid across its waits.
 */
#include "checks/world/ContactSheet.h"

#include <algorithm>
#include <system_error>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "checks/world/RigPlacer.h"
#include "checks/world/SheetImage.h"
#include "checks/world/WorldDrive.h"
#include "checks/world/WorldDriveOptions.h"
#include "checks/world/WorldViews.h"
#include "data/Custom.h"
#include "platform/app/Application.h"
#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/sky/Sky.h"
#include "platform/time/NextFrame.h"
#include "platform/time/Wait.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/TruckController.h"

namespace checks {

using engine::GameObject;
using engine::Log;
using game::Custom;

REGISTER_COMPONENT(ContactSheet)

namespace {

constexpr glm::u8vec3 kMissing { 90, 20, 20 }; ///< a tile whose templates do not exist
constexpr float kNoon = 12.0f;
constexpr float kNight = 23.0f;

/// The city the drive check would start in: the rigs stand in its yard.
std::string RigCity(engine::Scene& scene)
{
    // Without a drive check in the scene, or with a city name that does not parse, the default
    // city is used.
    const WorldDrive* drive = scene.FindOfType<WorldDrive>(true);
    return drive && Custom::ParseCity(drive->city) ? drive->city : std::string(WorldDrive::kDefaultCity);
}

} // namespace

void ContactSheet::Reflect(engine::Reflector& r)
{
    r.Field("kind", kind);
    r.Field("folder", folder);
    r.Field("tileWidth", tileWidth);
    r.Field("tileHeight", tileHeight);
    r.Field("settleSeconds", settleSeconds);
    r.Field("highwayViews", highwayViews);
}

// Kind "rigs" and folder "out" give out/rigs.png. The path is complete only once the start step
// has filled in empty fields from the options.
std::filesystem::path ContactSheet::OutputFile() const { return std::filesystem::path(folder) / (kind + ".png"); }

void ContactSheet::OnStart()
{
    const WorldDriveOptions& options = engine::Context::Current().Get<WorldDriveOptions>();
    // Values set in the scene win; the command line only fills in what is empty.
    if (kind.empty()) kind = options.sheet;
    if (folder.empty()) folder = options.sheetDir.string();
    if (kind.empty()) return;
    // Clamped before the render texture and the sheet are created, since both take their size from
    // these fields.
    tileWidth = std::clamp(tileWidth, 16, 2048);
    tileHeight = std::clamp(tileHeight, 16, 2048);
    if (kind != "rigs" && kind != "yards" && kind != "highway") {
        Log::Error("sheet: '{}' is not a kind of contact sheet (rigs, yards, highway); nothing written", kind);
        // Quitting here ends a run that would otherwise go on with no routine to finish it.
        engine::Application::Quit();
        return;
    }
    if (!engine::SceneRenderer::Current()) {
        Log::Error("sheet: {}: there is no picture without rendering (run it --offscreen or in a window); "
                   "nothing written",
            OutputFile().string());
        engine::Application::Quit();
        return;
    }
    StartRoutine(Make());
}

engine::Routine ContactSheet::Make()
{
    engine::Scene& scene = *gameObject().GetScene();
    GameObject* eye = scene.CreateObject("Sheet Camera", &gameObject());
    auto* view = eye->Add<engine::Camera>();
    view->farClipPlane = 3000.0f;
    view->SetEnabled(false); // renders only when asked
    // Held by the component as well as the camera, because each shot reads the pixels back from
    // it.
    target = std::make_shared<engine::RenderTexture>(tileWidth, tileHeight);
    target->name = "ContactSheet";
    view->targetTexture = engine::RenderTextureRef(target);
    camera = view;
    // The window's own view is not needed while the sheet is made.
    if (engine::Camera* main = engine::Camera::main()) main->SetEnabled(false);

    // The world's own start (streaming zones switching sections off) comes first.
    co_await engine::Wait(0.2f);
    WorldViews::ShowAll(*gameObject().GetScene());

    std::unique_ptr<SheetImage> sheet;
    if (kind == "rigs") {
        // Trailers across and trucks down, matching the loop order in Rigs: with 3 trailers, the
        // second truck's row starts at tile 3.
        sheet = std::make_unique<SheetImage>(static_cast<int>(Custom::kTrailerNames.size()),
            static_cast<int>(Custom::kTruckNames.size()), tileWidth, tileHeight);
        co_await Rigs(*sheet);
    } else if (kind == "yards") {
        sheet = std::make_unique<SheetImage>(3, 3, tileWidth, tileHeight);
        co_await Yards(*sheet);
    } else {
        // Highway applies the same lower limit of one view, so the grid and its tile numbers agree
        // even for a count of zero or less.
        sheet = std::make_unique<SheetImage>(std::max(highwayViews, 1), 2, tileWidth, tileHeight);
        co_await Highway(*sheet);
    }

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The count logged is of pictures taken; tiles filled in for something missing are not part of
    // it.
    if (auto written = engine::Screenshot::WritePng(OutputFile(), sheet->Image()); !written)
        Log::Error("sheet: {}", written.error());
    else
        Log::Info("sheet: {} written: {} tiles of {} x {}", OutputFile().string(), tilesShot, tileWidth, tileHeight);
    engine::Application::Quit();
}

engine::Routine ContactSheet::Rigs(SheetImage& sheet)
{
    engine::Scene& scene = *gameObject().GetScene();
    // If the city has no view, a default one is used, so the rigs are still placed and shot.
    WorldViews::View spot = WorldViews::City(scene, RigCity(scene)).value_or(WorldViews::View {});
    glm::quat heading = engine::Math::LookRotation(spot.ahead);
    int index = 0;
    for (std::string_view truckName : Custom::kTruckNames)
        for (std::string_view trailerName : Custom::kTrailerNames) {
            std::string caption = fmt::format("{} + {}", truckName, trailerName);
            GameObject* truck = nullptr;
            GameObject* trailer = nullptr;
            PlaceRig(truckName, trailerName, spot.at, heading, truck, trailer);
            // "No trailer" also covers a trailer that loads but finds no hitch point on the truck.
            // The tile number moves on either way, so later rigs keep their places in the grid.
            if (!truck || !trailer) {
                sheet.Fill(index, kMissing);
                sheet.Caption(index, caption + (truck ? " - no trailer" : " - no truck"));
            } else {
                co_await engine::Wait(settleSeconds);
                // Three quarters from the front left, the whole rig in the frame.
                glm::vec3 middle = truck->transform().TransformPoint({ 0.0f, 2.0f, -6.0f });
                // The offset is turned with the truck, so each rig is seen from the same side
                // whatever its heading. The eye is about 24 m from the aim point: the root of 15²
                // + 7² + 17².
                Aim(middle + truck->transform().rotation() * glm::vec3(-15.0f, 7.0f, 17.0f), middle, 32.0f);
                Shoot(sheet, index, caption);
            }
            if (trailer) engine::Scene::Destroy(trailer);
            if (truck) engine::Scene::Destroy(truck);
            // Destroyed objects go when the frame ends, so waiting for the next one clears the
            // spot before another rig is placed on it.
            co_await engine::NextFrame {};
            ++index;
        }
}

engine::Routine ContactSheet::Yards(SheetImage& sheet)
{
    engine::Scene& scene = *gameObject().GetScene();
    SetHour(kNoon);
    int index = 0;
    for (Custom::Cities city : Custom::kAllCities) {
        std::string_view name = Custom::CityName(city);
        GameObject* area = scene.Find(fmt::format("Areas/DeliverAreas/{}", name));
        std::optional<WorldViews::View> spawn = WorldViews::City(scene, name);
        if (!spawn) {
            sheet.Fill(index, kMissing);
            sheet.Caption(index, fmt::format("{} - no yard", name));
        } else {
            // The delivery area is the better centre but may be absent; the spawn point then
            // stands in. The spawn's heading sets the viewing direction in both cases.
            glm::vec3 centre = area ? area->transform().position() : spawn->at;
            glm::quat frame = engine::Math::LookRotation(spawn->ahead);
            co_await engine::NextFrame {};
            // In the spawn's frame the eye is 45 m to the left, 70 m up and 75 m back, about 112 m
            // from the centre.
            Aim(centre + frame * glm::vec3(-45.0f, 70.0f, -75.0f), centre, 50.0f);
            Shoot(sheet, index, std::string(name));
        }
        ++index;
    }
}

engine::Routine ContactSheet::Highway(SheetImage& sheet)
{
    engine::Scene& scene = *gameObject().GetScene();
    int count = std::max(highwayViews, 1);
    std::vector<WorldViews::View> views = WorldViews::Highway(scene, count);
    GameObject* traffic = scene.CreateObject("Sheet Traffic", &gameObject());
    auto* spawner = traffic->Add<engine::TrafficSpawner>();
    // Row 0 is noon and row 1 night, over the same views, so each column compares one place at two
    // hours.
    for (int row = 0; row < 2; ++row) {
        float hour = row == 0 ? kNoon : kNight;
        SetHour(hour);
        for (int i = 0; i < count; ++i) {
            const WorldViews::View& view = views[static_cast<size_t>(i)];
            GameObject* truck = nullptr;
            GameObject* trailer = nullptr;
            PlaceRig(Custom::kStartingTruck, Custom::kStartingTrailer, view.at, engine::Math::LookRotation(view.ahead),
                truck, trailer);
            // A truck that did not load or has no controller is passed over, and the tile is still
            // shot. Low beams are on only in the night row.
            if (auto* controller = truck ? truck->Get<engine::TruckController>() : nullptr)
                controller->lowBeamHeadLightsOn = row == 1;
            // The spawner is moved to the view before its pass, so that traffic is placed around
            // the spot about to be pictured.
            traffic->transform().SetPosition(view.at);
            spawner->Pass();
            co_await engine::Wait(settleSeconds);
            Aim(WorldViews::ChaseEye(view), WorldViews::ChaseTarget(view), 60.0f);
            // With 4 views a row, the first night picture goes to tile 4.
            Shoot(sheet, row * count + i,
                fmt::format("{:02}:00  x {:.0f} z {:.0f}", static_cast<int>(hour), view.at.x, view.at.z));
            if (trailer) engine::Scene::Destroy(trailer);
            if (truck) engine::Scene::Destroy(truck);
            co_await engine::NextFrame {};
        }
    }
}

void ContactSheet::PlaceRig(std::string_view truckName, std::string_view trailerName, const glm::vec3& at,
    const glm::quat& heading, GameObject*& truck, GameObject*& trailer)
{
    engine::Scene& scene = *gameObject().GetScene();
    // Cleared first so that each early return below leaves it null; the truck may be set by then,
    // and the caller has to destroy it.
    trailer = nullptr;
    truck = RigPlacer::Spawn(scene, fmt::format("Truck/{}", truckName), at + glm::vec3(0.0f, 0.05f, 0.0f), heading);
    if (!truck) return;
    // The handbrake keeps the rig from rolling out of the frame while it settles.
    if (auto* controller = truck->Get<engine::TruckController>()) controller->handbrakeInput = 1.0f;
    std::string trailerTemplate = fmt::format("Trailer/{}", trailerName);
    GameObject* original = engine::Templates::Load(trailerTemplate);
    glm::vec3 place;
    glm::quat turned;
    if (!original || !RigPlacer::HitchPlacement(*truck, *original, place, turned)) return;
    trailer = RigPlacer::Spawn(scene, trailerTemplate, place, turned);
    if (trailer) RigPlacer::Couple(*truck, *trailer);
}

void ContactSheet::SetHour(float hour)
{
    engine::Sky* sky = gameObject().GetScene()->FindOfType<engine::Sky>(true);
    if (!sky) return;
    // The clock is stopped so that the hour holds through the settling time of every later tile.
    // The update then applies the new hour at once.
    sky->progressTime = false;
    sky->cycle.SetHour(hour);
    sky->UpdateCelestials();
}

void ContactSheet::Aim(const glm::vec3& from, const glm::vec3& at, float fieldOfView)
{
    engine::Camera* view = camera.get();
    if (!view) return;
    view->fieldOfView = fieldOfView;
    // Position comes before LookAt, which works out the turn from where the camera stands.
    view->transform().SetPosition(from);
    view->transform().LookAt(at);
}

void ContactSheet::Shoot(SheetImage& sheet, int index, const std::string& caption)
{
    engine::Camera* view = camera.get();
    if (!view || !target) return;
    // Repeated for each shot, because streaming may have switched sections off again while the
    // arrangement settled.
    WorldViews::ShowAll(*gameObject().GetScene());
    view->Render();
    // The capture reads from the bound read framebuffer, so the sheet's texture is bound just for
    // it and the default one is put back afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->Framebuffer());
    engine::Screenshot::Image picture = engine::Screenshot::Capture(target->Width(), target->Height());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    sheet.Paste(index, picture);
    sheet.Caption(index, caption);
    ++tilesShot;
}

} // namespace checks
