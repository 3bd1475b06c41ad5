#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "checks/world/RouteFollower.h"
#include "data/Prefs.h"
#include "data/RvTools.h"
#include "jobs/DriverLevel.h"
#include "jobs/JobList.h"
#include "jobs/JobOffer.h"
#include "jobs/JobPayout.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/TruckController.h"
#include "support/MainSceneTest.h"
#include "support/StartTheDrive.h"
#include "support/SuiteContext.h"

namespace game {
namespace {

using engine::GameObject;

constexpr float kPi = 3.14159265f;

/// The whole job as a player does it, in the real game scene: the truck is driven by the route
/// follower (its pedals and steering), the trigger volumes of the world do the rest, and every
/// decision is a press of the button on screen.
class WholeJob : public testing_support::MainSceneTest {
protected:
    void TearDown() override
    {
        driver = nullptr;
        MainSceneTest::TearDown();
    }

    engine::TruckController* Truck() const
    {
        GameObject* truck = init ? init->truck.get() : nullptr;
        return truck ? truck->Get<engine::TruckController>() : nullptr;
    }
    /// A place in `city`'s yard: x to the right of the main street, z along it toward the gate.
    glm::vec3 Yard(const std::string& city, float x, float z) const
    {
        GameObject* yard = Find("Areas/SpawnPoints/" + city);
        return yard ? yard->transform().TransformPoint({ x, 0.0f, z }) : glm::vec3(0.0f);
    }
    glm::vec3 YardDirection(const std::string& city, float x, float z) const
    {
        GameObject* yard = Find("Areas/SpawnPoints/" + city);
        return yard ? yard->transform().TransformDirection({ x, 0.0f, z }) : glm::vec3(0.0f, 0.0f, 1.0f);
    }
    /// Points of a bend around (cx, cz) of `radius`, from angle `from` to `to` (radians, 0 along
    /// +x, turning toward +z), in the yard's frame.
    static void Arc(std::vector<glm::vec2>& into, float cx, float cz, float radius, float from, float to)
    {
        const int pieces = std::max(2, static_cast<int>(std::fabs(to - from) * radius / 2.0f));
        for (int i = 0; i <= pieces; ++i) {
            const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(pieces);
            into.push_back({ cx + radius * std::cos(a), cz + radius * std::sin(a) });
        }
    }
    std::vector<glm::vec3> InYard(const std::string& city, const std::vector<glm::vec2>& plan) const
    {
        std::vector<glm::vec3> points { Truck()->transform().position() };
        for (const glm::vec2& p : plan)
            points.push_back(Yard(city, p.x, p.y));
        return points;
    }

    /// `at` in the yard frame of the city the truck is in (Vancouver's between cities).
    glm::vec3 InCity(const glm::vec3& at) const
    {
        std::string city = Prefs::CurrentCity;
        GameObject* yard = Find("Areas/SpawnPoints/" + (city.empty() ? std::string("Vancouver") : city));
        return yard ? yard->transform().InverseTransformPoint(at) : at;
    }
    /// The drive is the route's alone: traffic would need a driver who watches the road.
    void NoTraffic()
    {
        GameObject* traffic = init->truck->Find("TrafficSpawner");
        if (!traffic) return;
        if (auto* spawner = traffic->Get<engine::TrafficSpawner>())
            for (engine::TrafficCar* car : spawner->Vehicles())
                car->gameObject().SetActive(false);
        traffic->SetActive(false);
    }

    checks::RouteFollower& Driver()
    {
        if (!driver) {
            GameObject* object = scene->CreateObject("Driver");
            driver = object->Add<checks::RouteFollower>();
            driver->truck = Truck();
        }
        driver->gameObject().SetActive(true);
        return *driver;
    }
    /// Lets go of the truck: the follower gives the pedals back.
    void Release()
    {
        if (driver) driver->gameObject().SetActive(false);
    }
    /// The follower lets go and the brake is held until the truck stands.
    void Stop()
    {
        Release();
        engine::TruckController& truck = *Truck();
        truck.AIController = true;
        truck.throttleInput = 0.0f;
        truck.steerInput = 0.0f;
        truck.brakeInput = 1.0f;
        RunUntil([&] { return truck.speed < 0.3f; }, 10.0f);
    }

