// The game scene "Main" headless, as the game starts it, with saved state of each test's own
// (see MainSceneTest).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "checks/world/RouteFollower.h"
#include "data/Custom.h"
#include "data/Prefs.h"
#include "driving/ConnectCollider.h"
#include "driving/Init.h"
#include "driving/PointerArrow.h"
#include "driving/TrailerCoupling.h"
#include "jobs/TruckDamage.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/DateTicks.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/sky/Sky.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Stores.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/TruckFollowCamera.h"
#include "platform/vehicle/TruckTrailer.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/DrivingFrame.h"
#include "support/MainSceneTest.h"
#include "support/ProgramRun.h"
#include "support/StartTheDrive.h"
#include "support/SuiteContext.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;
using game::Init;
using game::Prefs;

constexpr float kStep = testing_support::MainSceneTest::kStep;
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

/// The Main scene with saved state of the test's own; the engine start is pressed right after
/// the scene's first frame, as the player does first.
class MainGame : public testing_support::MainSceneTest {
protected:
    /// Builds the scene from the saved state as it stands; false (and a failure) when it fails.
    bool Load()
    {
        // A test may load several scenes one after another, and each new scene needs its own
        // engine start press, so the flag is cleared on every load.
        startPressed = false;
        return LoadScene();
    }
    void Frame(SDL_Keycode held = SDLK_UNKNOWN) override
    {
        // The base frame runs first, so the press comes after the scene's first frame and not
        // before it. While PressEngineStart returns false the flag stays false and the press is
        // tried again on the next frame.
        MainSceneTest::Frame(held);
        if (!startPressed) startPressed = testing_support::PressEngineStart(*scene);
    }

    // Asks init anew on each call, so after a second Load() it gives the new scene's truck. A
    // pointer kept from before the load must not be used.
    GameObject* Truck() const { return init->truck.get(); }
    /// The live children (not on their way out) of `object`.
    static size_t LiveChildren(const GameObject& object)
    {
        size_t count = 0;
        // An object marked for destruction still counts in ChildCount() until frames have run, so
        // it is skipped here. This lets a test check a removal straight after the call that made
        // it.
        for (size_t i = 0; i < object.ChildCount(); ++i)
            count += object.Child(i)->IsDestroying() ? 0 : 1;
        return count;
    }
    static glm::vec3 At(const std::string& path, const engine::Scene& in)
    {
        GameObject* object = in.Find(path);
        // A missing object gives NaN, and each comparison with NaN is false. A distance check on
        // the result then fails as a normal expectation instead of crashing on a null pointer.
        return object ? object->transform().position() : glm::vec3(NAN);
    }
    glm::vec3 At(const std::string& path) const { return At(path, *scene); }

    /// Where the scene's Vancouver spawn points stand, from a scene built for it.
    struct Yard {
        // World places held by value, so they stay usable after the scene they were read from is
        // unloaded.
        glm::vec3 truckSpawn, trailerSpawn, parkPoint;
        glm::quat truckRotation, trailerRotation;
    };
    // Builds and unloads a whole scene just to read the places. Tests call it first, before they
    // write their own job or saved place, so that this scene is not built from those. When the
    // load fails the yard comes back value-initialised and Load() has already recorded the
    // failure.
    Yard VancouverYard()
    {
        Yard yard {};
        if (!Load()) return yard;
        yard.truckSpawn = At("Areas/SpawnPoints/Vancouver/TruckSpawn");
        yard.trailerSpawn = At("Areas/SpawnPoints/Vancouver/TrailerSpawn");
        yard.parkPoint = At("Areas/DeliverAreas/Vancouver/ParkPoint");
        yard.truckRotation = Find("Areas/SpawnPoints/Vancouver/TruckSpawn")->transform().rotation();
        yard.trailerRotation = Find("Areas/SpawnPoints/Vancouver/TrailerSpawn")->transform().rotation();
        // The scene must be gone before the test loads its own, which is the one init and scene
        // then refer to.
        Unload();
        return yard;
    }

