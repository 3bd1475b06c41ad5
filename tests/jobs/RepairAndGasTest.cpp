#include "jobs/RepairAndGas.h"

#include <gtest/gtest.h>

#include "jobs/ComponentFields.h"
#include "support/SceneTestBase.h"

namespace game {
namespace {

using nlohmann::json;

class RepairAndGasTest : public testing_support::SceneTestBase { };

TEST_F(RepairAndGasTest, ReadsTypeAndPriceFactor)
{
    struct Case {
        json fields;
        std::string type;
        float price;
    };
    const Case cases[] = {
        // fields, type, price
        { json::object(), "", 1.0f },
        { { { "Type", "Repair" }, { "price", 2.0 } }, "Repair", 2.0f },
        { { { "Type", "Gas" }, { "price", 1.5 } }, "Gas", 1.5f },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string name = "Station" + std::to_string(i);
        engine::GameObject* station
            = testing_support::BuildWithComponent(*scene, name, "RepairAndGas", cases[i].fields);
        RepairAndGas* component = station->Get<RepairAndGas>();
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->Type, cases[i].type) << name;
        EXPECT_FLOAT_EQ(component->price, cases[i].price) << name;
        json dumped = testing_support::DumpedFields(*scene, name, "RepairAndGas");
        EXPECT_EQ(dumped["Type"], cases[i].type) << name;
        EXPECT_FLOAT_EQ(dumped["price"].get<float>(), cases[i].price) << name;
    }
}

TEST_F(RepairAndGasTest, FirstStationStaysTheInstanceUntilItIsGone)
{
    engine::GameObject* first
        = testing_support::BuildWithComponent(*scene, "Repair", "RepairAndGas", { { "Type", "Repair" } });
    engine::GameObject* second = testing_support::BuildWithComponent(*scene, "Gas", "RepairAndGas", json::object());
    EXPECT_EQ(RepairAndGas::Instansh.get(), first->Get<RepairAndGas>());

    // Destroying a later station leaves the first in place.
    engine::Scene::Destroy(second);
    RunFrame();
    EXPECT_EQ(RepairAndGas::Instansh.get(), first->Get<RepairAndGas>());

    engine::Scene::Destroy(first);
    RunFrame();
    EXPECT_EQ(RepairAndGas::Instansh.get(), nullptr);

    engine::GameObject* third = testing_support::BuildWithComponent(*scene, "Gas2", "RepairAndGas", json::object());
    EXPECT_EQ(RepairAndGas::Instansh.get(), third->Get<RepairAndGas>());
}

TEST_F(RepairAndGasTest, CopyIsNoNewInstance)
{
    engine::GameObject* first = testing_support::BuildWithComponent(
        *scene, "Repair", "RepairAndGas", { { "Type", "Repair" }, { "price", 3.0 } });
    engine::GameObject* copy = scene->Clone(*first);
    EXPECT_EQ(copy->Get<RepairAndGas>()->Type, "Repair");
    EXPECT_FLOAT_EQ(copy->Get<RepairAndGas>()->price, 3.0f);
    EXPECT_EQ(RepairAndGas::Instansh.get(), first->Get<RepairAndGas>());
}

TEST_F(RepairAndGasTest, SceneEndClearsTheInstance)
{
    testing_support::BuildWithComponent(*scene, "Repair", "RepairAndGas", json::object());
    ASSERT_NE(RepairAndGas::Instansh.get(), nullptr);
    scene.reset();
    EXPECT_EQ(RepairAndGas::Instansh.get(), nullptr);
}

} // namespace
} // namespace game
