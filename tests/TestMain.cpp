#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Templates.h"

namespace {

/// What a test left loaded (scenes, template trees) goes before the program's statics do: the
/// objects' id table is one of them, and a tree torn down after it would write into freed memory.
class ReleaseSceneObjects final : public testing::Environment {
public:
    void TearDown() override
    {
        engine::SceneManager::UnloadAll();
        engine::Templates::Clear();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Tests that expect a log line capture it; the rest of the chatter only hides failures.
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new ReleaseSceneObjects);
    return RUN_ALL_TESTS();
}
