/*
 * Ties the physics world to the application's life: a factory registered during static
 * initialisation creates the subsystem, Start reads the optional configuration, FixedStep advances
 * the world and Render completes pending shapes. LoadConfig changes the world in two ways: gravity
 * and layer pairs apply as they are read, while the solver settings are gathered in a copy and
 * handed over at the end.
 */
#include "platform/physics/PhysicsSubsystem.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Layers.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

// After the window and input (which start at lower orders), before anything that draws.
constexpr int kOrder = 20;

// Runs as a side effect of initialising a constant. C++ leaves the order between source files
// open, so RegisterFactory must not depend on another file's globals being ready.
const bool registered = [] {
    AppSubsystem::RegisterFactory(kOrder,
        [](const AppOptions&) -> std::unique_ptr<AppSubsystem> { return std::make_unique<PhysicsSubsystem>(); });
    return true;
}();

} // namespace

bool PhysicsSubsystem::Start(const AppOptions&)
{
    (void)registered;
    // The result is dropped on purpose: a bad file is logged and the application still starts with
    // the settings it has.
    if (auto config = Paths::Asset("config/physics.json"); std::filesystem::exists(config)) (void)LoadConfig(config);
    return true;
}

void PhysicsSubsystem::FixedStep()
{
    // The application does not run fixed steps while time stands still; this holds anyway.
    float step = Time::FixedStep();
    if (step <= 0.0f || Time::Scale() <= 0.0f) return;
    PhysicsWorld::Instance().Step(step);
}

// Costs next to nothing on ordinary frames, as the world returns at once when no shape is pending.
void PhysicsSubsystem::Render() { PhysicsWorld::Instance().FinishShapes(); }

bool PhysicsSubsystem::LoadConfig(const std::filesystem::path& file)
{
    auto document = JsonUtil::LoadFile(file);
    if (!document) {
        Log::Error("physics: {}", document.error());
        return false;
    }
    std::string name = file.filename().string();
    if (!document->is_object()) {
        Log::Error("physics: {}: the configuration should be an object", name);
        return false;
    }
    PhysicsWorld& world = PhysicsWorld::Instance();
    // Starts from the current settings, so keys the file leaves out keep their values.
    PhysicsSettings settings = world.Settings();
    for (auto it = document->begin(); it != document->end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (key == "gravity") {
            if (auto gravity = JsonUtil::ReadVec3(value))
                Physics::SetGravity(*gravity);
            else
                Log::Error("physics: {}: gravity should be [x, y, z] in m/s²", name);
        } else if (key == "maxSubstep") {
            // The range passed in starts at 0, so zero is ruled out separately: the world divides
            // the fixed step by this value. A step of 0.02 s at 1/120 gives 2.4, rounded up to 3
            // substeps.
            if (auto step = JsonUtil::ReadFloat(value, 0.0f, 1.0f / 120.0f); step && *step > 0.0f)
                settings.maxSubstep = *step;
            else
                Log::Error("physics: {}: maxSubstep should be seconds above 0 and at most 1/120", name);
        } else if (key == "solverIterations") {
            if (auto iterations = JsonUtil::ReadInt(value, 1, 1000))
                settings.solverIterations = static_cast<int>(*iterations);
            else
                Log::Error("physics: {}: solverIterations should be a whole number from 1 to 1000", name);
        } else if (key == "ignoreLayerCollisions") {
            if (!value.is_array()) {
                Log::Error("physics: {}: ignoreLayerCollisions should be a list of layer name pairs", name);
                continue;
            }
            for (const auto& pair : value) {
                // Staying at -1 lets the check below catch an entry of the wrong form as well as a
                // name that gives no layer.
                int a = -1;
                int b = -1;
                if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
                    a = Layers::NameToLayer(pair[0].get<std::string>());
                    b = Layers::NameToLayer(pair[1].get<std::string>());
                }
                if (a < 0 || b < 0) {
                    Log::Error("physics: {}: ignoreLayerCollisions: {} is not a pair of layer names", name,
                        pair.is_array() && pair.size() <= 2 ? pair.dump() : JsonUtil::Describe(pair));
                    continue;
                }
                // Pairs are only added; those ignored earlier stay ignored.
                world.Matrix().SetIgnore(a, b, true);
            }
        } else {
            Log::Error("physics: {}: unknown setting '{}'", name, JsonUtil::Printable(key));
        }
    }
    // SetSettings also enforces lower bounds and passes the sleep thresholds to existing bodies.
    world.SetSettings(settings);
    // True even when single entries were refused.
    return true;
}

} // namespace engine
