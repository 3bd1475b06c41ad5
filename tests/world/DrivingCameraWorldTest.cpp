#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks/world/WorldDrive.h"
#include "data/Custom.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/TruckController.h"
#include "world/CameraMouseOrbit.h"
#include "world/VehicleCameraController.h"

#include "support/DrivingFrame.h"
#include "support/ProgramRun.h"
#include "support/SuiteContext.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Math;

/// The chase view in the real world: every yard and the road out of it, with and without a
/// trailer. The world is built once for the suite (the WorldDrive scene, traffic off).
class DrivingCameraWorld : public ::testing::TestWithParam<bool> {
protected:
    static constexpr float kStep = 0.02f;
    /// Metres driven out of each yard; less under the sanitizers, which run everything slower.
    static constexpr float kDrive = testing_support::kSanitized ? 250.0f : 1000.0f;
    static constexpr float kSpeed = 20.0f; ///< m/s along the lanes

    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(engine::Paths::Asset("templates/World.json"))) return;
        suite.Open();
        (void)engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json"));
        auto loaded = engine::SceneManager::LoadNow("WorldDrive");
        ASSERT_TRUE(loaded) << loaded.error();
        scene = *loaded;
    }
    static void TearDownTestSuite()
    {
        scene = nullptr;
        suite.Close();
    }
    void SetUp() override
    {
        if (!scene) GTEST_SKIP() << "the world is not made yet";
        suite.Enter();
        drive = scene->FindOfType<checks::WorldDrive>();
        driving = scene->FindOfType<VehicleCameraController>();
        ASSERT_NE(drive, nullptr);
        ASSERT_NE(driving, nullptr);
        orbit = driving->mouseOrbit.get();
        ASSERT_NE(orbit, nullptr);
        driving->mode = 1;
        Frame();
    }

    void Frame() { testing_support::DrivingFrame(*scene, kStep); }

    /// Places the rig at the city's truck spawn, or (with `at`) where the spawn point is moved
    /// for a moment; the traffic stays off.
    GameObject* Place(const std::string& city, const std::string& trailer, const glm::vec3* at = nullptr,
        const glm::quat* turned = nullptr)
    {
        drive->city = city;
        drive->trailer = trailer;
        GameObject* spawn = scene->Find("Areas/SpawnPoints/" + city + "/TruckSpawn");
        glm::vec3 was = spawn ? spawn->transform().position() : glm::vec3(0.0f);
        glm::quat wasTurned = spawn ? spawn->transform().rotation() : glm::quat(1, 0, 0, 0);
        if (spawn && at) spawn->transform().SetPositionAndRotation(*at, *turned);
        GameObject* truck = drive->Place();
        if (spawn && at) spawn->transform().SetPositionAndRotation(was, wasTurned);
        if (truck)
            if (GameObject* traffic = truck->Find("TrafficSpawner"))
                if (auto* spawner = traffic->Get<engine::TrafficSpawner>()) spawner->SetEnabled(false);
        return truck;
    }

    bool OnRig(const engine::Collider& collider) const
    {
        const engine::Transform& hit = collider.transform();
        GameObject* truck = drive->Truck();
        GameObject* trailer = drive->Trailer();
        return (truck && hit.IsChildOf(truck->transform())) || (trailer && hit.IsChildOf(trailer->transform()));
    }

    /// The two promises of the chase view, looked at now; a failure says where.
    void Check(const std::string& where)
    {
        ++checks;
        glm::vec3 eye = driving->transform().position();
        auto inside
            = engine::Physics::OverlapSphere(eye, 0.1f, CameraMouseOrbit::WorldLayers(), engine::TriggerQuery::Ignore);
        if (!inside.empty() && failures < 10) {
            ++failures;
            ADD_FAILURE() << where << ": the camera at " << eye.x << ", " << eye.y << ", " << eye.z << " is inside "
                          << inside.front()->gameObject().Path();
        }
        GameObject* head = drive->Truck()->Find("Chassis/Head");
        glm::vec3 cab = head->transform().position() + glm::vec3(0.0f, 1.6f, 0.0f);
        uint32_t mask = CameraMouseOrbit::WorldLayers() | engine::Layers::Mask({ "Vdx", "Trailer" });
        auto hit = engine::Physics::Raycast(
            eye, cab - eye, glm::distance(cab, eye) + 2.0f, mask, engine::TriggerQuery::Ignore);
        bool seen = hit && OnRig(*hit->collider);
        if (!seen && failures < 10) {
            ++failures;
            ADD_FAILURE() << where << ": from " << eye.x << ", " << eye.y << ", " << eye.z << " the cab is hidden by "
                          << (hit ? hit->collider->gameObject().Path() : std::string("nothing"));
        }
    }

    /// The lane nearest to `point`, and how far along it that is.
    static engine::TrafficLane* NearestLane(const glm::vec3& point, float& along)
    {
        engine::TrafficLane* best = nullptr;
        float bestGap = 1e9f;
        for (engine::TrafficLane* lane : engine::TrafficLane::Active()) {
            float gap = lane->Path().DistanceFrom(point);
            if (gap < bestGap) {
                bestGap = gap;
                best = lane;
                along = lane->Path().NearestDistance(point);
            }
        }
        return best;
    }

    static inline testing_support::SuiteContext suite;
    static inline engine::Scene* scene = nullptr;
    checks::WorldDrive* drive = nullptr;
    VehicleCameraController* driving = nullptr;
    CameraMouseOrbit* orbit = nullptr;
    int checks = 0;
    int failures = 0;
};

