/*
 * Maps city values to their names and back by position in one list, and holds the tables that
 * place upgrade models on each truck. The three tables share one row type and one lookup, which
 * matches truck name and item number exactly, so a new placement needs only a new row and a larger
 * array size. The tables are constant; the only code here that touches the running scene is the
 * diagnostic output at the end.
 */
#include "data/Custom.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// Order must follow the enumerators of Custom::Cities, because the position is the enum value:
// Calgary is 3 and sits fourth here. A list shorter than the stated size still compiles and leaves
// an empty name at the end, which ParseCity would then match for "".
constexpr std::array<std::string_view, 9> kCityNames { "Toronto", "Quebec", "Vancouver", "Calgary", "Newfoundland",
    "Ottawa", "Yukon", "Saskatoon", "Charlottetown" };

using V = glm::vec3;

} // namespace

// Indexes the name list directly with the enum value. The returned view points at a string
// literal, so it stays valid for the whole run.
std::string_view Custom::CityName(Cities city)
{
    // The unsigned cast turns a negative value into a huge index, so the single upper-bound test
    // below covers both ends.
    auto index = static_cast<size_t>(city);
    assert(index < kCityNames.size() && "Custom::CityName was given a value outside Custom::Cities");
    // The range is tested again because the assert vanishes in builds with NDEBUG; there a bad
    // value gives an empty name instead of a read past the array.
    return index < kCityNames.size() ? kCityNames[index] : std::string_view {};
}

// The inverse of CityName, by a linear search over the same list.
std::optional<Custom::Cities> Custom::ParseCity(std::string_view name)
{
    auto found = std::find(kCityNames.begin(), kCityNames.end(), name);
    if (found == kCityNames.end()) return std::nullopt;
    // The offset of the match is the enum value: "Vancouver" is found at offset 2, which is
    // Cities::Vancouver.
    return static_cast<Cities>(found - kCityNames.begin());
}

// Two rows for each of the seven trucks. Positions are local to each truck's own mount point, so
// numbers don't carry over between trucks: Volvo's item 1 sits at height 2.593 unrotated,
// Renault's at -0.797 turned 90 degrees about x. constinit makes the compiler reject the table if
// it can't be built before the program runs, so start-up code elsewhere can already read it.
constinit const std::array<Custom::UpgradePos, 14> Custom::TopItemsPos { {
    // truck, item, position, rotation, scale
    { "Volvo", 1, V(-0.013f, 2.593f, 2.47f), V(0, 0, 0), V(0.3938006f, 0.4525122f, 0.4525122f) },
    { "Volvo", 2, V(-0.013f, 2.66f, 2.53f), V(0, 0, 180), V(0.3938006f, 0.4525122f, 0.4525122f) },
    { "Renault", 1, V(-0.004f, -0.797f, 0.779f), V(90, 0, 0), V(0.4251617f, 0.4525122f, 0.4525122f) },
    { "Renault", 2, V(-0.004f, -0.844f, 0.821f), V(90, 180, 0), V(0.4251617f, 0.4525122f, 0.4525122f) },
    { "Daf", 1, V(-0.004f, -0.606f, 1.277f), V(90, 0, 0), V(0.3940265f, 0.4107178f, 0.4107178f) },
    { "Daf", 2, V(-0.004f, -0.661f, 1.304f), V(90, 180, 0), V(0.3940265f, 0.4107178f, 0.4107178f) },
    { "Iveco", 1, V(-0.004f, -0.661f, 0.671f), V(90, 0, 0), V(0.4100417f, 0.4274114f, 0.4274114f) },
    { "Iveco", 2, V(-0.004f, -0.635f, 0.788f), V(90, 0, 180), V(0.4271807f, 0.4452764f, 0.4452764f) },
    { "Ford", 1, V(-0.004f, -0.608f, 0.924f), V(90, 0, 0), V(0.3843321f, 0.4006127f, 0.4006127f) },
    { "Ford", 2, V(-0.004f, -0.593f, 0.969f), V(90, 0, 180), V(0.3887345f, 0.4052016f, 0.4052016f) },
    { "Mercedes", 1, V(0, 1.149f, 0.514f), V(0, 0, 0), V(0.3938006f, 0.4525122f, 0.4525122f) },
    { "Mercedes", 2, V(0, 1.247f, 0.563f), V(0, 0, 180), V(0.3780486f, 0.4344117f, 0.4344117f) },
    { "Scania", 1, V(0, 0.956f, 0.715f), V(0, 0, 0), V(0.4036791f, 0.4525122f, 0.4525122f) },
    { "Scania", 2, V(0, 0.992f, 0.732f), V(0, 0, 180), V(0.4200032f, 0.4785291f, 0.4785291f) },
} };