    /// The trailer's kingpin (its joint's anchor) and the truck's fifth wheel, in the world.
    float KingpinGap(const GameObject& trailer) const
    {
        auto* joint = trailer.Get<engine::ConfigurableJoint>();
        GameObject* fifthWheel = Truck()->Find("Static/ConnectPoint");
        // Infinity fails any upper limit, so a missing joint or fifth wheel shows up as a failed
        // gap check at the caller.
        if (!joint || !fifthWheel) return INFINITY;
        return glm::distance(joint->AnchorWorld(), fifthWheel->transform().position());
    }
    /// A second after coupling: the trailer neither slides nor leaps. Only its settling onto
    /// the springs under its 26 t shows (about 0.5 m/s down at the most, a few centimetres),
    /// and it comes to rest with the kingpin still on the fifth wheel.
    void ExpectNoJump(const GameObject& trailer)
    {
        auto* body = trailer.Get<engine::Rigidbody>();
        // A failed ASSERT leaves only this helper, not the test that called it. GoogleTest allows
        // such asserts only in functions that return void, which is why this helper reports
        // through expectations and returns nothing.
        ASSERT_NE(body, nullptr);
        const glm::vec3 start = trailer.transform().position();
        // These are the peaks over the 50 frames. Because up starts at zero, downward speeds never
        // enter it. A velocity of (0.03, -0.5, 0.04) gives 0.05 across, leaves up at 0, and gives
        // a speed of about 0.502.
        float across = 0.0f, up = 0.0f, speed = 0.0f, moved = 0.0f;
        for (int i = 0; i < 50; ++i) {
            Frame();
            glm::vec3 v = body->velocity();
            across = std::max(across, glm::length(glm::vec2(v.x, v.z)));
            up = std::max(up, v.y);
            speed = std::max(speed, glm::length(v));
            moved = std::max(moved, glm::distance(trailer.transform().position(), start));
        }
        EXPECT_LT(across, 0.15f) << "m/s along the ground: the trailer was thrown";
        EXPECT_LT(up, 0.3f) << "m/s upwards: the trailer jumped";
        // This limit is looser than the two above because it includes the downward settling, which
        // the sideways and upward limits leave out.
        EXPECT_LT(speed, 0.7f) << "m/s at the most while it settles";
        EXPECT_LT(moved, 0.2f) << "m from where it was coupled";
        // Read after the loop, so this is the speed in the last frame and not a peak. It tells a
        // trailer that has come to rest from one that is still swinging slowly.
        EXPECT_LT(glm::length(body->velocity()), 0.15f) << "m/s a second later: still moving";
        EXPECT_LT(KingpinGap(trailer), 0.02f);
    }
    /// Puts the truck where its fifth wheel meets the waiting trailer's kingpin, nose away.
    void UnderTheTrailer(const GameObject& trailer)
    {
        GameObject* kingpin = trailer.Find("Static/ConnectPoint");
        GameObject* fifthWheel = Truck()->Find("Static/ConnectPoint");
        ASSERT_TRUE(kingpin && fifthWheel);
        glm::quat heading = trailer.transform().rotation();
        glm::vec3 local = fifthWheel->transform().localPosition();
        // The fifth wheel stands at truck position + heading * local, so the truck position is
        // solved from the kingpin. With no rotation, a kingpin at (10, 1, 5) and a local offset of
        // (0, 1, -2) put the truck at (10, 0, 7). The offset is relative to the Static object, so
        // this holds only while Static sits unturned and unscaled at the truck's origin.
        Truck()->transform().SetPositionAndRotation(kingpin->transform().position() - heading * local, heading);
    }

    /// A job taken and the scene loaded, the truck then put under the waiting trailer and left
    /// there for `settle` seconds; the trailer, or null (and a failure).
    GameObject* UnderTheWaitingTrailer(float settle)
    {
        // The job must be in the saved state before the load, since the scene places the waiting
        // trailer from it while it is built.
        TakeJob();
        if (!Load()) return nullptr;
        Run(1.0f);
        GameObject* trailer = scene->FindWithTag("Trailer");
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the null return follows by hand. Callers must check the result before using it.
        EXPECT_NE(trailer, nullptr);
        if (!trailer) return nullptr;
        UnderTheTrailer(*trailer);
        Run(settle);
        return trailer;
    }

    // True once the engine start has been pressed in the scene now loaded.
    bool startPressed = false;
};

// Both loads in this test share one saved state, so the second load shows what the first one left
// behind: the welcome is not repeated.
TEST_F(MainGame, FirstRunOwnsTheRenaultAndTheCurtainSideAndWelcomesTheGuest)
{
    ASSERT_TRUE(Prefs::FirstRun);
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Prefs::GetTruckBought("Renault"));
    EXPECT_TRUE(Prefs::GetTruckBought("CurtainSide"));
    // One truck that must not be owned, so a lookup that answered true for every name would fail
    // here.
    EXPECT_FALSE(Prefs::GetTruckBought("Volvo"));
    EXPECT_FALSE(Prefs::FirstRun);
    GameObject* welcome = Find("UI/Tutorial(Clone)/Start/Page1/Shadow/Welcome");
    ASSERT_NE(welcome, nullptr) << "the tutorial is shown on a first run";
    EXPECT_EQ(welcome->Get<engine::Text>()->text, "Welcome Guest");
    // The first start is at noon today, stored at once.
    EXPECT_EQ(static_cast<int64_t>(Prefs::Time), engine::DateTicks::TodayNoonLocal());
    EXPECT_EQ(init->sky->cycle.Ticks(), engine::DateTicks::TodayNoonLocal());

    // "Let's drive" puts it away.
    Run(0.1f);
    auto* close = Find("UI/Tutorial(Clone)/Start/Page1/Close")->Get<engine::Button>();
    ASSERT_NE(close, nullptr);
    // Runs the button's own handlers directly, without a pointer event. The frames run afterwards
    // let the tutorial object really disappear before it is looked up again.
    close->onClick.Invoke();
    Run(0.1f);
    EXPECT_EQ(Find("UI/Tutorial(Clone)"), nullptr);
    Quit();

    // Not again.
    ASSERT_TRUE(Load());
    EXPECT_EQ(Find("UI/Tutorial(Clone)"), nullptr);
}

