#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "checks/world/RigPlacer.h"
#include "data/Custom.h"
#include "platform/core/Paths.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/VehicleCameraController.h"

#include "support/DrivingFrame.h"
#include "support/OffscreenWindow.h"
#include "support/ProgramRun.h"

namespace game {
namespace {

// The cab view of a truck standing alone in front of a magenta backdrop: every pixel that is not
// magenta is the cab's inside (the outside of the truck is on the "Vdx" layer, which the cab view
// leaves out), so the picture is its own mask of what the driver cannot see through.
const char* const kStage = R"([
    {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1500, "clearFlags": 1,
         "backgroundColor": [1, 0, 1, 1]},
        {"type": "CameraMouseOrbit"},
        {"type": "VehicleCameraController", "mode": 0}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1}]},
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]}
])";

class CabViewPicture : public testing_support::RenderTestScene {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override
    {
        if (testing_support::kSanitized) GTEST_SKIP() << testing_support::kNoGlUnderSanitizers;
        window = testing_support::OpenTestWindow(kWidth, kHeight);
        ASSERT_NE(window, nullptr);
        renderer = std::make_unique<engine::SceneRenderer>();
    }
    void TearDown() override
    {
        renderer.reset();
        scene = std::make_unique<engine::Scene>("Test"); // meshes go while the context lives
        window.reset();
    }

    static bool Backdrop(const uint8_t* p) { return p[0] > 240 && p[1] < 16 && p[2] > 240; }

    testing_support::DrivingState state;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::SceneRenderer> renderer;
};

TEST_F(CabViewPicture, EveryTruckLooksThroughTheWindscreenOverTheUpperPartWithTheCabBelow)
{
    engine::VehicleSettings::Get().controllerType = engine::ControllerType::Keyboard;
    for (std::string_view name : Custom::kTruckNames) {
        SCOPED_TRACE(std::string(name));
        if (!std::filesystem::exists(engine::Paths::Asset("templates/Truck/" + std::string(name) + ".json"))) continue;
        scene = std::make_unique<engine::Scene>("Test");
        Build(kStage);
        engine::GameObject* truck
            = checks::RigPlacer::Spawn(*scene, "Truck/" + std::string(name), { 0, 0.05f, 0 }, glm::quat(1, 0, 0, 0));
        ASSERT_NE(truck, nullptr);
        truck->Get<engine::Rigidbody>()->SetKinematic(true); // no sway: the same picture every run
        auto* driving = scene->Find("Main Camera")->Get<VehicleCameraController>();
        driving->SetCamera(&truck->transform());
        RunFrames(3, 0.02f);
        ASSERT_EQ(driving->RunningMode(), 0);
        renderer->RenderFrame(kWidth, kHeight);
        engine::Screenshot::Image picture = engine::Screenshot::Capture(kWidth, kHeight);
        if (const char* folder = std::getenv("LONGHAUL_PICTURE_DIR")) // for a person to look at
            (void)engine::Screenshot::WritePng(
                std::filesystem::path(folder) / ("Cab" + std::string(name) + ".png"), picture);

        const int upper = kHeight * 55 / 100;
        int clear = 0;
        int worstRow = kWidth;
        for (int y = 0; y < upper; ++y) {
            int row = 0;
            for (int x = 0; x < kWidth; ++x)
                row += Backdrop(&picture.rgba[(static_cast<size_t>(y) * kWidth + x) * 4]);
            clear += row;
            worstRow = std::min(worstRow, row);
        }
        // The A-pillars, the mirror on the left and the wipers may cross the view; no panel may.
        EXPECT_GT(clear, upper * kWidth * 88 / 100) << "the upper 55 % is mostly road and sky";
        EXPECT_GT(worstRow, kWidth * 70 / 100) << "no row of the upper 55 % is mostly cab";

        int cab = 0;
        for (int y = kHeight * 85 / 100; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                cab += !Backdrop(&picture.rgba[(static_cast<size_t>(y) * kWidth + x) * 4]);
        EXPECT_GT(cab, kWidth * (kHeight * 15 / 100) * 80 / 100) << "the dashboard and the wheel fill the bottom";
        scene = std::make_unique<engine::Scene>("Test");
    }
}

} // namespace
} // namespace game
