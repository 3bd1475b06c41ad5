// The physics settings file (config/physics.json), read from a file as the physics starts.
#include <cstdint>

#include "FuzzAssets.h"
#include "FuzzContext.h"
#include "FuzzLimits.h"
#include "platform/physics/PhysicsSubsystem.h"
#include "platform/physics/PhysicsWorld.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    fuzzing::FuzzAssets::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxTextBytes) return 0;
    fuzzing::FuzzContext run;
    (void)engine::PhysicsSubsystem::LoadConfig(fuzzing::FuzzAssets::Get().Write("config/physics.json", data, size));
    // A step of the empty world with what was read.
    engine::PhysicsWorld::Instance().Step(1.0f / 50.0f);
    return 0;
}