TEST_F(MainGame, WithoutASavedPlaceTheTruckStandsOnTheSpawnPointOnTheKeyboardWithTheCameraBehind)
{
    ASSERT_TRUE(Load());
    GameObject* truck = Truck();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck, Find("Truck/Renault")) << "the saved truck (Renault on a fresh install) under \"Truck\"";
    GameObject* spawn = scene->FindWithTag("SpawnPoint");
    ASSERT_NE(spawn, nullptr);
    // Checked straight after the load, before any frame, so physics has not yet moved the truck
    // and the tolerance can be a millimetre.
    EXPECT_LT(glm::distance(truck->transform().position(), spawn->transform().position()), 1e-3f);
    EXPECT_EQ(engine::VehicleSettings::Get().controllerType, engine::ControllerType::Keyboard);
    EXPECT_NE(Find("Truck/Renault/TrafficSpawner"), nullptr);
    EXPECT_EQ(Find("Truck/Camera/TrafficSpawner"), nullptr) << "the traffic spawner went with the truck";
    EXPECT_FALSE(Active("Truck/Arrow"));
    EXPECT_FALSE(Active("UI/Controls/ConnectTrailer")) << "no coupling button without a trailer in reach";
    EXPECT_EQ(Find("Truck/CurtainSide"), nullptr);

    // The placement checks above hold straight after Load(). The map, banner, camera and dashboard
    // checks below come only after these 3.5 seconds and the start of the drive.
    Run(3.5f);
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    auto* controller = truck->Get<engine::TruckController>();
    EXPECT_TRUE(controller->engineRunning) << "the start was pressed";
    EXPECT_TRUE(init->isMapSet);
    EXPECT_TRUE(init->isLoaded);
    EXPECT_TRUE(Active("Assets/Ads/Banner"));
    // The start step put the map to sleep; the streaming zone the truck stands in woke its city.
    EXPECT_TRUE(Active("Map/Cities/Vancouver"));
    EXPECT_FALSE(Active("Map/Cities/Calgary"));
    EXPECT_EQ(static_cast<std::string>(Prefs::CurrentCity), "Vancouver");
    // The chase camera behind the truck, looking at it.
    GameObject* camera = scene->FindWithTag("MainCamera");
    glm::vec3 toCamera = camera->transform().position() - truck->transform().position();
    // The forward vector has length one, so the dot product is the signed distance along the
    // truck's heading, and a negative value means behind. An offset of (0, 3, -10) with forward
    // (0, 0, 1) gives -10, which passes.
    EXPECT_LT(glm::dot(toCamera, truck->transform().forward()), -8.0f);
    EXPECT_GT(toCamera.y, 2.0f);
    // A positive value only says that the truck lies in the half of space the camera faces. It
    // does not require the truck to be centred in the view.
    EXPECT_GT(glm::dot(camera->transform().forward(), -toCamera), 0.0f);
    // The start step's readouts: full fuel and an intact truck.
    EXPECT_FLOAT_EQ(Find("UI/DashBoard/Fuel/Radial")->Get<engine::Image>()->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(Find("UI/DashBoard/RPM/TruckDamage/Radial")->Get<engine::Image>()->fillAmount(), 1.0f);
}

TEST_F(MainGame, TheSavedPlaceIsRestored)
{
    Yard yard = VancouverYard();
    // The place is 9 m along the spawn's own heading and the rotation is turned 25 degrees from
    // it, so a truck merely put on the spawn point fails both checks.
    glm::vec3 saved = yard.truckSpawn + yard.truckRotation * glm::vec3(0.0f, 0.0f, 9.0f);
    glm::quat heading = yard.truckRotation * engine::Math::Euler(0.0f, 25.0f, 0.0f);
    Prefs::LastPosition = saved;
    Prefs::LastRotation = heading;
    ASSERT_TRUE(Load());
    EXPECT_LT(glm::distance(Truck()->transform().position(), saved), 1e-3f);
    // A quaternion and its negative are the same rotation, hence the absolute value. The limit
    // 0.99999 allows a difference of about half a degree.
    EXPECT_GT(std::abs(glm::dot(Truck()->transform().rotation(), heading)), 0.99999f);
    Run(1.0f);
    // The tolerance grows from a millimetre to 15 cm because a second of physics has now run and
    // the truck may settle.
    EXPECT_LT(glm::distance(Truck()->transform().position(), saved), 0.15f) << "and it stays there";
}