    /// Drives along `points` at yard pace until the follower stops at their end (or `until`
    /// holds); game seconds taken, or limit + 1.
    float DriveAlong(std::vector<glm::vec3> points, float kmh, float limit, std::function<bool()> until = {})
    {
        checks::RouteFollower& follower = Driver();
        follower.cruiseKmh = kmh;
        follower.laneOffset = 0.0f;
        follower.lookAheadMin = 5.0f;
        follower.FollowPath(std::move(points));
        const bool trace = std::getenv("WHOLEJOB_TRACE") != nullptr;
        int frame = 0;
        return RunUntil(
            [&] {
                engine::TruckController& t = *Truck();
                if (trace && frame++ % 50 == 0)
                    std::printf(
                        "drive: %6.1f of %6.1f m, off %4.1f, %4.1f km/h (aim %4.1f) thr %.2f brk %.2f steer %+.2f "
                        "gear %d dir %d scale %.2f at %.1f %.1f\n",
                        follower.Travelled(), follower.PathLength(), follower.OffPath(), t.speed, follower.TargetKmh(),
                        t.throttleInput, t.brakeInput, t.steerInput, t.currentGear, t.direction, engine::Time::Scale(),
                        InCity(t.transform().position()).x, InCity(t.transform().position()).z);
                return (until && until()) || (follower.Arrived() && t.speed < 0.5f);
            },
            limit);
    }

    static constexpr float kShiftLimit = 5.0f; ///< s a standing truck may take to shift into reverse
    /// Brakes, takes the pedals from the keys and shifts into reverse; the seconds it took,
    /// more than kShiftLimit when the gearbox never got there.
    float IntoReverse(engine::TruckController& truck)
    {
        truck.AIController = true;
        truck.throttleInput = 0.0f;
        truck.brakeInput = 1.0f;
        truck.ChangingGear(-1);
        float elapsed = 0.0f;
        while ((truck.direction > 0 || truck.changingGear) && elapsed <= kShiftLimit) {
            Frame();
            elapsed += kStep;
        }
        return elapsed;
    }

    /// Backs the truck up so that `reference` (a point of the rig) runs along the line through
    /// `target` in the direction -`axis`, at a walking pace, until `done` holds. A driver's short
    /// reverse: steering by the point a few metres further back on the line. Game seconds, or
    /// limit + 1.
    float Reverse(const std::function<glm::vec3()>& reference, glm::vec3 target, glm::vec3 axis,
        const std::function<bool()>& done, float limit, const std::function<float(float)>& steerFor = {})
    {
        Release();
        engine::TruckController& truck = *Truck();
        float elapsed = IntoReverse(truck);
        if (elapsed > kShiftLimit) return limit + 1.0f;
        axis.y = 0.0f;
        axis = glm::normalize(axis);
        while (!done()) {
            if (elapsed > limit) return limit + 1.0f;
            const engine::Transform& body = truck.transform();
            const glm::vec3 at = reference();
            const float still = glm::dot(at - target, axis);
            const glm::vec3 aim = target + axis * std::max(still - 5.0f, -2.0f);
            glm::vec3 local = body.InverseTransformDirection(aim - at);
            // Backing up, the wheels turned right swing the rear to the right.
            const float alpha = std::atan2(local.x, -local.z);
            float steer = std::clamp(alpha * 2.5f, -1.0f, 1.0f);
            if (steerFor) steer = steerFor(steer);
            truck.steerInput = steer;
            if (std::getenv("WHOLEJOB_TRACE") && static_cast<int>(elapsed / kStep) % 25 == 0) {
                const glm::vec3 d = at - target;
                std::printf("back %5.1f s: %5.2f m to go, side %+.2f up %+.2f, steer %+.2f %4.1f km/h\n", elapsed,
                    still, glm::dot(d, glm::normalize(glm::cross(glm::vec3(0, 1, 0), axis))), d.y, steer, truck.speed);
            }
            const float kmh = std::clamp(still * 1.5f, 2.0f, 5.0f);
            truck.throttleInput = truck.speed < kmh ? 0.35f : 0.0f;
            truck.brakeInput = truck.speed > kmh + 1.5f ? 0.3f : 0.0f;
            Frame();
            elapsed += kStep;
        }
        truck.throttleInput = 0.0f;
        truck.brakeInput = 1.0f;
        truck.steerInput = 0.0f;
        Run(1.0f);
        truck.ChangingGear(0);
        Run(1.0f);
        return elapsed;
    }

