#include "FuzzContext.h"

#include <filesystem>

#include "FuzzAssets.h"

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/scene/Layers.h"

namespace fuzzing {

FuzzContext::FuzzContext()
    : context(std::make_unique<engine::Context>())
{
    context->MakeCurrent();
    // Every fuzzer input gets a context of its own, and with it the game's start: the layer
    // names documents refer to, and a log that says only what is wrong.
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    FuzzAssets::Get().UseInCurrentContext();
    (void)engine::Layers::LoadConfig(std::filesystem::path(LONGHAUL_ASSET_DIR) / "config/layers.json");
}

FuzzContext::~FuzzContext()
{
    // The context unloads its scenes and templates while it is still current.
    context.reset();
    engine::Context::SetCurrent(nullptr);
}

void FuzzContext::QuietLog() { engine::Log::SetStderrLevel(engine::LogLevel::Error); }

} // namespace fuzzing