TEST_F(MainGame, PaintSharesTheCabMaterialWhenBothColoursAreEqualAndEachMountGetsItsItem)
{
    Prefs::TruckTopColor = "Blue";
    Prefs::TruckBottomColor = "Blue";
    Prefs::TruckMiddleItem = 2;
    Prefs::TruckBottomItem = 1;
    Prefs::TruckTopItem = 1;
    ASSERT_TRUE(Load());
    GameObject* truck = Truck();
    auto* body = truck->Find("Chassis/Body")->Get<engine::MeshRenderer>();
    auto* head = truck->Find("Chassis/Head")->Get<engine::MeshRenderer>();
    ASSERT_TRUE(body && head);
    // Compares the material objects themselves. Two separate materials that merely look alike
    // would fail.
    EXPECT_EQ(body->sharedMaterial(), head->sharedMaterial()) << "one material for cab and body";
    auto blue = engine::Templates::Load("Truck/Colors/Blue")
                    ->Get<engine::MeshRenderer>()
                    ->sharedMaterial()
                    ->GetTexture("_DetailAlbedoMap");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(head->sharedMaterial()->GetTexture("_DetailAlbedoMap"), blue);

    struct Mount {
        const char* path;
        int32_t item;
        std::span<const game::Custom::UpgradePos> table;
    };
    // The expected place of each item comes from the same Custom tables the game has, looked up by
    // truck name and item number, so moving an item in a table needs no change here.
    for (const Mount& mount : { Mount { "Chassis/Upgrade/Middle", 2, game::Custom::MiddleItemsPos },
             Mount { "Chassis/Upgrade/Bottom", 1, game::Custom::BottomItemsPos },
             Mount { "Chassis/Head/Upgrade/Top", 1, game::Custom::TopItemsPos } }) {
        SCOPED_TRACE(mount.path);
        GameObject* point = truck->Find(mount.path);
        ASSERT_NE(point, nullptr);
        // Exactly one live child also rules out an item that was fitted twice. The ASSERT ends the
        // whole test, and the trace above names the mount it stopped at.
        ASSERT_EQ(LiveChildren(*point), 1u);
        const auto* place = game::Custom::FindUpgradePos(mount.table, "Renault", mount.item);
        ASSERT_NE(place, nullptr);
        const engine::Transform& item = point->Child(0)->transform();
        EXPECT_LT(glm::distance(item.localPosition(), place->pos), 1e-5f);
        EXPECT_LT(glm::distance(item.localScale(), place->scale), 1e-5f);
        EXPECT_GT(std::abs(glm::dot(item.localRotation(), engine::Math::Euler(place->rot))), 0.99999f);
    }

    // The workshop changes the paint and takes the middle item off, then asks again.
    Prefs::TruckTopColor = "Grey";
    Prefs::TruckBottomColor = "Red";
    Prefs::TruckMiddleItem = 0;
    // Applied to the running scene without a reload, so it must replace what the first call fitted
    // and not add to it.
    init->SetUpgrade();
    EXPECT_EQ(head->sharedMaterial()->GetTexture("_DetailAlbedoMap"), nullptr) << "Grey is no texture";
    // With Grey above and Red below the two colours differ, so the sharing checked at the start of
    // the test has to end.
    EXPECT_NE(body->sharedMaterial(), head->sharedMaterial()) << "the body has a material of its own";
    auto red = engine::Templates::Load("Truck/Colors/Red")
                   ->Get<engine::MeshRenderer>()
                   ->sharedMaterial()
                   ->GetTexture("_DetailAlbedoMap");
    EXPECT_EQ(body->sharedMaterial()->GetTexture("_DetailAlbedoMap"), red);
    EXPECT_EQ(LiveChildren(*truck->Find("Chassis/Upgrade/Middle")), 0u) << "item 0 removes the fitted item";
    EXPECT_EQ(LiveChildren(*truck->Find("Chassis/Upgrade/Bottom")), 1u);
    Run(0.1f);
    // Just after SetUpgrade() the removed item could still be a child on its way out, so only live
    // children were counted. After some frames the plain child count must be zero too.
    EXPECT_EQ(truck->Find("Chassis/Upgrade/Middle")->ChildCount(), 0u);
}