// Items 1 and 2 for every truck, but item 3 only for Volvo and Renault, hence 16 rows. A lookup of
// item 3 for another truck finds no row. Both Mercedes rows carry the same placement.
constinit const std::array<Custom::UpgradePos, 16> Custom::MiddleItemsPos { {
    // truck, item, position, rotation, scale
    { "Volvo", 1, V(0, 0.356f, 3.128f), V(-85.755f, 0, 180), V(0.4525122f, 0.4525122f, 0.4525122f) },
    { "Volvo", 2, V(0, 0.531f, 3.11f), V(-87.006f, 0, 180), V(0.414732f, 0.414732f, 0.414732f) },
    { "Volvo", 3, V(0.64168f, 0.461f, 1.3107f), V(0, -180, 0), V(0.3587642f, 0.4172243f, 0.4172243f) },
    { "Renault", 1, V(0, 0.681f, 2.94f), V(-85.85101f, 0, 180), V(0.4525122f, 0.4525122f, 0.4525122f) },
    { "Renault", 2, V(0, 0.877f, 2.94f), V(-87.553f, 0, 180), V(0.4525122f, 0.4525122f, 0.4525122f) },
    { "Renault", 3, V(0.64168f, 0.343f, 1.3107f), V(0, -180, 0), V(0.3587642f, 0.4172243f, 0.4172243f) },
    { "Daf", 1, V(0, 0.68f, 3.128f), V(-85.755f, 0, 180), V(0.4525122f, 0.4525122f, 0.4525122f) },
    { "Daf", 2, V(0, 0.697f, 3.11f), V(-87.006f, 0, 180), V(0.414732f, 0.414732f, 0.414732f) },
    { "Iveco", 1, V(0, 0.68f, 3.385f), V(-86.86f, 0, 180), V(0.4525122f, 0.4525122f, 0.4525122f) },
    { "Iveco", 2, V(0, 0.697f, 3.358f), V(-87.006f, 0, 180), V(0.414732f, 0.414732f, 0.414732f) },
    { "Ford", 1, V(0, 0.548f, 3.365f), V(-86.86f, 0, 180), V(0.4525122f, 0.4525122f, 0.4525122f) },
    { "Ford", 2, V(0, 0.593f, 3.353f), V(-87.006f, 0, 180), V(0.414732f, 0.414732f, 0.414732f) },
    { "Mercedes", 1, V(0, 0.735f, 3.089f), V(-93.384f, 180, 0), V(0.3843321f, 0.4006127f, 0.4006127f) },
    { "Mercedes", 2, V(0, 0.735f, 3.089f), V(-93.384f, 180, 0), V(0.3843321f, 0.4006127f, 0.4006127f) },
    { "Scania", 1, V(0, 0.735f, 3.148f), V(-88.207f, -180, 0), V(0.3843321f, 0.4006127f, 0.4006127f) },
    { "Scania", 2, V(0, 0.735f, 3.127f), V(-90.68f, -180, 0), V(0.3843321f, 0.4006127f, 0.4006127f) },
} };

