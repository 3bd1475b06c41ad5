// The engine-start sequence of the game scene "Main": the shot of the cab's front with the
// dashboard hidden, the start press (engine, cab shake, the dashboard coming in piece by piece),
// the camera's swing behind the truck and its hand-over to the driving camera, and the one-time
// warning. Each test has its own data folder; the real scene is stepped at 0.02 s.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "driving/Init.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Stores.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/DrivingFrame.h"
#include "support/MainSceneTest.h"
#include "support/StartTheDrive.h"
#include "world/CameraMouseOrbit.h"
#include "world/VehicleCameraController.h"

namespace {

using engine::GameObject;
using game::Init;
using game::Prefs;

constexpr float kStep = testing_support::MainSceneTest::kStep;

class StartSequence : public testing_support::MainSceneTest {
protected:
    void SetUp() override
    {
        MainSceneTest::SetUp();
        Prefs::FirstRun = false; // no tutorial over the shot
    }

    /// The scene at its start shot: built, and its first frame run (the start step sets the
    /// shot up; the load settle timer holds the camera still for a few more frames).
    bool Load()
    {
        if (!LoadScene()) return false;
        Frame();
        return true;
    }

    GameObject* Camera() const { return scene->FindWithTag("MainCamera"); }
    float Fov() const { return Camera()->Get<engine::Camera>()->fieldOfView; }
    GameObject* Truck() const { return init->truck.get(); }
    engine::TruckController* Controller() const { return Truck()->Get<engine::TruckController>(); }
    game::VehicleCameraController* Driving() const { return init->vcc.get(); }
    glm::vec2 Place(const std::string& path) const { return Find(path)->Get<engine::UiRect>()->anchoredPosition(); }
    float Size(const std::string& path) const { return Find(path)->transform().localScale().x; }
};

// How each dashboard item waits in the start shot and when the start press brings it in.
struct RevealCase {
    const char* path;
    bool slides; ///< hidden below (else at size 0)
    float hiddenY; ///< anchored y while hidden (sliding items)
    float delay; ///< s after the press
};
const RevealCase kReveals[] = {
    // path                              slides  hiddenY  delay
    { "UI/DashBoard/RPM", true, -350.0f, 1.0f },
    { "UI/DashBoard/BottomBg", true, -350.0f, 1.3f },
    { "UI/DashBoard/Fuel", false, 0.0f, 1.6f },
    { "UI/DashBoard/RPM/TruckDamage", false, 0.0f, 1.6f },
    { "UI/DashBoard/NavPercentage", false, 0.0f, 1.6f },
    { "UI/Pause", false, 0.0f, 1.6f },
    { "UI/Controls", true, -450.0f, 2.3f },
};

TEST_F(StartSequence, TheShotLooksAtTheCabFromInFrontThroughALongLensWithTheDashboardHiddenAndTheEngineOff)
{
    ASSERT_TRUE(Load());
    const engine::Transform& rig = Truck()->transform();
    const glm::quat facingCab = engine::Math::Euler(10.0f, engine::Math::Yaw(rig.rotation()) - 180.0f, 0.0f);
    const glm::vec3 expected = rig.position() + facingCab * glm::vec3(1.0f, 3.0f, -13.0f);
    // Within a centimetre: the truck settles on its springs a little in the frame after.
    EXPECT_LT(glm::distance(Camera()->transform().position(), expected), 0.01f);
    EXPECT_GT(glm::dot(Camera()->transform().position() - rig.position(), rig.forward()), 10.0f)
        << "in front of the cab";
    EXPECT_FLOAT_EQ(Fov(), 20.0f);
    const glm::vec3 toHead
        = glm::normalize(Truck()->Find("Chassis/Head")->transform().position() - Camera()->transform().position());
    EXPECT_GT(glm::dot(Camera()->transform().forward(), toHead), 0.9999f) << "looks at the cab";
    EXPECT_TRUE(Active("UI/StartEngine000/Button"));
    for (const char* art : { "UI/StartEngine000/Button/Ring", "UI/StartEngine000/Button/Icon" })
        EXPECT_TRUE(Find(art)->Get<engine::Image>()->sprite) << art << " has its drawn icon";
    ASSERT_NE(Driving(), nullptr);
    EXPECT_FALSE(Driving()->enabled()) << "the driving camera waits for the hand-over";

    // The drift's end: a front corner of the cab, at one of the drawn sides and heights.
    const glm::vec3 local = glm::inverse(facingCab) * (init->animateTo - rig.position());
    const float side = std::round(local.x);
    EXPECT_NEAR(local.x, side, 1e-3f);
    EXPECT_TRUE((side >= 3 && side <= 5) || (side >= -6 && side <= -4)) << local.x;
    EXPECT_GE(local.y, -0.4f - 1e-3f);
    EXPECT_LE(local.y, 1.0f + 1e-3f);
    EXPECT_NEAR(local.z, -4.5f, 1e-3f);

    for (const RevealCase& c : kReveals) {
        ASSERT_NE(Find(c.path), nullptr) << c.path;
        if (c.slides)
            EXPECT_FLOAT_EQ(Place(c.path).y, c.hiddenY) << c.path;
        else
            EXPECT_FLOAT_EQ(Size(c.path), 0.0f) << c.path;
    }
    EXPECT_FLOAT_EQ(Place("UI/Controls").x, 0.0f);
    EXPECT_FLOAT_EQ(Place("UI/DashBoard/BottomBg").x, 0.0f);

    // Waiting: the camera drifts and widens gently, the engine stays off, nothing hands over.
    float widest = Fov();
    float widestStep = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Frame();
        widestStep = std::max(widestStep, Fov() - widest);
        widest = Fov();
    }
    EXPECT_LT(widestStep, 2.0f) << "degrees in one frame: the long lens must not jump wide";
    EXPECT_GT(Fov(), 40.0f);
    EXPECT_LE(Fov(), 60.0f) << "the lens opens no wider than the driving view";
    EXPECT_LT(
        glm::distance(Camera()->transform().position(), init->animateTo), glm::distance(expected, init->animateTo));
    EXPECT_FALSE(Controller()->engineRunning);
    EXPECT_FALSE(Controller()->engineStarting) << "the engine waits for the button";
    EXPECT_FALSE(Driving()->enabled());
    EXPECT_FALSE(init->isCamActivated);
    EXPECT_FALSE(Active("UI/Warn"));
}