TEST_F(MainGame, AWaitingTrailerStandsAtTheTrailerSpawnWithTheArrowAndTheTruckMovedOffIt)
{
    // Measured before the job is taken, so the scene used for measuring is built without it.
    Yard yard = VancouverYard();
    TakeJob();
    Prefs::LastPosition = yard.trailerSpawn; // parked right where the trailer goes
    Prefs::LastRotation = yard.trailerRotation;
    ASSERT_TRUE(Load());
    // A job that is dropped leaves 0 here, as ATrailerThatCannotBeMadeDropsTheJob shows, so 7
    // means the job taken is still the current one.
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 7) << "the job is kept";
    EXPECT_LT(glm::distance(Truck()->transform().position(), yard.truckSpawn), 1e-3f)
        << "the truck was moved to the city's truck spawn";

    GameObject* trailer = scene->FindWithTag("Trailer");
    ASSERT_NE(trailer, nullptr);
    EXPECT_EQ(trailer, Find("Truck/CurtainSide"));
    EXPECT_EQ(init->trailerTransform.get(), &trailer->transform());
    EXPECT_LT(glm::distance(trailer->transform().position(), yard.trailerSpawn), 1e-3f);
    // While it waits the trailer is kinematic, so forces do not move it. Coupling turns this off.
    EXPECT_TRUE(trailer->Get<engine::Rigidbody>()->isKinematic());
    auto* damage = trailer->Get<game::TruckDamage>();
    ASSERT_NE(damage, nullptr);
    EXPECT_TRUE(damage->isTrailer);
    EXPECT_TRUE(Active("Truck/CurtainSide/Static"));
    EXPECT_TRUE(Active("Truck/Renault/Static"));
    EXPECT_FALSE(init->isTrailer);
    EXPECT_EQ(Find("UI/DashBoard/BottomBg/CurrentJob")->Get<engine::Text>()->text, "To: Calgary, € 1,234");

    // The arrow over the cab, pointing at the trailer.
    ASSERT_TRUE(Active("Truck/Arrow"));
    Run(0.2f);
    GameObject* arrow = Find("Truck/Arrow");
    auto* pointer = arrow->Get<game::PointerArrow>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->lookAt.get(), &trailer->transform());
    EXPECT_EQ(pointer->follow.get(), &Truck()->Find("Chassis/Head")->transform());
    glm::vec3 towards = trailer->transform().position() - arrow->transform().position();
    // Dropping the height compares the compass direction only, since the arrow hangs above the
    // cab. The limit 0.99 allows about 8 degrees. The arrow's own forward keeps its height part,
    // so a strong tilt would fail as well.
    towards.y = 0.0f;
    EXPECT_GT(glm::dot(glm::normalize(towards), arrow->transform().forward()), 0.99f);
    EXPECT_GT(arrow->transform().position().y, Truck()->Find("Chassis/Head")->transform().position().y + 2.0f);
}

TEST_F(MainGame, NoArrowWhenTheJobIsTakenInsideThePickUpCitysDeliveryArea)
{
    Yard yard = VancouverYard();
    TakeJob();
    // The set-up is that of the test before, with the truck on the delivery area's park point.
    // That place is what makes the difference to the arrow.
    Prefs::LastPosition = yard.parkPoint;
    Prefs::LastRotation = yard.truckRotation;
    ASSERT_TRUE(Load());
    // The trailer has to be there, otherwise the missing arrow would prove nothing.
    EXPECT_NE(scene->FindWithTag("Trailer"), nullptr);
    EXPECT_FALSE(Active("Truck/Arrow"));
}

TEST_F(MainGame, TheButtonShowsWhileTheCouplingPointsMeetAndCouplingAtRestHoldsTheKingpinOnTheFifthWheel)
{
    TakeJob();
    ASSERT_TRUE(Load());
    Run(1.0f);
    GameObject* trailer = scene->FindWithTag("Trailer");
    ASSERT_NE(trailer, nullptr);
    ASSERT_NE(trailer->Find("Static/ConnectPoint")->Get<game::ConnectCollider>(), nullptr);
    EXPECT_FALSE(Active("UI/Controls/ConnectTrailer"));

    // Reversed under the trailer: the two coupling volumes meet.
    UnderTheTrailer(*trailer);
    // The button follows the overlap of the two volumes, which is noticed only while frames run,
    // so each move of the truck is followed by some time before the check.
    Run(1.0f);
    EXPECT_TRUE(Active("UI/Controls/ConnectTrailer")) << "the button shows while the truck's volume is inside";
    // Pulled away again.
    glm::vec3 under = Truck()->transform().position();
    // The truck stands with its nose away from the trailer, so 6 m forward takes its coupling
    // volume clear of the trailer's.
    Truck()->transform().SetPosition(under + Truck()->transform().forward() * 6.0f);
    Run(0.5f);
    EXPECT_FALSE(Active("UI/Controls/ConnectTrailer")) << "and hides when it leaves";
    // Entering a second time must show the button again, so one that works only on the first
    // contact fails.
    UnderTheTrailer(*trailer);
    Run(1.0f);
    ASSERT_TRUE(Active("UI/Controls/ConnectTrailer"));

    // Pressed, through the button's own action.
    Find("UI/Controls/ConnectTrailer")->Get<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(Prefs::IsTrailerContacted);
    EXPECT_FALSE(Active("UI/Controls/ConnectTrailer"));
    EXPECT_FALSE(Active("Truck/Renault/Static"));
    EXPECT_FALSE(Active("Truck/CurtainSide/Static"));
    EXPECT_FALSE(Active("Truck/Arrow"));
    auto* joint = trailer->Get<engine::ConfigurableJoint>();
    // The joint has to hold the very rigid body the truck's controller drives. Any other body
    // would leave the trailer behind.
    EXPECT_EQ(joint->connectedBody(), Truck()->Get<engine::TruckController>()->Body());
    EXPECT_TRUE(trailer->Get<engine::TruckTrailer>()->isTrailerConnected);
    EXPECT_FALSE(trailer->Get<engine::Rigidbody>()->isKinematic());
    // Measured before any frame has run since the press, so the coupling itself must leave the
    // kingpin in place and cannot rely on the joint to pull it there.
    EXPECT_LT(KingpinGap(*trailer), 0.02f);

    // No jump: for a second the trailer stays where it was coupled.
    ExpectNoJump(*trailer);
    // The joint must also have survived that second and not come apart under load.
    EXPECT_TRUE(joint->IsAttached());
}

