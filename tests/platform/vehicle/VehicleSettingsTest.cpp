/*
 * Reads vehicle settings from JSON text, the shipped asset file and temporary files, and checks
 * both the values and the wording of errors. Read takes a parsed document, while Load takes a path
 * and puts the file's name into its errors. The parsing tests use objects of their own; the hook
 * test works on the shared instance.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/vehicle/VehicleSettings.h"
#include "support/TempDir.h"

namespace {

using engine::ControllerType;
using engine::DashboardType;
using engine::SpeedUnit;
using Settings = engine::VehicleSettings;

// Leaves the shared instance as it found it.
class VehicleSettings : public ::testing::Test {
protected:
    // A destructor runs even when an ASSERT ends the test body early, so a hook set there can't
    // leak into the next test.
    ~VehicleSettings() override { Settings::Reset(); }
};

TEST_F(VehicleSettings, ReadsEveryEntry)
{
    Settings settings;
    auto read = settings.Read(nlohmann::json::parse(R"({
        "speedUnit": "mph", "dashboardType": "none", "controllerType": "touch",
        "useAccelerometerForSteering": true, "useSteeringWheelForSteering": true, "fixedTimeStep": 0.01
    })"));
    ASSERT_TRUE(read) << read.error();
    // A fresh object starts with kmh, so a skipped entry would show here.
    EXPECT_EQ(settings.speedUnit, SpeedUnit::Mph);
    EXPECT_EQ(settings.dashboardType, DashboardType::None);
    EXPECT_EQ(settings.controllerType, ControllerType::Touch);
    EXPECT_TRUE(settings.useAccelerometerForSteering);
    EXPECT_TRUE(settings.useSteeringWheelForSteering);
    EXPECT_FLOAT_EQ(settings.fixedTimeStep, 0.01f);
}

TEST_F(VehicleSettings, DefaultsAreTheShippedFile)
{
    Settings shipped;
    ASSERT_TRUE(shipped.Load(std::string(LONGHAUL_ASSET_DIR) + "/" + Settings::kConfigFile));
    // Both objects start from the same defaults, so an entry the file leaves out matches as well.
    // The step is compared with the number itself.
    const Settings defaults;
    EXPECT_EQ(shipped.speedUnit, defaults.speedUnit);
    EXPECT_EQ(shipped.controllerType, defaults.controllerType);
    EXPECT_FLOAT_EQ(shipped.fixedTimeStep, 0.02f);
}

TEST_F(VehicleSettings, BadEntriesAreNamedAndChangeNothing)
{
    struct Case {
        const char* document;
        const char* message;
    };
    // Each message is a fragment to be found in the error. The steps 5 and 1e300 are well-formed
    // numbers refused for their size, and "0.02" is refused for being a string. The row pairing a
    // valid mph with an unknown key is where a half-applied document would show, because the unit
    // must still be kmh afterwards.
    const Case cases[] = {
        // document                                                   message names
        { R"({"speedUnit": "furlongs"})", "speedUnit must be \"kmh\" or \"mph\"" },
        { R"({"controllerType": 1})", "controllerType" },
        { R"({"useAccelerometerForSteering": "yes"})", "useAccelerometerForSteering" },
        { R"({"fixedTimeStep": 0})", "fixedTimeStep" },
        { R"({"fixedTimeStep": 5})", "fixedTimeStep" },
        { R"({"fixedTimeStep": 1e300})", "fixedTimeStep" },
        { R"({"fixedTimeStep": "0.02"})", "fixedTimeStep" },
        { R"({"speedUnit": "mph", "fixedStep": 0.02})", "fixedStep" },
        { R"([1, 2])", "object" },
    };
    for (const Case& c : cases) {
        // A new object for each row keeps one document from affecting the next check.
        Settings settings;
        auto read = settings.Read(nlohmann::json::parse(c.document));
        ASSERT_FALSE(read) << c.document;
        EXPECT_NE(read.error().find(c.message), std::string::npos) << read.error();
        EXPECT_EQ(settings.speedUnit, SpeedUnit::Kmh) << "nothing changed for " << c.document;
    }
}

TEST_F(VehicleSettings, LoadNamesTheFile)
{
    testing_support::TempDir folder;
    // The text stops after the colon, so this fails in parsing; the second file parses and fails
    // on its value. Both errors must name the file.
    auto broken = folder.Write("vehicle.json", "{ \"speedUnit\": ");
    Settings settings;
    auto loaded = settings.Load(broken);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().find("vehicle.json"), std::string::npos) << loaded.error();
    auto wrong = folder.Write("wrong.json", R"({"dashboardType": "fancy"})");
    loaded = settings.Load(wrong);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().find("wrong.json: dashboardType"), std::string::npos) << loaded.error();
}

TEST_F(VehicleSettings, HooksAnswerFalseUntilTheGameSetsThem)
{
    Settings& settings = Settings::Get();
    // With no hook set the answer is false, so callers can ask without checking first.
    EXPECT_FALSE(settings.SavedTrailerCoupled());
    EXPECT_FALSE(settings.SavedCabView());
    settings.savedTrailerCoupled = [] { return true; };
    EXPECT_TRUE(Settings::Get().SavedTrailerCoupled());
    Settings::Reset();
    // The instance is fetched again after the reset, so the check doesn't lean on the earlier
    // reference.
    EXPECT_FALSE(Settings::Get().SavedTrailerCoupled());
}

} // namespace