TEST_P(DrivingCameraWorld, KeepsAClearLineToTheRigInEveryYardAndOnTheRoadOut)
{
    const bool withTrailer = GetParam();
    const std::string trailer = withTrailer ? std::string(Custom::kStartingTrailer) : std::string();
    auto started = std::chrono::steady_clock::now();
    for (Custom::Cities each : Custom::kAllCities) {
        std::string city(Custom::CityName(each));
        ASSERT_NE(Place(city, trailer), nullptr) << city;
        if (withTrailer) {
            ASSERT_NE(drive->Trailer(), nullptr) << city;
        }
        // Around the yard: the player orbits all the way round, near and far.
        for (float distance : { 10.0f, 30.0f }) {
            orbit->distance = distance;
            for (int step = 0; step < 12; ++step) {
                orbit->m_orbitX = step * 30.0f;
                for (int i = 0; i < 12; ++i)
                    Frame();
                Check(city + " yard, " + std::to_string(static_cast<int>(distance)) + " m, " + std::to_string(step * 30)
                    + "°");
            }
        }
        orbit->m_orbitX = 0.0f;
        orbit->distance = 10.0f;

        // Out along the road nearest the yard, as fast as a truck drives there.
        float along = 0.0f;
        GameObject* spawn = scene->Find("Areas/SpawnPoints/" + city + "/TruckSpawn");
        ASSERT_NE(spawn, nullptr);
        engine::TrafficLane* lane = NearestLane(spawn->transform().position(), along);
        ASSERT_NE(lane, nullptr) << city;
        glm::vec3 start = lane->Path().PositionAt(along) + glm::vec3(0.0f, 0.05f, 0.0f);
        glm::quat heading = Math::LookRotation(lane->Path().TangentAt(along));
        GameObject* truck = Place(city, trailer, &start, &heading);
        ASSERT_NE(truck, nullptr);
        engine::Rigidbody* body = truck->Get<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        body->SetKinematic(true);
        // The sprung cab rides along on its own body: kinematic too, or a kinematic chassis
        // moved by hand throws it about on its joint (the test's doing, not the game's).
        if (GameObject* head = truck->Find("Chassis/Head"))
            if (auto* cabBody = head->Get<engine::Rigidbody>()) cabBody->SetKinematic(true);
        for (int i = 0; i < 10; ++i)
            Frame();
        float driven = 0.0f;
        int frame = 0;
        glm::vec3 at = start;
        glm::quat facing = heading;
        while (driven < kDrive && lane) {
            along += kSpeed * kStep;
            if (along > lane->Length()) {
                along -= lane->Length();
                auto next = lane->NextLanes();
                lane = next.empty() ? nullptr : next.front();
                if (!lane) break;
            }
            // Lanes meet only roughly at junctions: the rig never jumps, and turns as a truck can.
            glm::vec3 wanted = lane->Path().PositionAt(along) + glm::vec3(0.0f, 0.05f, 0.0f);
            glm::vec3 to = Math::MoveTowards(at, wanted, kSpeed * kStep * 1.5f);
            glm::vec3 moved = to - at;
            moved.y = 0.0f;
            if (glm::length(moved) > 0.01f)
                facing = Math::RotateTowards(facing, Math::LookRotation(moved), 120.0f * kStep);
            driven += glm::distance(to, at);
            at = to;
            body->MovePosition(at);
            body->MoveRotation(facing);
            Frame();
            if (++frame % 10 == 0) Check(city + " road, " + std::to_string(static_cast<int>(driven)) + " m");
            if (frame > static_cast<int>(kDrive / (kSpeed * kStep)) * 3) break; // stuck short of a lane
        }
        EXPECT_GT(driven, kDrive * 0.5f) << city << ": the road out ran out";
    }
    EXPECT_EQ(failures, 0) << "of " << checks << " looks";
    std::printf("[ camera ] %d looks in %.1f s\n", checks,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

INSTANTIATE_TEST_SUITE_P(DrivingCamera, DrivingCameraWorld, ::testing::Bool(),
    [](const auto& info) { return info.param ? std::string("WithTrailer") : std::string("TruckAlone"); });

} // namespace
} // namespace game
