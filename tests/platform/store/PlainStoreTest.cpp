/*
 * Checks the store of unsealed values: defaults for absent keys, values that last through a
 * reopen, and the rule that a key has one type at a time. The fixture supplies open stores and
 * Reopen, which makes later reads come from the file. The full-disk test instead loads a store
 * directly on its own database, to limit that database's size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/store/Database.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Stores.h"
#include "support/StoresFixture.h"

namespace engine {
namespace {

using testing_support::TempDir;

class PlainStoreTest : public testing_support::StoresFixture {
protected:
    static PlainStore& Store() { return PlainStore::Main(); }
};

TEST_F(PlainStoreTest, MissingKeysGiveTheCallersDefault)
{
    EXPECT_EQ(Store().GetInt("width"), 0);
    EXPECT_EQ(Store().GetInt("width", 7), 7);
    EXPECT_EQ(Store().GetFloat("steerx"), 0.0f);
    EXPECT_EQ(Store().GetFloat("steerx", 1.5f), 1.5f);
    EXPECT_EQ(Store().GetText("sdm33433clrmrikelmDaf"), "");
    EXPECT_EQ(Store().GetText("sdm33433clrmrikelmDaf", "Red"), "Red");
    EXPECT_FALSE(Store().HasKey("width"));
}

TEST_F(PlainStoreTest, ValuesReadBackAfterReopen)
{
    // Eleven bytes with the zero inside: "Or", the zero, "ange", a space and the 3 bytes of the
    // euro sign. Without the length the text would end after "Or".
    const std::string withNul("Or\0ange \xE2\x82\xAC", 11);
    Store().SetInt("width", 2400);
    Store().SetInt("height", -1);
    Store().SetFloat("steerx", 123.25f);
    Store().SetFloat("steery", std::numeric_limits<float>::quiet_NaN());
    Store().SetText("sdm33433clrmrikelmDaf", withNul);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "from memory" : "after reopen");
        EXPECT_EQ(Store().GetInt("width"), 2400);
        EXPECT_EQ(Store().GetInt("height"), -1);
        EXPECT_EQ(Store().GetFloat("steerx"), 123.25f);
        // NaN equals nothing, itself included, so it is tested with isnan. SQLite turns a NaN
        // bound as a real number into NULL, in which case the default 0 could come back instead.
        EXPECT_TRUE(std::isnan(Store().GetFloat("steery", 0.0f)));
        EXPECT_EQ(Store().GetText("sdm33433clrmrikelmDaf"), withNul);
        Reopen();
    }
}

TEST_F(PlainStoreTest, AKeyHoldsTheTypeLastAssigned)
{
    Store().SetInt("Count", 3);
    EXPECT_EQ(Store().GetFloat("Count", -1.0f), -1.0f);
    EXPECT_EQ(Store().GetText("Count", "none"), "none");

    Store().SetText("Count", "three");
    Reopen();
    EXPECT_EQ(Store().GetInt("Count", -1), -1);
    EXPECT_EQ(Store().GetText("Count"), "three");
}

TEST(PlainStore, AFullDiskIsLoggedOnceAndTheRunGoesOn)
{
    TempDir folder;
    auto db = Database::Open(folder / "prefs.db");
    ASSERT_TRUE(db);
    auto store = PlainStore::Load(**db);
    ASSERT_TRUE(store);
    ASSERT_TRUE((*db)->Execute("PRAGMA max_page_count = 1")); // no room to grow beyond today's pages

    LogCapture capture;
    const std::string big(3000, 'x');
    for (int i = 0; i < 10; ++i)
        (*store)->SetText("key" + std::to_string(i), big);
    EXPECT_EQ(capture.Count("cannot be written"), 1u);
    // The tenth refused value is still readable in this run.
    EXPECT_EQ((*store)->GetText("key9"), big);
}

} // namespace
} // namespace engine