TEST_F(MainGame, ACoupledTrailerIsRestoredAtTheFifthWheelAfterARestart)
{
    GameObject* trailer = UnderTheWaitingTrailer(0.5f);
    ASSERT_NE(trailer, nullptr);
    // Couples by calling init directly, as the button is covered by the test before. The return
    // value tells whether the coupling was made.
    ASSERT_TRUE(init->ConnectTrailer());
    Run(1.0f);
    // Copied by value, because the truck and the trailer are gone once the game has quit.
    const glm::vec3 truckAt = Truck()->transform().position();
    const glm::quat trailerTurn = trailer->transform().rotation();
    Quit();
    EXPECT_LT(glm::distance(static_cast<glm::vec3>(Prefs::LastPosition), truckAt), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(static_cast<glm::quat>(Prefs::LastTrailerRotation), trailerTurn)), 0.99999f);

    ASSERT_TRUE(Load());
    // The earlier pointer belonged to the scene that has been shut down, so the trailer is looked
    // up again.
    trailer = scene->FindWithTag("Trailer");
    ASSERT_NE(trailer, nullptr);
    // No frame has run since the load, so the coupling must be restored while the scene is built
    // and not by a later step.
    EXPECT_TRUE(init->isTrailer);
    EXPECT_EQ(
        trailer->Get<engine::ConfigurableJoint>()->connectedBody(), Truck()->Get<engine::TruckController>()->Body());
    EXPECT_FALSE(Active("Truck/Renault/Static"));
    EXPECT_FALSE(Active("Truck/CurtainSide/Static"));
    EXPECT_FALSE(Active("Truck/Arrow"));
    EXPECT_LT(KingpinGap(*trailer), 0.02f);
    EXPECT_GT(std::abs(glm::dot(trailer->transform().rotation(), trailerTurn)), 0.9999f);
    ExpectNoJump(*trailer);
    EXPECT_TRUE(trailer->Get<engine::TruckTrailer>()->isTrailerConnected);
    EXPECT_LT(KingpinGap(*trailer), 0.02f);

    // The coupled rig pulls away together.
    Run(5.0f, SDLK_w);
    // The truck was restored at truckAt, so this is how far it has driven in the 5 seconds.
    EXPECT_GT(glm::distance(Truck()->transform().position(), truckAt), 3.0f);
    // The limit is wider than the 2 cm used at rest, as the joint is now under the pull of
    // driving.
    EXPECT_LT(KingpinGap(*trailer), 0.05f);
}

TEST_F(MainGame, ATrailerThatCannotBeMadeDropsTheJob)
{
    TakeJob();
    // Written after TakeJob(), which sets up a job whose trailer can be made. The load must still
    // succeed, with the job cleared.
    Prefs::Job::Name = "NoSuchTrailer";
    ASSERT_TRUE(Load());
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 0);
    EXPECT_EQ(scene->FindWithTag("Trailer"), nullptr);
}

TEST_F(MainGame, SaveAndRestoreKeepPlaceHeadingTimeOfDayAndFuel)
{
    ASSERT_TRUE(Load());
    Run(2.0f);
    Run(4.0f, SDLK_w);
    Run(3.0f, SDLK_SPACE);
    // Hour and fuel get values that a fresh start does not have, which are noon and a full tank,
    // so a restore that fell back to those would fail. They are set after the drive and no frame
    // follows before the save, so the saved values must match them.
    init->sky->cycle.SetHour(19.25);
    Find("UI/DashBoard/Fuel/Radial")->Get<engine::Image>()->SetFillAmount(0.42f);
    const glm::vec3 at = Truck()->transform().position();
    const glm::quat heading = Truck()->transform().rotation();
    const int64_t ticks = init->sky->cycle.Ticks();
    scene->SendAppPause(true); // the application goes to the background
    EXPECT_EQ(static_cast<int64_t>(Prefs::Time), ticks);
    EXPECT_LT(glm::distance(static_cast<glm::vec3>(Prefs::LastPosition), at), 1e-5f);
    EXPECT_FLOAT_EQ(Prefs::Fuel, 0.42f);
    // Guards the test itself: had the truck never left the spawn point, the restored place would
    // match even if nothing had been saved.
    EXPECT_GT(glm::distance(at, scene->FindWithTag("SpawnPoint")->transform().position()), 5.0f) << "it drove off";
    Unload();

    ASSERT_TRUE(Load());
    // Again checked before any frame, so it compares the restored place itself and not where
    // physics has let the truck settle.
    EXPECT_LT(glm::distance(Truck()->transform().position(), at), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(Truck()->transform().rotation(), heading)), 0.99999f);
    EXPECT_EQ(init->sky->cycle.Ticks(), ticks);
    EXPECT_FLOAT_EQ(Find("UI/DashBoard/Fuel/Radial")->Get<engine::Image>()->fillAmount(), 0.42f);
    EXPECT_EQ(static_cast<std::string>(Prefs::NavPercentage), "") << "no route progress without a job";
}