    static GameObject* Named(GameObject& root, const std::string& name)
    {
        if (root.Name() == name) return &root;
        for (engine::Transform* child : root.transform().Children())
            if (GameObject* found = Named(child->gameObject(), name)) return found;
        return nullptr;
    }
    void Press(const std::string& path)
    {
        GameObject* object = Find(path);
        auto* button = object ? object->Get<engine::Button>() : nullptr;
        ASSERT_NE(button, nullptr) << path << " is no button";
        ASSERT_TRUE(object->activeInHierarchy()) << path << " is not on screen";
        ASSERT_TRUE(button->interactable()) << path << " cannot be pressed";
        button->onClick.Invoke();
    }
    std::string TextAt(const std::string& path) const
    {
        GameObject* o = Find(path);
        engine::Text* t = o ? o->Get<engine::Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    JobList& Board() const { return *Find("UI/SettingsPanel/Navigation")->Get<JobList>(); }

    /// From the truck's place in `city`'s yard into the job board's point, then the board's
    /// prompt, the job to `to` picked in the list, taken and confirmed, and the menu closed.
    void TakeJobAtTheBoard(const std::string& city, const std::string& to, std::vector<glm::vec2> way)
    {
        const float seconds = DriveAlong(InYard(city, way), 12.0f, 90.0f, [&] { return Active("UI/ShowJobList"); });
        ASSERT_LE(seconds, 90.0f) << "the job board's point was never reached";
        ASSERT_TRUE(Active("UI/ShowJobList")) << "the prompt shows in the point";
        EXPECT_EQ(TextAt("UI/ShowJobList/Bg/Text"), "Job board: see the jobs of this city?");
        Stop();
        ASSERT_TRUE(Active("UI/ShowJobList")) << "the prompt stays while the truck stands in the point";
        Press("UI/ShowJobList/Bg/Yes");
        ASSERT_TRUE(Active("UI/SettingsPanel/Navigation/Jobs"));
        EXPECT_EQ(engine::Time::Scale(), 0.0f) << "the menu stops the game";
        Frame();
        const JobList::Job* job = nullptr;
        for (const JobList::Job& j : Board().jobs)
            if (j.To == to) job = &j;
        ASSERT_NE(job, nullptr) << city << " offers no job to " << to;
        taken = *job;
        const std::string rows = "UI/SettingsPanel/Navigation/Jobs/ScrollView/Viewport/Content/Job";
        Press(rows + std::to_string(job->JobID));
        EXPECT_TRUE(Active(rows + std::to_string(job->JobID) + "/Highlight"));
        Press("UI/SettingsPanel/Navigation/Jobs/GetJob/Button");
        Press("UI/SettingsPanel/Navigation/Jobs/Warn/Sure/Yes");
        ASSERT_EQ(static_cast<int32_t>(Prefs::Job::JobID), taken.JobID);
        Press("UI/SettingsPanel/Header/Close");
        Run(2.0f);
        EXPECT_EQ(engine::Time::Scale(), 1.0f);
    }

    /// From wherever the truck stands to the front of the waiting trailer, backed up under it
    /// and coupled with the coupling button.
    void Couple(const std::string& city, glm::vec2 backTo, std::vector<glm::vec2> way)
    {
        GameObject* trailer = scene->FindWithTag("Trailer");
        ASSERT_NE(trailer, nullptr) << "no trailer waits";
        // Backed straight out of the job board's corner by the gate.
        engine::Transform& body = Truck()->transform();
        const glm::vec3 out = Yard(city, backTo.x, backTo.y);
        ASSERT_LE(Reverse([&] { return body.position(); }, out, body.forward(),
                      [&] { return glm::dot(body.position() - out, body.forward()) < 0.0f; }, 30.0f),
            30.0f);
        ASSERT_LE(DriveAlong(InYard(city, way), 12.0f, 120.0f), 120.0f)
            << "the truck never got in front of the trailer";
        GameObject* point = Named(*init->truck.get(), "ConnectCollider");
        GameObject* kingpin = Named(*trailer, "ConnectPoint");
        ASSERT_NE(point, nullptr);
        ASSERT_NE(kingpin, nullptr);
        const float seconds = Reverse([&] { return point->transform().position(); }, kingpin->transform().position(),
            trailer->transform().forward(), [&] { return Active("UI/Controls/ConnectTrailer"); }, 60.0f);
        ASSERT_LE(seconds, 60.0f) << "the coupling button never showed; the truck's point is "
                                  << glm::distance(point->transform().position(), kingpin->transform().position())
                                  << " m from the trailer's";
        Press("UI/Controls/ConnectTrailer");
        Frame();
        ASSERT_TRUE(Prefs::IsTrailerContacted);
        ASSERT_NE(init->route._navPath.get(), nullptr);
        EXPECT_TRUE(init->route._navPath->gameObject().activeInHierarchy()) << "coupling shows the route";
    }

    /// The route to the destination, to its end by the destination's yard gate.
    float DriveTheRoute()
    {
        checks::RouteFollower& follower = Driver();
        follower.cruiseKmh = 50.0f;
        follower.laneOffset = 1.75f;
        follower.lookAheadMin = 8.0f;
        EXPECT_TRUE(follower.Follow(*init->route._navPath, Truck()->transform().position()));
        const float limit = follower.PathLength() / 4.0f + 60.0f;
        const bool trace = std::getenv("WHOLEJOB_TRACE") != nullptr;
        int frame = 0;
        return RunUntil(
            [&] {
                engine::TruckController& t = *Truck();
                if (trace && frame++ % 250 == 0) {
                    const glm::vec3 at = t.transform().position();
                    const glm::vec3 v = Find("Areas/SpawnPoints/Vancouver")->transform().InverseTransformPoint(at);
                    std::printf(
                        "route: %7.1f of %7.1f m, off %4.1f, %4.1f km/h (aim %4.1f) thr %.2f brk %.2f steer %+.2f "
                        "gear %d dir %d  at Vancouver %.1f %.1f\n",
                        follower.Travelled(), follower.PathLength(), follower.OffPath(), t.speed, follower.TargetKmh(),
                        t.throttleInput, t.brakeInput, t.steerInput, t.currentGear, t.direction, v.x, v.z);
                }
                return follower.Arrived() && t.speed < 0.5f;
            },
            limit);
    }

    /// Backs the rig up so that the trailer's axles run along the line through `target` in the
    /// direction -`axis` until `done` holds: the trailer is steered toward a point a few metres
    /// behind it on the line by the angle at the coupling, and the truck's wheels hold that
    /// angle (a trailer backed up folds by itself unless the truck keeps catching it). Game
    /// seconds, or limit + 1.
    float ReverseTrailer(
        GameObject& trailer, glm::vec3 target, glm::vec3 axis, const std::function<bool()>& done, float limit)
    {
        Release();
        engine::TruckController& truck = *Truck();
        float elapsed = IntoReverse(truck);
        if (elapsed > kShiftLimit) return limit + 1.0f;
        axis.y = 0.0f;
        axis = glm::normalize(axis);
        const float trailerLength = 9.8f; // coupling to the trailer's middle axle
        const float wheelbase = std::max(1.0f, truck.Wheelbase());
        const bool trace = std::getenv("WHOLEJOB_TRACE") != nullptr;
        while (!done()) {
            if (elapsed > limit) return limit + 1.0f;
            const engine::Transform& t = trailer.transform();
            const glm::vec3 axles = t.TransformPoint({ 0.0f, 0.0f, -4.3f });
            // The spot counts the trailer's middle; the axles are steered along the line.
            const float still = glm::dot(t.position() - target, axis);
            const glm::vec3 aim = target + axis * (glm::dot(axles - target, axis) - 8.0f);
            const glm::vec3 local = t.InverseTransformDirection(aim - axles);
            const float toAim = std::atan2(local.x, -local.z);
            const float wanted = std::clamp(1.5f * toAim, -0.5f, 0.5f); // radians at the coupling
            const glm::vec3 truckAhead = t.InverseTransformDirection(truck.transform().forward());
            const float folded = std::atan2(truckAhead.x, truckAhead.z);
            const float wheels = std::atan(wheelbase * (std::sin(folded) / trailerLength + 0.8f * (folded - wanted)));
            const float lock = std::max(truck.SteerLockAt(truck.speed, 35.0f), 0.5f);
            truck.steerInput = std::clamp(glm::degrees(wheels) / lock, -1.0f, 1.0f);
            const float kmh = std::clamp(std::fabs(still) * 1.0f, 2.5f, 5.0f);
            truck.throttleInput = truck.speed < kmh ? 0.4f : 0.0f;
            truck.brakeInput = truck.speed > kmh + 1.5f ? 0.3f : 0.0f;
            if (trace && static_cast<int>(elapsed / kStep) % 50 == 0)
                std::printf(
                    "reverse %5.1f s: %5.1f m to go, off %+.2f m, fold %+.1f (want %+.1f) steer %+.2f %4.1f km/h\n",
                    elapsed, still, local.x, glm::degrees(folded), glm::degrees(wanted), truck.steerInput, truck.speed);
            Frame();
            elapsed += kStep;
        }
        truck.throttleInput = 0.0f;
        truck.brakeInput = 1.0f;
        truck.steerInput = 0.0f;
        return elapsed;
    }

    /// The saved figures a pay-out moves.
    struct Figures {
        float money, earnt, spent;
        int32_t level, xp, jobs, km;
        static Figures Now()
        {
            return { Prefs::Money, Prefs::MoneyEarnt, Prefs::MoneySpent, Prefs::Level, Prefs::Xp, Prefs::CompetedJobs,
                Prefs::DistanceDriven };
        }
    };
    /// The job-done panel against the economy's own figures for `reward` delivered in `condition`.
    void ExpectPaid(const Figures& before, float reward, float condition, bool isAutoPark, int32_t km)
    {
        const JobPayout pay = JobPayout::For(reward, condition, isAutoPark);
        const DriverLevel level = DriverLevel::AfterGaining(before.level, before.xp, pay.WholeXp());
        EXPECT_FLOAT_EQ(Prefs::Money, before.money + pay.Money());
        EXPECT_FLOAT_EQ(Prefs::MoneyEarnt, before.earnt + pay.Money());
        EXPECT_FLOAT_EQ(Prefs::MoneySpent, before.spent) << "a pay-out is no purchase";
        EXPECT_EQ(static_cast<int32_t>(Prefs::Level), level.level);
        EXPECT_EQ(static_cast<int32_t>(Prefs::Xp), level.xp);
        EXPECT_EQ(static_cast<int32_t>(Prefs::CompetedJobs), before.jobs + 1);
        const int32_t driven = Prefs::DistanceDriven - before.km;
        EXPECT_GE(driven, km - 10);
        EXPECT_LE(driven, km + 9);
        EXPECT_EQ(TextAt("UI/JobDone/Panel/Top/Dist/Text"), std::to_string(driven) + " KM");
        EXPECT_EQ(TextAt("UI/JobDone/Panel/Content/Reward"), RvTools::MoneyStr(reward));
        EXPECT_EQ(
            TextAt("UI/JobDone/Panel/Content/Park"), isAutoPark ? "-" : RvTools::MoneyStr(JobPayout::kParkingBonus));
        EXPECT_EQ(TextAt("UI/JobDone/Panel/Content/Total"), RvTools::MoneyStr(pay.Money()));
        EXPECT_EQ(TextAt("UI/JobDone/Panel/Content/TotalXP"), RvTools::NumberStr(pay.Xp()) + " XP");
        EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 0);
        EXPECT_FALSE(Prefs::IsTrailerContacted);
    }
    /// The panel's Continue once time has slowed under it: the trailer goes, time comes back.
    void Continue()
    {
        RunUntil([] { return engine::Time::Scale() < 0.5f; }, 2.0f);
        Press("UI/JobDone/Panel/Continue");
        Run(0.5f);
        EXPECT_FALSE(Active("UI/JobDone"));
        EXPECT_EQ(scene->FindWithTag("Trailer"), nullptr) << "the delivered trailer stays behind";
        EXPECT_EQ(engine::Time::Scale(), 1.0f);
    }

