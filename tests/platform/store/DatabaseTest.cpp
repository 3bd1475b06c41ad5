#include <gtest/gtest.h>

#include "platform/store/Database.h"
#include "platform/store/Statement.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using testing_support::TempDir;

TEST(Database, CreatesAWalDatabase)
{
    TempDir folder;
    auto db = Database::Open(folder / "prefs.db");
    ASSERT_TRUE(db) << db.error().reason;
    auto mode = Statement::Prepare(**db, "PRAGMA journal_mode");
    ASSERT_TRUE(mode);
    ASSERT_EQ(mode->Next(), Statement::Step::Row);
    EXPECT_EQ(mode->ColumnText(0), "wal");
}

TEST(Database, AFileInUseIsUnavailableNotDamaged)
{
    TempDir folder;
    auto holder = Database::Open(folder / "prefs.db");
    ASSERT_TRUE(holder);

    auto second = Database::Open(folder / "prefs.db");
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().failure, Database::Failure::Unavailable);
}

TEST(Database, AFileThatIsNoDatabaseIsDamaged)
{
    TempDir folder;
    TempDir::WriteFile(folder / "prefs.db", std::string(5000, 'x'));
    auto db = Database::Open(folder / "prefs.db");
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().failure, Database::Failure::Damaged);
}

TEST(Database, AnEmptyFileIsANewDatabase)
{
    TempDir folder;
    TempDir::WriteFile(folder / "prefs.db", "");
    EXPECT_TRUE(Database::Open(folder / "prefs.db"));
}

TEST(Database, OnlyPlainSqlErrorsCountAsLayoutDamage)
{
    TempDir folder;
    auto db = Database::Open(folder / "prefs.db");
    ASSERT_TRUE(db);
    auto missing = Statement::Prepare(**db, "SELECT nothing FROM nowhere");
    ASSERT_FALSE(missing);
    EXPECT_EQ(Database::AsLayoutError(missing.error()).failure, Database::Failure::Damaged);

    Database::Error busy { Database::Failure::Unavailable, "database is locked", 5 };
    EXPECT_EQ(Database::AsLayoutError(busy).failure, Database::Failure::Unavailable);
}

} // namespace
} // namespace engine
