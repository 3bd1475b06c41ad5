/*
 * Sets up a parent and an inactive child by hand, dumps the scene to JSON and checks the entries:
 * one flat list, parent first, with paths, activity, placement and component fields.
 */
#include "platform/scene/SceneDump.h"

#include "support/SceneTestBase.h"

using engine::GameObject;
using testing_support::Probe;

namespace {

class SceneDumpTest : public testing_support::SceneTestBase { };

TEST_F(SceneDumpTest, ShowsEveryObjectWithItsFields)
{
    GameObject* ui = scene->CreateObject("UI");
    GameObject* fuel = scene->CreateObject("Fuel", ui);
    fuel->SetActive(false);
    fuel->transform().SetLocalPosition({ 1, 2, 3 });
    Probe* probe = ui->Add<Probe>();
    probe->number = 3;
    probe->other = fuel;
    // A component that refers to itself must come out as text, not as a nested copy.
    probe->otherProbe = probe;

    nlohmann::json dump = engine::SceneDump::Dump(*scene);
    ASSERT_EQ(dump["objects"].size(), 2u);
    const auto& first = dump["objects"][0];
    EXPECT_EQ(first["path"], "UI");
    EXPECT_EQ(first["components"][0]["type"], "Probe");
    EXPECT_EQ(first["components"][0]["fields"]["number"], 3);
    // An object reference is written as its path with a leading slash, a component reference adds
    // the type after a colon, and an unset one is null.
    EXPECT_EQ(first["components"][0]["fields"]["other"], "/UI/Fuel");
    EXPECT_EQ(first["components"][0]["fields"]["otherProbe"], "/UI:Probe");
    EXPECT_TRUE(first["components"][0]["fields"]["otherTransform"].is_null());
    const auto& second = dump["objects"][1];
    EXPECT_EQ(second["path"], "UI/Fuel");
    EXPECT_EQ(second["activeSelf"], false);
    EXPECT_EQ(second["activeInHierarchy"], false);
    EXPECT_EQ(second["localPosition"], nlohmann::json::array({ 1.0, 2.0, 3.0 }));
    EXPECT_EQ(second["layer"], "Default");
}

} // namespace
