// The layer names file (config/layers.json), read from a file as the application reads it.
#include <cstdint>

#include "FuzzAssets.h"
#include "FuzzContext.h"
#include "FuzzLimits.h"
#include "platform/scene/Layers.h"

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
    // The run's context has already loaded the game's own layer names, so this must come before
    // the input's file is read.
    engine::Layers::Reset();
    (void)engine::Layers::LoadConfig(fuzzing::FuzzAssets::Get().Write("config/layers.json", data, size));
    // Runs from -1 to kCount inclusive, one step past each end of 0..kCount-1, feeding each name
    // back into the lookup.
    for (int layer = -1; layer <= engine::Layers::kCount; ++layer)
        (void)engine::Layers::NameToLayer(engine::Layers::LayerToName(layer));
    return 0;
}
