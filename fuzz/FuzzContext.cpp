#include "FuzzContext.h"

#include <filesystem>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleSettings.h"

namespace fuzzing {

FuzzContext::FuzzContext()
    : context(std::make_unique<engine::Context>())
{
    context->MakeCurrent();
    ResetProcessSettings();
    engine::Time::Reset();
}

FuzzContext::~FuzzContext()
{
    // Scenes go while their context is current: their components reach it as they are destroyed.
    engine::SceneManager::UnloadAll();
    engine::Templates::Clear();
    context.reset();
    engine::Context::SetCurrent(nullptr);
    ResetProcessSettings();
}

void FuzzContext::QuietLog() { engine::Log::SetStderrLevel(engine::LogLevel::Error); }

void FuzzContext::ResetProcessSettings()
{
    // The game's layer names, as the application reads them at start; documents name layers.
    engine::Layers::Reset();
    (void)engine::Layers::LoadConfig(std::filesystem::path(LONGHAUL_ASSET_DIR) / "config/layers.json");
    engine::VehicleSettings::Reset();
    engine::Physics::gravity = glm::vec3(0.0f, -9.81f, 0.0f);
    engine::Physics::ResetLayerCollisions();
    engine::PhysicsWorld::Instance().SetSettings(engine::PhysicsSettings {});
}

} // namespace fuzzing
