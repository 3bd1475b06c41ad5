// A template document loaded as the game loads one (templates/<name>.json) and copied into a
// live scene, as a scene's instance of it is.
#include <cstdint>

#include "FuzzAssets.h"
#include "FuzzContext.h"
#include "FuzzLimits.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::FuzzContext::QuietLog();
    fuzzing::FuzzAssets::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzzing::kMaxDocumentBytes) return 0;
    fuzzing::FuzzContext run;
    fuzzing::FuzzAssets::Get().Write("templates/Fuzz/Input.json", data, size);
    engine::GameObject* original = engine::Templates::Load("Fuzz/Input");
    if (!original) return 0;
    engine::Scene scene("Fuzz");
    scene.Clone(*original);
    scene.FlushDestroys();
    return 0;
}
