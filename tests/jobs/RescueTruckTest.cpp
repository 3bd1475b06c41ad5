// Road assistance on the real game scene "Main": a truck left on its side is put back on the
// road, with its trailer hitched behind it when it has one.

#include "jobs/RescueTruck.h"

#include <optional>
#include <string>
#include <vector>

#include <glm/gtx/norm.hpp>
#include <gtest/gtest.h>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "jobs/ServiceMoney.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"
#include "support/MainSceneTest.h"
#include "support/StartTheDrive.h"

namespace {

using engine::GameObject;
using game::Prefs;
using game::RescueTruck;
using game::RvTools;

// The dialog text is compared whole, so the line breaks and the colour tag must match exactly.
// Both destinations, city and road, end with this text.
const std::string kOffer
    = " \r\n\r\n Alternatively you can watch an ad video for <color=#008000ff>free</color> assistance";

// Loads the drive with or without a trailer, overturns the rig and measures where it ends up. Load
// must succeed before the other helpers are used, since they rely on the pointers it fills. The
// tests then rescue through the dialog buttons or by direct calls, and check position, posture,
// money and the time scale. Several checks are made straight after the rescue and again a second
// later, so a rig placed badly and then thrown by the physics is caught too.
class RescueGame : public testing_support::MainSceneTest {
public:
    bool Load(bool withTrailer)
    {
        TakeJob(withTrailer);
        if (!withTrailer) Prefs::Job::JobID = 0;
        Prefs::Money = 2000.0f;
        Prefs::MoneySpent = 10.0f;
        if (!LoadScene() || !testing_support::StartTheDrive(*scene)) return false;
        truck = init->truck.get();
        // Looked up only when asked for, so a null trailer means a truck alone in all the helpers
        // below.
        trailer = withTrailer ? scene->FindWithTag("Trailer") : nullptr;
        GameObject* menu = Find("UI/RescueMenu");
        rescue = menu ? menu->Get<RescueTruck>() : nullptr;
        EXPECT_NE(truck, nullptr);
        EXPECT_NE(rescue, nullptr) << "no RescueTruck on UI/RescueMenu";
        if (withTrailer) {
            EXPECT_NE(trailer, nullptr);
        }
        // Lets the rig settle before a test moves it.
        Run(1.0f);
        return truck && rescue && (!withTrailer || trailer);
    }

    /// The truck (and trailer) lifted 1.5 m, moved `sideways` and laid on its side, as after a
    /// roll-over off the road.
    void Overturn(float sideways)
    {
        // Multiplied on the right, so the 90 degree roll is about the truck's own length axis,
        // whatever way it faces.
        const glm::quat onItsSide = truck->transform().rotation() * engine::Math::Euler(0.0f, 0.0f, 90.0f);
        // Taken before the truck is rolled; afterwards its right axis would point up or down
        // instead of sideways.
        const glm::vec3 shift = truck->transform().right() * sideways + glm::vec3(0.0f, 1.5f, 0.0f);
        // Both parts get the same shift, which keeps their spacing. Only the truck is rolled
        // afterwards.
        for (GameObject* part : { truck, trailer }) {
            if (!part) continue;
            if (auto* body = part->Get<engine::Rigidbody>()) body->SetVelocity(glm::vec3(0.0f));
            part->transform().SetPosition(part->transform().position() + shift);
        }
        truck->transform().SetRotation(onItsSide);
        Run(1.5f);
    }