TEST_F(StartSequence, ParkedFacingTheYardFenceTheShotStaysOnTheTrucksSideOfIt)
{
    // Where a player left the truck at Vancouver's job board, its nose a few metres from the
    // fence: the shot from in front of the cab would stand beyond the fence and show only it.
    Prefs::LastPosition = glm::vec3(-6486.89f, 0.06f, -875.10f);
    Prefs::LastRotation = glm::quat(0.99420f, 0.00738f, -0.10726f, 0.00063f);
    ASSERT_TRUE(Load());
    const uint32_t world = game::CameraMouseOrbit::WorldLayers();
    auto blocked = [&] {
        const glm::vec3 head = Truck()->Find("Chassis/Head")->transform().position();
        const glm::vec3 line = Camera()->transform().position() - head;
        return engine::Physics::SphereCast(head, 0.3f, line, glm::length(line), world, engine::TriggerQuery::Ignore)
            .has_value();
    };
    for (int i = 0; i < 100; ++i) {
        Frame();
        ASSERT_FALSE(blocked()) << "frame " << i << " of the wait: the world stands between the camera and the cab";
    }
    ASSERT_TRUE(testing_support::PressEngineStart(*scene));
    RunUntil(
        [&] {
            EXPECT_FALSE(blocked()) << "during the swing";
            return init->isCamActivated;
        },
        6.0f);
    EXPECT_TRUE(init->isCamActivated);
}

