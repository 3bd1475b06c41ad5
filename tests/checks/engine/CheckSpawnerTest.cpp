/*
 * Checks how many copies a CheckSpawner makes for ordinary, zero, negative, largest and excessive
 * counts, and that only the excessive one is logged, by building a one-object scene per case
 * against a temporary template folder.
 */
#include "checks/engine/CheckSpawner.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Templates.h"
#include "support/BuildDocument.h"
#include "support/SceneTestBase.h"
#include "support/TempDir.h"

namespace {

using checks::CheckSpawner;

/// A crate template in a temporary assets folder.
class CheckSpawnerTest : public testing_support::SceneTestBase {
protected:
    CheckSpawnerTest()
    {
        // The spawner finds its template by name, so the asset folder must point here before a
        // scene is built.
        engine::Paths::SetAssetDir(assets.Path());
        assets.Write("templates/Crate.json", R"({"name": "Crate"})");
    }

    testing_support::TempDir assets;
};

TEST_F(CheckSpawnerTest, CopiesTheTemplateAndCutsAHugeCountWithOneLine)
{
    struct Case {
        int32_t count; // as the scene asks
        int32_t spawned; // copies made
        size_t lines; // log lines
    };
    const Case cases[] = {
        // count    spawned                     lines
        { 3, 3, 0 },
        { 0, 0, 0 },
        { -5, 0, 0 },
        { CheckSpawner::kMaxCount, CheckSpawner::kMaxCount, 0 },
        { 100000, CheckSpawner::kMaxCount, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Opened before the scene is built, so lines logged during loading count as well.
        engine::LogCapture capture;
        auto roots = testing_support::BuildDocument(*scene,
            R"([{"name": "Spawner", "components": [{"type": "CheckSpawner", "templateName": "Crate", "count": )"
                + std::to_string(c.count) + "}]}]");
        RunFrame();
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_EQ(roots[0]->Get<CheckSpawner>()->spawned, c.spawned);
        EXPECT_EQ(capture.Lines().size(), c.lines);
        // Together with the total above, this proves that the cut is the only thing logged.
        EXPECT_EQ(capture.Count("checks: CheckSpawner on 'Spawner': count 100000 is cut to 1000"), c.lines);
        // A new scene per case keeps earlier spawners and their copies out of the next one.
        scene = std::make_unique<engine::Scene>("Test");
    }
}

} // namespace