    /// Height of the ground under `at`, from above, the rig itself not counted.
    static std::optional<float> Ground(const glm::vec3& at)
    {
        // The ray starts 30 m above the point and is 80 m long, so it finds ground down to 50 m
        // below it. The layer mask limits it to road and world, and triggers are skipped because
        // they are no surface to stand on.
        auto hit = engine::Physics::Raycast(at + glm::vec3(0.0f, 30.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 80.0f,
            engine::Layers::Mask({ "Road", "World" }), engine::TriggerQuery::Ignore);
        if (!hit) return std::nullopt;
        return hit->point.y;
    }
    std::vector<GameObject*> Bodies() const
    {
        // The order is fixed: truck, cab if found, then trailer. Moved pairs positions by index
        // and depends on it.
        std::vector<GameObject*> bodies { truck };
        if (GameObject* cab = truck->Find("Chassis/Head")) bodies.push_back(cab);
        if (trailer) bodies.push_back(trailer);
        return bodies;
    }
    /// Every body stands on the ground (its origin no lower than 0.3 m under it) and upright.
    void ExpectStanding(const char* when) const
    {
        for (GameObject* part : Bodies()) {
            const glm::vec3 at = part->transform().position();
            std::optional<float> ground = Ground(at);
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE(ground) << part->Name() << ": no ground under it " << when;
            EXPECT_GT(at.y, *ground - 0.3f) << part->Name() << " is below the ground " << when;
            // An up component of 0.97 allows a lean of about 14 degrees, enough for a sloping
            // road.
            EXPECT_GT(part->transform().up().y, 0.97f) << part->Name() << " is not upright " << when;
        }
    }
    float KingpinGap() const
    {
        // Needs a trailer, so it is only for tests that loaded one.
        return glm::distance(truck->Find("Static/ConnectPoint")->transform().position(),
            trailer->Find("Static/ConnectPoint")->transform().position());
    }
    /// How far each body moves in the next `seconds`, the most of them.
    float Moved(float seconds)
    {
        // Compares start and end positions, so a body that moves away and comes back counts as
        // still. The set of bodies must not change during the run.
        std::vector<glm::vec3> before;
        for (GameObject* part : Bodies())
            before.push_back(part->transform().position());
        Run(seconds);
        float most = 0.0f;
        std::vector<GameObject*> bodies = Bodies();
        for (size_t i = 0; i < bodies.size(); ++i)
            most = std::max(most, glm::distance(bodies[i]->transform().position(), before[i]));
        return most;
    }
    std::string TextAt(const std::string& path) const { return Find(path)->Get<engine::Text>()->text; }

    GameObject* truck = nullptr;
    GameObject* trailer = nullptr;
    RescueTruck* rescue = nullptr;
};

TEST_F(RescueGame, WithoutATrailerThePaidRescueTakesTheTruckToTheNearestCitysTruckSpawn)
{
    ASSERT_TRUE(Load(false));
    Overturn(40.0f);
    // Had the truck righted itself, the checks after the rescue would prove little.
    ASSERT_LT(truck->transform().up().y, 0.5f) << "the truck did not stay on its side";

    rescue->ShowUI();
    EXPECT_TRUE(Active("UI/RescueMenu"));
    EXPECT_EQ(engine::Time::Scale(), 0.0f) << "the dialog pauses the game";
    EXPECT_EQ(TextAt("UI/RescueMenu/Window/Text"),
        "Road assistance will take your vehicle to Vancouver for " + game::ServiceMoney(500.0f) + kOffer);
    EXPECT_EQ(TextAt("UI/RescueMenu/Window/Yes/Text"), "Pay " + game::ServiceMoney(500.0f));
    EXPECT_EQ(TextAt("UI/RescueMenu/Window/Video/Text"), "Watch Video");
    EXPECT_FALSE(Find("UI/RescueMenu/Window/Video")->Get<engine::Button>()->interactable())
        << "no ad coordinator: the video cannot be offered";

    Find("UI/RescueMenu/Window/Yes")->Get<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(Active("UI/RescueMenu"));
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    // The pause is undone in full: the physics step must be back at the vehicle setting as well as
    // the scale at 1.
    EXPECT_EQ(engine::Time::FixedStep(), engine::VehicleSettings::Get().fixedTimeStep);
    EXPECT_FLOAT_EQ(Prefs::Money, 1500.0f);
    EXPECT_FLOAT_EQ(Prefs::MoneySpent, 510.0f);
    const engine::Transform& spawn = Find("Areas/SpawnPoints/Vancouver/TruckSpawn")->transform();
    // No frame has run since the click, so this is the exact spot the rescue chose, before the
    // physics can shift it.
    EXPECT_LT(glm::distance(truck->transform().position(), spawn.position()), 0.01f);
    EXPECT_GT(glm::dot(truck->transform().forward(), spawn.forward()), 0.999f);
    ExpectStanding("after the rescue");
    EXPECT_LT(Moved(1.0f), 0.3f) << "the truck jumped after the rescue";
    ExpectStanding("a second later");
}

TEST_F(RescueGame, WithATrailerTheRigLandsOnTheNearestRoutePointFacingTheWayTheRouteIsDriven)
{
    ASSERT_TRUE(Load(true));
    ASSERT_NE(Find("NavigationPath"), nullptr) << "the coupled job has no route";
    Overturn(25.0f);

    // The nearest route point, as the driver would see it, and the way the route goes on there.
    const glm::vec3 from = truck->transform().position();
    const GameObject* route = Find("NavigationPath");
    glm::vec3 nearest(0.0f);
    float best = 1e30f;
    // The route points sit two levels down, grouped under child objects. Squared distances are
    // enough to find the nearest.
    for (size_t c = 0; c < route->ChildCount(); ++c)
        for (size_t p = 0; p < route->Child(c)->ChildCount(); ++p) {
            glm::vec3 at = route->Child(c)->Child(p)->transform().position();
            if (glm::distance2(at, from) < best) {
                best = glm::distance2(at, from);
                nearest = at;
            }
        }

    GameObject* car = scene->CreateObject("Car");
    car->transform().SetPosition(nearest + glm::vec3(0.0f, 0.5f, 6.0f));
    GameObject* sensor = scene->CreateObject("Player Sensor", car);
    sensor->transform().SetLocalPosition(glm::vec3(0.0f));
    auto* box = sensor->Add<engine::BoxCollider>();
    box->isTrigger = true;
    // No physics step runs before the rescue, so the new collider's position is passed on by hand
    // for queries to find it there.
    engine::Physics::SyncTransforms();

    rescue->ShowUI();
    EXPECT_EQ(TextAt("UI/RescueMenu/Window/Text"),
        "Road assistance will take your vehicle to the road for " + game::ServiceMoney(500.0f) + kOffer);
    rescue->Rescue(false);
    EXPECT_FLOAT_EQ(Prefs::Money, 1500.0f);
    EXPECT_FLOAT_EQ(Prefs::MoneySpent, 510.0f);
    EXPECT_FALSE(car->activeSelf()) << "the traffic on the spot was not cleared";

    const glm::vec3 at = truck->transform().position();
    // Compared on the ground plane only; ExpectStanding checks the height.
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(nearest.x, nearest.z)), 0.05f);
    EXPECT_LT(KingpinGap(), 0.02f) << "the trailer was not hitched behind";
    EXPECT_GT(glm::dot(trailer->transform().forward(), truck->transform().forward()), 0.999f);
    ExpectStanding("after the rescue");
    EXPECT_LT(Moved(1.0f), 0.3f) << "the rig jumped after the rescue";
    ExpectStanding("a second later");
    EXPECT_LT(KingpinGap(), 0.05f) << "the trailer came off";
    EXPECT_TRUE(Prefs::IsTrailerContacted);