TEST_F(StartSequence, AWaitingTrailerRightBehindTheTruckNeverHasTheCameraInsideIt)
{
    // A player who drove up to the waiting trailer and saved there: the swing and the orbit
    // view behind the truck would end inside the trailer's body.
    TakeJob(false);
    Prefs::LastPosition = glm::vec3(-6490.8f, 0.2f, -907.8f);
    Prefs::LastRotation = engine::Math::Euler(0.0f, 45.0f, 0.0f);
    ASSERT_TRUE(Load());
    GameObject* trailer = scene->FindWithTag("Trailer");
    ASSERT_NE(trailer, nullptr);
    GameObject* body = trailer->Find("Collider");
    ASSERT_NE(body, nullptr);
    const auto* box = body->Get<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    auto inside = [&] {
        const glm::vec3 local = body->transform().InverseTransformPoint(Camera()->transform().position()) - box->center;
        return glm::all(glm::lessThan(glm::abs(local), box->size * 0.5f + glm::vec3(0.2f)));
    };
    ASSERT_TRUE(testing_support::PressEngineStart(*scene));
    RunUntil(
        [&] {
            EXPECT_FALSE(inside()) << "during the swing";
            return init->isCamActivated;
        },
        6.0f);
    ASSERT_TRUE(init->isCamActivated);
    for (int i = 0; i < 100; ++i) {
        Frame();
        ASSERT_FALSE(inside()) << "frame " << i << " of the orbit view";
    }
    // Backing under it to couple: its body closes round the cab's top.
    const glm::vec3 from = Truck()->transform().position();
    for (int i = 0; i < 250; ++i) {
        Frame(SDLK_s);
        ASSERT_FALSE(inside()) << "frame " << i << " of backing under the trailer";
    }
    EXPECT_GT(glm::distance(Truck()->transform().position(), from), 4.0f) << "the truck did back towards the trailer";
}

TEST_F(StartSequence, ThePressRunsTheEngineShakesTheCabAndBringsTheDashboardInByDelay)
{
    ASSERT_TRUE(Load());
    Run(0.5f);
    GameObject* head = Truck()->Find("Chassis/Head");
    ASSERT_NE(head, nullptr);
    const glm::quat rest = head->transform().localRotation();
    ASSERT_TRUE(testing_support::PressEngineStart(*scene));
    EXPECT_FALSE(Active("UI/StartEngine000")) << "the button goes with the press";
    EXPECT_TRUE(Active("UI/Pause"));

    std::vector<float> movedAt(std::size(kReveals), -1.0f);
    float shookBy = 0.0f;
    float startedAt = -1.0f, runningAt = -1.0f;
    glm::quat headAtStart {};
    float fastest = 0.0f;
    for (float elapsed = kStep; elapsed < 3.2f; elapsed += kStep) {
        Frame();
        for (size_t i = 0; i < std::size(kReveals); ++i) {
            const RevealCase& c = kReveals[i];
            const bool hidden = c.slides ? Place(c.path).y == c.hiddenY : Size(c.path) == 0.0f;
            if (!hidden && movedAt[i] < 0.0f) movedAt[i] = elapsed;
        }
        if (!init->isEngineStarted)
            shookBy
                = std::max(shookBy, glm::degrees(glm::angle(glm::inverse(rest) * head->transform().localRotation())));
        if (init->isEngineStarted && startedAt < 0.0f) {
            startedAt = elapsed;
            headAtStart = head->transform().localRotation();
        }
        if (Controller()->engineRunning && runningAt < 0.0f) runningAt = elapsed;
        fastest = std::max(fastest, std::abs(Controller()->speed));
    }
    for (size_t i = 0; i < std::size(kReveals); ++i) {
        const RevealCase& c = kReveals[i];
        EXPECT_NEAR(movedAt[i], c.delay, 0.05f) << c.path << " comes in after its delay";
        if (c.slides)
            EXPECT_NE(Place(c.path).y, c.hiddenY) << c.path;
        else
            EXPECT_FLOAT_EQ(Size(c.path), 1.0f) << c.path << " at its size";
    }
    EXPECT_FLOAT_EQ(Place("UI/Controls").y, 0.0f) << "the controls are home";
    EXPECT_NEAR(runningAt, 1.0f, 0.06f) << "the engine runs a second after the press";
    EXPECT_GT(shookBy, 0.05f) << "degrees: the cab shook";
    EXPECT_LT(shookBy, 5.0f) << "degrees: a shake, not a spin";
    EXPECT_NEAR(startedAt, 1.0f, 0.06f);
    EXPECT_GT(std::abs(glm::dot(headAtStart, rest)), 0.99999f) << "the cab is put back as it was";
    EXPECT_LT(fastest, 1.0f) << "km/h: the shake does not move the parked truck";
}