    checks::RouteFollower* driver = nullptr;
    JobList::Job taken;
};

TEST_F(WholeJob, VancouverToCalgaryByTheBoardTheTrailerTheRouteAndTheParkSpot)
{
    const auto wallStart = std::chrono::steady_clock::now();
    Prefs::Money = 1000.0f;
    Prefs::Level = 1;
    Prefs::Xp = 0;
    ASSERT_TRUE(LoadScene());
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    ASSERT_NE(Truck(), nullptr);
    NoTraffic();
    float seconds = 0.0f;

    // From the truck spawn left across the yard and up into the job board's point by the gate.
    std::vector<glm::vec2> toBoard;
    Arc(toBoard, -5.0f, -6.0f, 8.0f, 0.0f, kPi / 2.0f);
    Arc(toBoard, -5.0f, 10.0f, 8.0f, -kPi / 2.0f, -kPi);
    toBoard.push_back({ -13.0f, 24.0f });
    TakeJobAtTheBoard("Vancouver", "Calgary", toBoard);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(taken.From, "Vancouver");
    EXPECT_GE(taken.Reward, JobOffer::Reward(taken.Km, taken.RequiredLevel, JobOffer::kMinRate) - 0.01f);
    EXPECT_LE(taken.Reward, JobOffer::Reward(taken.Km, taken.RequiredLevel, JobOffer::kMaxRate) + 0.01f);
    EXPECT_NE(scene->FindWithTag("Trailer"), nullptr) << "the trailer waits in the yard";

    // Backed out of the corner, then round in front of the trailer, facing the way it does.
    std::vector<glm::vec2> round;
    Arc(round, -5.0f, 2.0f, 8.0f, kPi, kPi / 2.0f);
    round.push_back({ 4.0f, 10.0f });
    Arc(round, 4.0f, 18.0f, 8.0f, -kPi / 2.0f, 0.0f);
    round.push_back({ 12.0f, 24.0f });
    Couple("Vancouver", { -13.0f, 0.0f }, round);
    ASSERT_FALSE(HasFatalFailure());

    seconds = DriveTheRoute();
    const float routeSeconds = seconds;
    ASSERT_LE(seconds, driver->PathLength() / 4.0f + 60.0f) << "stuck " << driver->Travelled() << " m along";
    EXPECT_EQ(std::string(Prefs::CurrentCity), "Calgary") << "the city zone took the truck in";

    // Through the yard, round and up the far side, then backed into the park spot with the
    // trailer's nose to the gate.
    std::vector<glm::vec2> yard { { 4.0f, 20.0f }, { 6.0f, 8.0f } };
    Arc(yard, -6.0f, 0.0f, 12.0f, 0.0f, -kPi);
    yard.push_back({ -18.0f, 24.0f });
    GameObject* trailer = scene->FindWithTag("Trailer");
    ASSERT_NE(trailer, nullptr);
    bool offered = false;
    ASSERT_LE(DriveAlong(InYard("Calgary", yard), 10.0f, 150.0f,
                  [&] {
                      offered = offered || Active("UI/Autopark/Bg/Button");
                      return false;
                  }),
        150.0f)
        << "lost in Calgary's yard";
    EXPECT_TRUE(offered) << "driving through the delivery area offers the park button";
    EXPECT_FALSE(Active("UI/Autopark")) << "and leaving it takes the offer back";
    GameObject* spot = Find("Areas/DeliverAreas/Calgary/ParkSpot(Clone)");
    ASSERT_NE(spot, nullptr) << "the park spot waits in the delivery area";
    const Figures before = Figures::Now();
    const float reward = Prefs::Job::Reward;
    const int32_t km = Prefs::Job::Km;
    float condition = Prefs::TrailerDamage;
    bool barShown = false;
    float barMost = 0.0f;
    auto* bar = Find("UI/Autopark/Bg/Slider")->Get<engine::Slider>();
    const float reversing = ReverseTrailer(
        *trailer, spot->transform().position(), YardDirection("Calgary", 0, 1),
        [&] {
            if (Prefs::Job::JobID == 0) return true;
            condition = Prefs::TrailerDamage;
            if (Active("UI/Autopark/Bg/Slider")) {
                barShown = true;
                barMost = std::max(barMost, bar->value());
            }
            return false;
        },
        90.0f);
    ASSERT_LE(reversing, 90.0f) << "the trailer never stood in the spot";
    EXPECT_TRUE(barShown) << "the fill bar shows while the trailer backs in";
    EXPECT_GT(barMost, 0.5f);
    EXPECT_TRUE(Active("UI/JobDone"));
    ExpectPaid(before, reward, condition, false, km);
    Continue();
    const Figures after = Figures::Now();

    // A restart keeps it all.
    const glm::vec3 parked = Truck()->transform().position();
    Run(0.5f);
    Quit();
    driver = nullptr;
    ASSERT_TRUE(LoadScene());
    EXPECT_FLOAT_EQ(Prefs::Money, after.money);
    EXPECT_FLOAT_EQ(Prefs::MoneyEarnt, after.earnt);
    EXPECT_EQ(static_cast<int32_t>(Prefs::Level), after.level);
    EXPECT_EQ(static_cast<int32_t>(Prefs::Xp), after.xp);
    EXPECT_EQ(static_cast<int32_t>(Prefs::CompetedJobs), after.jobs);
    EXPECT_EQ(static_cast<int32_t>(Prefs::DistanceDriven), after.km);
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 0);
    EXPECT_FALSE(Prefs::IsTrailerContacted);
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    EXPECT_EQ(scene->FindWithTag("Trailer"), nullptr) << "no trailer comes back without a job";
    EXPECT_LT(glm::distance(Truck()->transform().position(), parked), 3.0f) << "the truck starts where it was left";

