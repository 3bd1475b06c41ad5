/*
 * Loads a JSON configuration that mixes two good layer entries with seven bad ones. The one load
 * must succeed, name layers 9 and 31, refuse the rest and log a line for each refusal.
 */
#include "platform/scene/Layers.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace {

using engine::Layers;

TEST(Layers, TheConfigurationNamesLayersByTheirWholeNumber)
{
    testing_support::TempDir folder;
    auto file = folder.Write("layers.json", R"({"9": "Road", "31": "Top", "3x": "Half", " 4": "Spaced", "32": "Past",
        "-1": "Below", "12": 12, "": "Nothing", "40000000000": "Huge"})");
    engine::LogCapture capture;
    ASSERT_TRUE(Layers::LoadConfig(file));
    EXPECT_EQ(Layers::NameToLayer("Road"), 9);
    EXPECT_EQ(Layers::NameToLayer("Top"), 31);
    struct Case {
        const char* key;
        const char* name;
    };
    const Case refused[] = {
        // key            name it would have given
        { "3x", "Half" },
        { " 4", "Spaced" },
        { "32", "Past" },
        { "-1", "Below" },
        { "12", nullptr },
        { "", "Nothing" },
        { "40000000000", "Huge" },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.key);
        if (c.name) {
            // Key 12 has no row here because its value is a number, so there is no name to look
            // up.
            EXPECT_EQ(Layers::NameToLayer(c.name), -1);
        }
        EXPECT_EQ(capture.Count(std::string("scene: ") + file.string() + ": '" + c.key
                      + "' is not a layer number from 0 to 31 with a name"),
            1u);
    }
    // Equal counts mean that the two good entries logged nothing.
    EXPECT_EQ(capture.Lines().size(), std::size(refused));
    // The names live in static state and would otherwise reach later tests.
    Layers::Reset();
}

} // namespace