TEST_F(StartSequence, TheSwingEndsBehindTheTruckAndHandsOverWithTheWarningOnlyOnTheFirstDrive)
{
    ASSERT_TRUE(Load());
    ASSERT_EQ(engine::PlainStore::Main().GetInt("IeWrn"), 0);
    ASSERT_TRUE(testing_support::PressEngineStart(*scene));
    float lastFov = Fov();
    const float took = RunUntil(
        [&] {
            lastFov = Fov();
            return init->isCamActivated;
        },
        6.0f);
    EXPECT_LT(took, 6.0f) << "s until the driving camera took over";
    EXPECT_GT(took, 1.5f) << "the swing is seen";
    EXPECT_FLOAT_EQ(Fov(), 60.0f);
    EXPECT_NEAR(lastFov, 60.0f, 0.2f) << "no jump at the hand-over";
    EXPECT_TRUE(Driving()->enabled());
    const engine::Transform& rig = Truck()->transform();
    const glm::vec3 toCamera = Camera()->transform().position() - rig.position();
    EXPECT_LT(glm::dot(toCamera, rig.forward()), -8.0f) << "behind the truck";
    EXPECT_GT(toCamera.y, 1.5f);
    EXPECT_TRUE(Active("UI/Warn")) << "the one-time warning after the first start";
    EXPECT_EQ(engine::PlainStore::Main().GetInt("IeWrn"), 1);

    // Its button puts it away.
    GameObject* close = Find("UI/Warn/Panel/Close");
    ASSERT_NE(close, nullptr);
    close->Get<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(Active("UI/Warn"));
    Quit();

    ASSERT_TRUE(Load());
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    Run(1.0f);
    EXPECT_FALSE(Active("UI/Warn")) << "once an installation";
}

TEST_F(StartSequence, WithARestoredCoupledTrailerTheSwingEndsFurtherBack)
{
    TakeJob(true);
    ASSERT_TRUE(Load());
    ASSERT_TRUE(init->isTrailer);
    auto* orbit = Camera()->Get<game::CameraMouseOrbit>();
    ASSERT_NE(orbit, nullptr);
    ASSERT_GT(orbit->_distance, 0.0f) << "the orbit view keeps further back with a trailer";
    const float behind = orbit->distance + orbit->_distance;
    ASSERT_TRUE(testing_support::PressEngineStart(*scene));
    float lastDistance = 0.0f;
    RunUntil(
        [&] {
            if (!init->isCamActivated)
                lastDistance = glm::distance(Camera()->transform().position(), Truck()->transform().position());
            return init->isCamActivated;
        },
        6.0f);
    ASSERT_TRUE(init->isCamActivated);
    // At the orbit view's distance behind the trailer, or a little nearer: at Vancouver's spawn
    // a row of containers stands behind the trailer, and the camera stays on this side of it.
    EXPECT_LT(lastDistance, std::sqrt(behind * behind + 1.2f * 1.2f) + 0.5f);
    EXPECT_GT(lastDistance, 18.0f) << "well beyond the 10 m of the swing without a trailer";
}

// The button's operation may meet an engine another handler has already started: it is started
// once, never stopped again.
TEST_F(StartSequence, TheStartPressStartsTheEngineExactlyOnce)
{
    struct Case {
        const char* name;
        bool startedElsewhere; ///< the engine was asked to start before the press
        int presses;
    };
    const Case cases[] = {
        // name                        startedElsewhere presses
        { "one press", false, 1 },
        { "a double tap", false, 2 },
        { "started by another handler", true, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load());
        if (c.startedElsewhere) Controller()->KillOrStartEngine();
        for (int i = 0; i < c.presses; ++i)
            init->OnClick("StartEngine");
        Run(2.5f);
        EXPECT_TRUE(Controller()->engineRunning);
        EXPECT_TRUE(init->isEngineStarted);
        Unload();
    }
}

TEST_F(StartSequence, MissingDashboardItemsAreSkipped)
{
    ASSERT_TRUE(Load());
    for (const char* path : { "UI/DashBoard", "UI/Controls", "UI/Pause", "UI/StartEngine000", "UI/Warn" }) {
        GameObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        object->SetActive(false);
        engine::Scene::Destroy(object);
    }
    Frame();
    init->SetStartAnim();
    init->OnClick("StartEngine");
    const float took = RunUntil([&] { return init->isCamActivated; }, 6.0f);
    EXPECT_LT(took, 6.0f) << "the swing still hands over";
    EXPECT_TRUE(Controller()->engineRunning);
    EXPECT_TRUE(Driving()->enabled());
}

} // namespace