TEST_F(MainGame, StoredSettingsApplyAtStartAndTheSkyLightFollowsDayAndNight)
{
    // The settings are written before the load because the test is about what the start reads.
    // Changing them later would test something else.
    Prefs::Shadows = "Off";
    Prefs::Gear = "Manual";
    Prefs::Grass = "Off";
    Prefs::Audio = 0.3f;
    Prefs::Resolution = 2.0f;
    Prefs::TruckDamage = 0.6f;
    // The native size was stored in portrait: the render size is landscape all the same.
    engine::PlainStore::Main().SetInt("width", 720);
    engine::PlainStore::Main().SetInt("height", 1280);
    ASSERT_TRUE(Load());
    EXPECT_EQ(init->Pause.get(), Find("UI/Pause"));
    Run(0.5f);
    // The longer stored side becomes the width and both are divided by the resolution setting of
    // 2: 1280 / 2 = 640 and 720 / 2 = 360.
    EXPECT_EQ(engine::Screen::width(), 640);
    EXPECT_EQ(engine::Screen::height(), 360);
    engine::Light* light = init->sky->LightSource();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->shadows, engine::Light::Shadows::None);
    EXPECT_FALSE(Truck()->Get<engine::TruckController>()->automaticGear);
    EXPECT_FALSE(Find("UI/Controls/Gear")->activeSelf());
    EXPECT_TRUE(Find("UI/Controls/ManualGear")->activeSelf());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.3f);
    EXPECT_FLOAT_EQ(Find("UI/DashBoard/RPM/TruckDamage/Radial")->Get<engine::Image>()->fillAmount(), 0.6f);
    // Counts the grass objects found, so that the loop cannot pass by having checked none, for
    // instance after a rename in the map.
    int grass = 0;
    GameObject* map = Find("Map");
    for (size_t i = 0; i < map->ChildCount(); ++i)
        if (GameObject* g = map->Child(i)->Find("Grass")) {
            ++grass;
            EXPECT_FALSE(g->activeSelf()) << map->Child(i)->Name();
        }
    EXPECT_GT(grass, 0);
    // A sum above zero needs at least one of the two stored coordinates to be positive, so a place
    // that was never stored, reading as zero, fails.
    EXPECT_GT(engine::PlainStore::Main().GetFloat("steerx") + engine::PlainStore::Main().GetFloat("steery"), 0.0f)
        << "the steering wheel's first place is stored once";

    // Noon: full reflections, the sun on; at night the light goes off once and reflections dim.
    init->sky->cycle.SetHour(12.0);
    // Setting the hour only moves the clock. The sky has to be updated first and the reflections
    // after it, because the reflection strength is taken from the sky's day and night blend. Both
    // are called by hand since no frame runs in between.
    init->sky->UpdateCelestials();
    init->_UpdateReflectionIntensity();
    EXPECT_TRUE(light->enabled());
    EXPECT_FLOAT_EQ(engine::RenderSettings::reflectionIntensity(), std::max(init->sky->DayNightBlend(), 0.25f));
    init->sky->cycle.SetHour(1.0);
    init->sky->UpdateCelestials();
    init->_UpdateReflectionIntensity();
    EXPECT_FALSE(light->enabled());
    EXPECT_FALSE(init->isEnabled);
    // The strength never falls below 0.25. At one in the night the blend lies under that floor, so
    // the floor itself is expected.
    EXPECT_FLOAT_EQ(engine::RenderSettings::reflectionIntensity(), 0.25f);
    ASSERT_NE(init->interior, nullptr);
    // The cab's glow is the fog colour raised by 0.1 in each colour channel and by 1 in alpha,
    // without clamping. Fog of (0.2, 0.3, 0.4, 1) gives (0.3, 0.4, 0.5, 2).
    glm::vec4 lit = init->sky->FogColor() + glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
    EXPECT_LT(glm::distance(init->interior->GetColor("_EmisColor"), lit), 1e-5f) << "the cab follows the fog";
}

TEST_F(MainGame, SavingWithoutACoupledTrailerLeavesItsRotationAndAResolutionOfOneLeavesTheScreen)
{
    // A turn of 33 degrees set by the test, so a save that wrote over it with some other rotation
    // is noticed.
    const glm::quat kept = engine::Math::Euler(0.0f, 33.0f, 0.0f);
    Prefs::LastTrailerRotation = kept;
    Prefs::Resolution = 1.0f;
    // A size far from the running one, so applying it would show at once in the screen width.
    engine::PlainStore::Main().SetInt("width", 3000);
    engine::PlainStore::Main().SetInt("height", 2000);
    ASSERT_TRUE(Load());
    Run(0.2f);
    EXPECT_EQ(engine::Screen::width(), 1280) << "not touched";
    init->SaveGame();
    EXPECT_GT(std::abs(glm::dot(static_cast<glm::quat>(Prefs::LastTrailerRotation), kept)), 0.99999f);
    EXPECT_EQ(static_cast<std::string>(Prefs::NavPercentage), "");
}

