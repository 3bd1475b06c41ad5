/*
 * Checks how template lookup chooses between sources registered in code and JSON files in the
 * asset directory. The fixture writes files for two names and the tests register a source for one
 * of them, so the name that comes back shows which path was taken. Load keeps its result, good or
 * failed, and the call counters show when a source runs again. Registrations outlast a single
 * test.
 */
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"
#include "support/TempDir.h"

namespace {

// Templates made by code, beside a template file of the same name.
class TemplatesSource : public testing::Test {
protected:
    void SetUp() override
    {
        // Loads as "FromFile" if the registered source is ever passed over, which makes a wrong
        // choice visible.
        assets.Write("templates/Hook/Made.json", R"({"name": "FromFile"})");
        assets.Write("templates/Hook/Plain.json", R"({"name": "Plain"})");
        engine::Paths::SetAssetDir(assets.Path());
    }

    testing_support::TempDir assets;
};

TEST_F(TemplatesSource, WinsOverTheFileAndIsBuiltOnce)
{
    int calls = 0;
    engine::Templates::RegisterSource("Hook/Made", [&calls] {
        ++calls;
        return std::make_shared<const nlohmann::json>(
            nlohmann::json::parse(R"({"name": "FromSource", "children": [{"name": "Part"}]})"));
    });
    engine::GameObject* made = engine::Templates::Load("Hook/Made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "FromSource");
    EXPECT_NE(made->Find("Part"), nullptr);
    // The same pointer, not an equal copy: callers share one built template.
    EXPECT_EQ(engine::Templates::Load("Hook/Made"), made);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(engine::Templates::Load("Hook/Plain"), nullptr) << "other names still come from files";
    EXPECT_EQ(engine::Templates::Load("Hook/Plain")->Name(), "Plain");

    // The source outlives Clear and makes the template again.
    engine::Templates::Clear();
    ASSERT_NE(engine::Templates::Load("Hook/Made"), nullptr);
    EXPECT_EQ(calls, 2);
}

TEST_F(TemplatesSource, AFailingSourceLogsOnceAndLoadsNull)
{
    int calls = 0;
    engine::Templates::RegisterSource("Hook/Made", [&calls]() -> std::shared_ptr<const nlohmann::json> {
        ++calls;
        return nullptr;
    });
    // An array is valid JSON but not a node object, so this fails only after the source has
    // returned something.
    engine::Templates::RegisterSource(
        "Hook/NotANode", [] { return std::make_shared<const nlohmann::json>(nlohmann::json::array()); });
    engine::LogCapture capture;
    // Made.json exists on disk, yet a source that returns null does not fall back to it.
    EXPECT_EQ(engine::Templates::Load("Hook/Made"), nullptr);
    EXPECT_EQ(engine::Templates::Load("Hook/Made"), nullptr);
    // The failure is remembered, so the second Load does not run the source again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.Count("templates: Hook/Made"), 1u);
    EXPECT_EQ(engine::Templates::Load("Hook/NotANode"), nullptr);
    EXPECT_EQ(capture.Count("templates: Hook/NotANode"), 1u);
    EXPECT_EQ(capture.Count("templates:"), 2u);
    // Leave a working source behind for later tests that share the registry.
    engine::Templates::RegisterSource("Hook/Made",
        [] { return std::make_shared<const nlohmann::json>(nlohmann::json::parse(R"({"name": "FromSource"})")); });
}

} // namespace
