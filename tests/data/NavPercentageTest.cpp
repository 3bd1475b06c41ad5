/*
 * Checks the text form of a list of segments, each a name, a flag and a number, packed as
 * "name:flag:number|" pieces. One suite sends each row through Pack and Unpack, so its texts must
 * be exactly what Pack writes. The other only unpacks, because its texts are malformed or untidy
 * and could not come back unchanged from packing. Both take plain structs as gtest parameters and
 * cover the English and the German number format.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/NavPercentage.h"

namespace game {
namespace {

using engine::NumberFormat;

// The two sides of a row must convert into each other, so `packed` has to be spelled exactly as
// Pack writes it, closing bar included.
struct PackCase {
    const char* name;
    NumberFormat format;
    std::vector<NavPercentage> segments;
    const char* packed;
};

class NavPercentagePacking : public testing::TestWithParam<PackCase> { };

TEST_P(NavPercentagePacking, PacksAndUnpacksInTheDevicesFormat)
{
    const PackCase& c = GetParam();
    EXPECT_EQ(NavPercentage::Pack(c.segments, c.format), c.packed);
    // No tolerance is needed for the round trip: 12.5, 40 and 1234.75 are all held exactly by a
    // float.
    EXPECT_EQ(NavPercentage::Unpack(c.packed, c.format), c.segments);
}

// 12.5 shows the decimal separator changing with the format, and 40 shows that a whole number is
// written without any decimals.
const std::vector<NavPercentage> kTwo { { "A", true, 12.5f }, { "B", false, 40.0f } };

// The 1234.75 rows establish that no thousands separator is written: German gives 1234,75 and not
// 1.234,75.
INSTANTIATE_TEST_SUITE_P(NavPercentage, NavPercentagePacking,
    testing::Values(
        // name, format, segments, packed text
        PackCase { "EmptyEnglish", NumberFormat::English(), {}, "" },
        PackCase { "EmptyGerman", NumberFormat::German(), {}, "" },
        PackCase { "TwoEnglish", NumberFormat::English(), kTwo, "A:True:12.5|B:False:40|" },
        PackCase { "TwoGerman", NumberFormat::German(), kTwo, "A:True:12,5|B:False:40|" },
        PackCase { "LongEnglish", NumberFormat::English(), { { "Road 9", false, 1234.75f } }, "Road 9:False:1234.75|" },
        PackCase { "LongGerman", NumberFormat::German(), { { "Road 9", false, 1234.75f } }, "Road 9:False:1234,75|" }),
    [](const testing::TestParamInfo<PackCase>& info) { return info.param.name; });

struct UnpackCase {
    const char* name;
    NumberFormat format;
    const char* packed;
    std::vector<NavPercentage> segments;
};

class NavPercentageUnreadable : public testing::TestWithParam<UnpackCase> { };

TEST_P(NavPercentageUnreadable, UnreadableFieldsReadAsFalseAndZero)
{
    const UnpackCase& c = GetParam();
    EXPECT_EQ(NavPercentage::Unpack(c.packed, c.format), c.segments);
}

// A field that cannot be read falls back alone and leaves the rest of its piece intact: "A:yes:3|"
// loses the flag but keeps the 3. The other format's separator makes a number unreadable, so
// "12,5" read as English gives 0, neither 12.5 nor 125. Empty pieces between bars add no segment.
INSTANTIATE_TEST_SUITE_P(NavPercentage, NavPercentageUnreadable,
    testing::Values(
        // name, format, packed text, segments read
        UnpackCase { "FlagAnyCase", NumberFormat::English(), "A:tRuE:1|B:FALSE:2|",
            { { "A", true, 1.0f }, { "B", false, 2.0f } } },
        UnpackCase { "FlagUnparsable", NumberFormat::English(), "A:yes:3|", { { "A", false, 3.0f } } },
        UnpackCase { "LengthUnparsable", NumberFormat::English(), "A:True:far|", { { "A", true, 0.0f } } },
        UnpackCase { "LengthNotFinite", NumberFormat::English(), "A:True:NaN|", { { "A", true, 0.0f } } },
        UnpackCase { "GermanLengthReadAsEnglish", NumberFormat::English(), "A:True:12,5|", { { "A", true, 0.0f } } },
        UnpackCase { "EnglishLengthReadAsGerman", NumberFormat::German(), "A:True:12.5|", { { "A", true, 0.0f } } },
        UnpackCase { "LengthMissing", NumberFormat::German(), "A:True|", { { "A", true, 0.0f } } },
        UnpackCase { "NameOnly", NumberFormat::German(), "A|", { { "A", false, 0.0f } } },
        UnpackCase { "EmptyPieces", NumberFormat::English(), "|A:True:1||", { { "A", true, 1.0f } } },
        UnpackCase { "NoClosingBar", NumberFormat::English(), "A:True:12.5", { { "A", true, 12.5f } } },
        UnpackCase { "ExtraField", NumberFormat::English(), "A:True:2:x|", { { "A", true, 2.0f } } }),
    [](const testing::TestParamInfo<UnpackCase>& info) { return info.param.name; });

} // namespace
} // namespace game