// Three rows for each of the seven trucks. Some neighbours differ only slightly: Volvo's items 2
// and 3 share everything but z, 2.475 against 2.512.
constinit const std::array<Custom::UpgradePos, 21> Custom::BottomItemsPos { {
    // truck, item, position, rotation, scale
    { "Volvo", 1, V(-0.012f, -0.322f, 2.727f), V(-85.755f, 0, 180), V(0.4197269f, 0.4525122f, 0.4525122f) },
    { "Volvo", 2, V(-0.013f, -0.343f, 2.475f), V(0, 0, 180), V(0.4342152f, 0.414732f, 0.7637316f) },
    { "Volvo", 3, V(-0.013f, -0.343f, 2.512f), V(0, 0, 180), V(0.4342152f, 0.414732f, 0.7637316f) },
    { "Renault", 1, V(-0.04f, -0.283f, 2.636f), V(-85.755f, 0, 180), V(0.46147f, 0.241523f, 0.4525122f) },
    { "Renault", 2, V(-0.025f, -0.257f, 2.526f), V(0, 0, 180), V(0.4602681f, 0.4396159f, 0.4637209f) },
    { "Renault", 3, V(-0.025f, -0.211f, 2.563f), V(0, 0, 180), V(0.4602681f, 0.4396159f, 0.4637209f) },
    { "Daf", 1, V(-0.003f, -0.219f, 2.729f), V(-88.832f, 0, 180), V(0.4366862f, 0.3703886f, 0.4525122f) },
    { "Daf", 2, V(-0.013f, -0.224f, 2.475f), V(0, 0, 180), V(0.4342152f, 0.414732f, 0.7637316f) },
    { "Daf", 3, V(-0.013f, -0.245f, 2.512f), V(0, 0, 180), V(0.4342152f, 0.414732f, 0.7637316f) },
    { "Iveco", 1, V(-0.003f, -0.276f, 2.949f), V(-88.832f, 0, 180), V(0.4500372f, 0.3703886f, 0.4525122f) },
    { "Iveco", 2, V(-0.013f, -0.272f, 2.711f), V(0, 0, 180), V(0.4664843f, 0.414732f, 0.7637316f) },
    { "Iveco", 3, V(-0.013f, -0.251f, 2.773f), V(0, 0, 180), V(0.462579f, 0.414732f, 0.7637316f) },
    { "Ford", 1, V(-0.003f, -0.317f, 2.883f), V(-88.832f, 0, 180), V(0.4682405f, 0.4356198f, 0.4800702f) },
    { "Ford", 2, V(-0.013f, -0.325f, 2.695f), V(0, 0, 180), V(0.4793704f, 0.4230267f, 0.7790062f) },
    { "Ford", 3, V(-0.013f, -0.294f, 2.81f), V(0, 0, 180), V(0.4690492f, 0.4579231f, 0.6577144f) },
    { "Mercedes", 1, V(0, -0.188f, 2.679f), V(-88.832f, 0, 180), V(0.423035f, 0.3481652f, 0.4253614f) },
    { "Mercedes", 2, V(0, -0.218f, 2.564f), V(0, 0, 180), V(0.423035f, 0.3481652f, 0.5323175f) },
    { "Mercedes", 3, V(0, -0.219f, 2.546f), V(3.048f, 0, 180), V(0.423035f, 0.3481652f, 0.6155945f) },
    { "Scania", 1, V(0, -0.241f, 2.834f), V(-90.715f, 0, 180), V(0.4314957f, 0.3551285f, 0.4338686f) },
    { "Scania", 2, V(0, -0.276f, 2.686f), V(-1.599f, 0, 180), V(0.4409923f, 0.3481652f, 0.5686393f) },
    { "Scania", 3, V(0, -0.254f, 2.676f), V(0, 0, 180), V(0.4360654f, 0.3481652f, 0.6155945f) },
} };

// Scans the rows in order, so if a truck and item were listed twice the earlier row would win. The
// result points into the caller's table and lives as long as that does. For the middle table,
// "Volvo" with 3 gives the third row, while "Daf" with 3, or item 0 for any truck, gives null.
const Custom::UpgradePos* Custom::FindUpgradePos(
    std::span<const UpgradePos> table, std::string_view truck, int32_t item)
{
    auto found = std::find_if(
        table.begin(), table.end(), [&](const UpgradePos& row) { return row.truck == truck && row.item == item; });
    // The end test must come first, since dereferencing the end iterator is undefined; &* then
    // turns the iterator into a plain pointer.
    return found == table.end() ? nullptr : &*found;
}

void Custom::Debug(std::string_view s)
{
    // The line goes to the log in any case; a scene without the diagnostic text has only that.
    engine::Log::Info("custom: debug: {}", s);
    // Each lookup runs only if the one before it succeeded, so a missing root, child or Text
    // component all end as a null text and one early return.
    engine::GameObject* ui = engine::SceneManager::Find("UI");
    engine::GameObject* debug = ui ? ui->Find("debug") : nullptr;
    engine::Text* text = debug ? debug->Get<engine::Text>() : nullptr;
    if (!text) return;
    // Reached only once the Text is known to exist, so an object named "debug" without one is not
    // switched on.
    debug->SetActive(true);
    // Copies the characters, because the view may refer to a buffer that ends with the caller.
    text->text = std::string(s);
}

} // namespace game