    // Facing on along the route: driving forward the route's distance shrinks.
    std::optional<RescueTruck::Place> again = RescueTruck::Target(*scene, *truck, true);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->onRoute);
    EXPECT_GT(glm::dot(truck->transform().forward(), again->rotation * glm::vec3(0.0f, 0.0f, 1.0f)), 0.99f);
}

TEST_F(RescueGame, TheRewardedRescueIsFreeAndThePaidOneIsTakenWhateverTheBalance)
{
    struct Case {
        bool rewarded;
        float money; ///< before
        float after, spentAfter;
    };
    // The paid rescue costs 500 even when the balance cannot cover it: 100 - 500 = -400, with
    // spending at 10 + 500 = 510. The station dialog, by contrast, refuses such a payment.
    const Case cases[] = {
        // rewarded  money   after   spent after
        { true, 2000.0f, 2000.0f, 10.0f },
        { false, 100.0f, -400.0f, 510.0f },
    };
    ASSERT_TRUE(Load(false));
    for (const Case& c : cases) {
        Prefs::Money = c.money;
        Prefs::MoneySpent = 10.0f;
        // Both cases use one scene, so the second roll starts from where the first rescue put the
        // truck.
        Overturn(30.0f);
        if (c.rewarded)
            rescue->TruckRecus();
        else
            rescue->Rescue(false);
        EXPECT_FLOAT_EQ(Prefs::Money, c.after);
        EXPECT_FLOAT_EQ(Prefs::MoneySpent, c.spentAfter);
        EXPECT_GT(truck->transform().up().y, 0.97f);
        EXPECT_EQ(engine::Time::Scale(), 1.0f);
    }
}

TEST_F(RescueGame, ClosingTheDialogLeavesTheTruckAndTheMoney)
{
    ASSERT_TRUE(Load(false));
    Overturn(30.0f);
    // Taken after the roll, so it is the overturned spot that must be kept.
    const glm::vec3 at = truck->transform().position();
    rescue->ShowUI();
    Find("UI/RescueMenu/Window/No")->Get<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(Active("UI/RescueMenu"));
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_FLOAT_EQ(Prefs::Money, 2000.0f);
    EXPECT_LT(glm::distance(truck->transform().position(), at), 0.01f);
}

} // namespace