// A job as the player does it: couple at Vancouver with the button, then drive the route by the
// inputs a player gives (the route follower): the ring passes each quarter in order and the
// distance left falls.
TEST_F(MainGame, ACoupledRigDrivenAlongTheRouteFillsTheRingInOrderAsTheKmFall)
{
    ASSERT_NE(UnderTheWaitingTrailer(1.0f), nullptr);
    ASSERT_TRUE(Active("UI/Controls/ConnectTrailer"));
    Find("UI/Controls/ConnectTrailer")->Get<engine::Button>()->onClick.Invoke();
    ASSERT_TRUE(Prefs::IsTrailerContacted);
    // The path is dereferenced further down, so it must exist before the drive is set up.
    ASSERT_TRUE(init->route._navPath);
    // The drive is the route's alone: traffic would need a driver who watches the road.
    if (GameObject* traffic = Truck()->Find("TrafficSpawner")) {
        if (auto* spawner = traffic->Get<engine::TrafficSpawner>())
            for (engine::TrafficCar* car : spawner->Vehicles())
                car->gameObject().SetActive(false);
        traffic->SetActive(false);
    }

    GameObject* driver = scene->CreateObject("Driver");
    auto* follower = driver->Add<checks::RouteFollower>();
    follower->truck = Truck()->Get<engine::TruckController>();
    ASSERT_TRUE(follower->Follow(*init->route._navPath, Truck()->transform().position()));

    // Sanitized builds run the world several times slower: they drive the first quarter only.
    const float goal = testing_support::kSanitized ? 0.25f : 0.8f;
    // A path of 2000 m allows 2000 / 4 + 60 = 560 s. The limit ends the loop when the truck gets
    // stuck, and the checks after it then report how far the ring came.
    const float limit = follower->PathLength() / 4.0f + 60.0f; // game seconds: 4 m/s on average at worst
    auto* ring = Find("UI/DashBoard/NavPercentage")->Get<engine::Image>();
    auto* kmLeft = Find("UI/DashBoard/Nav/Text/KmLeft")->Get<engine::Text>();
    ASSERT_TRUE(ring && kmLeft);
    // -1 marks a quarter that has not been passed yet, since a real time is never negative.
    float quarters[3] = { -1.0f, -1.0f, -1.0f }; // when the ring passed 25, 50 and 75 %
    std::vector<int> kms;
    float fill = 0.0f, seconds = 0.0f;
    while (seconds < limit && fill < goal && !follower->Arrived()) {
        Frame();
        seconds += kStep;
        // A frame in which the ring is hidden is not judged, but its time has already been
        // counted, so a ring that never appears still ends the loop at the limit.
        if (!Active("UI/DashBoard/NavPercentage")) continue;
        const float now = ring->fillAmount();
        // The small allowance covers rounding between two frames. It applies to each frame against
        // the one before.
        EXPECT_GE(now, fill - 1e-4f) << "the ring never goes back, at " << seconds << " s";
        fill = now;
        // Each quarter keeps the time of its first passing. If the ring jumped from 0.2 to 0.55 in
        // one frame, the first two quarters would get the same time and the strict order check
        // after the loop would fail.
        for (int q = 0; q < 3; ++q)
            if (quarters[q] < 0.0f && fill >= 0.25f * (q + 1)) quarters[q] = seconds;
        if (!kmLeft->text.empty()) {
            // atoi reads the leading digits and stops at the first other character, so "412 km"
            // gives 412. Text that does not begin with a number gives 0.
            const int km = std::atoi(kmLeft->text.c_str());
            // Only changes are kept, so readings of 412, 412, 411 become 412, 411. A rise is also
            // a change and stays in the list for the order check.
            if (kms.empty() || kms.back() != km) kms.push_back(km);
        }
    }
    engine::Scene::Destroy(driver);

    EXPECT_GE(quarters[0], 0.0f) << "the ring reached " << fill << " in " << seconds << " s";
    if (!testing_support::kSanitized) {
        // A quarter never reached is still -1 and so fails here too, not only one passed out of
        // order.
        EXPECT_GT(quarters[1], quarters[0]);
        EXPECT_GT(quarters[2], quarters[1]);
    }
    ASSERT_FALSE(kms.empty()) << "no distance was shown";
    EXPECT_LE(kms.front(), 420);
    // Read from the back the list must not fall, which means that from the front it never rises.
    EXPECT_TRUE(std::is_sorted(kms.rbegin(), kms.rend())) << "the km left only fall";
    // Integer arithmetic gives 336 and 105. The short drive to a quarter of the ring must bring
    // the reading under four fifths of 420, and the long one to 0.8 must bring it under a quarter.
    EXPECT_LT(kms.back(), testing_support::kSanitized ? 420 * 4 / 5 : 420 / 4);
}

} // namespace