    // A second job, taken from the board through the menu and cancelled: a fifth of its
    // reward, and no purchase.
    Press("UI/Pause");
    Press("UI/SettingsPanel/Navigation/Panel/NoJob/Button");
    ASSERT_FALSE(Board().jobs.empty()) << "Calgary's board is empty";
    const std::string rows = "UI/SettingsPanel/Navigation/Jobs/ScrollView/Viewport/Content/Job";
    Press(rows + "1");
    Press("UI/SettingsPanel/Navigation/Jobs/GetJob/Button");
    Press("UI/SettingsPanel/Navigation/Jobs/Warn/Sure/Yes");
    ASSERT_NE(static_cast<int32_t>(Prefs::Job::JobID), 0);
    const float second = Prefs::Job::Reward;
    EXPECT_EQ(TextAt("UI/SettingsPanel/Navigation/Panel/CurrentJob/Warn/Sure/Text"),
        "Do you want to Cancel Job \r\nfor a penalty of " + RvTools::MoneyStr(second / 5.0f) + "?");
    Press("UI/SettingsPanel/Navigation/Panel/CurrentJob/CancelButton");
    Press("UI/SettingsPanel/Navigation/Panel/CurrentJob/Warn/Sure/Yes");
    Frame();
    EXPECT_EQ(static_cast<int32_t>(Prefs::Job::JobID), 0);
    EXPECT_FLOAT_EQ(Prefs::Money, after.money - second / 5.0f);
    EXPECT_FLOAT_EQ(Prefs::MoneySpent, after.spent) << "a penalty is no purchase";
    EXPECT_FLOAT_EQ(Prefs::MoneyEarnt, after.earnt);
    EXPECT_EQ(scene->FindWithTag("Trailer"), nullptr);
    Press("UI/SettingsPanel/Header/Close");
    Run(1.0f);

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf(
        "whole job: route %.0f game s, reversing %.0f game s, %.0f s of wall time\n", routeSeconds, reversing, wall);
    RecordProperty("RouteGameSeconds", std::to_string(routeSeconds));
    RecordProperty("WallSeconds", std::to_string(wall));
}

TEST_F(WholeJob, ARigRestoredOnCalgarysMainStreetDeliversByTheParkButton)
{
    // Where the route ends: on Calgary's main street, heading in to the yard.
    ASSERT_TRUE(LoadScene());
    GameObject* yard = Find("Areas/SpawnPoints/Calgary");
    ASSERT_NE(yard, nullptr);
    const glm::vec3 street = yard->transform().TransformPoint({ 1.75f, 0.5f, 55.0f });
    const glm::quat inward = yard->transform().rotation() * glm::angleAxis(kPi, glm::vec3(0.0f, 1.0f, 0.0f));
    Unload();
    TakeJob(true);
    Prefs::Job::To = std::string("Calgary");
    Prefs::CurrentCity = std::string("");
    Prefs::LastPosition = street;
    Prefs::LastRotation = inward;
    Prefs::LastTrailerRotation = inward;
    Prefs::Money = 50.0f;
    Prefs::Level = 3;
    Prefs::Xp = 1100;
    Prefs::TrailerDamage = 0.9f;
    ASSERT_TRUE(LoadScene());
    ASSERT_TRUE(testing_support::StartTheDrive(*scene));
    NoTraffic();
    ASSERT_NE(scene->FindWithTag("Trailer"), nullptr) << "the coupled trailer comes back";
    ASSERT_TRUE(Prefs::IsTrailerContacted);

    const float seconds = DriveAlong(
        InYard("Calgary", { { 1.0f, 40.0f }, { 0.0f, 22.0f }, { -8.0f, 6.0f }, { -18.0f, -6.0f }, { -18.0f, -16.0f } }),
        10.0f, 90.0f, [&] { return Active("UI/Autopark/Bg/Button"); });
    ASSERT_LE(seconds, 90.0f) << "the delivery area never offered the park button";
    Stop();
    ASSERT_TRUE(Active("UI/Autopark/Bg/Button")) << "the truck stands in the delivery area";
    EXPECT_EQ(std::string(Prefs::CurrentCity), "Calgary");
    const Figures before = Figures::Now();
    const float condition = Prefs::TrailerDamage;
    Press("UI/Autopark/Bg/Button");
    EXPECT_TRUE(Active("UI/JobDone"));
    ExpectPaid(before, 1234.0f, condition, true, 420);
    EXPECT_TRUE(Active("Map/Cities/Calgary/CalgaryRepair/Jobs")) << "the city's job board is open again";
    Continue();
}

} // namespace
} // namespace game
