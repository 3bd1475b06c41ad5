/*
 * Tests opening the database: how a new, busy, broken or empty file is answered, and which
 * permissions the file and its journal end up with. Each test works in its own temporary folder.
 * Failures fall into Unavailable, where the file may be fine, and Damaged, where its content is
 * not usable, and callers depend on the two staying apart.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/core/Log.h"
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
    // Asks for the mode without setting it, so the answer shows what Open has left in place.
    auto mode = Statement::Prepare(**db, "PRAGMA journal_mode");
    ASSERT_TRUE(mode);
    ASSERT_EQ(mode->Next(), Statement::Step::Row);
    EXPECT_EQ(mode->ColumnText(0), "wal");
}

TEST(Database, AFileInUseIsUnavailableNotDamaged)
{
    TempDir folder;
    // Stays in scope to the end of the test, which keeps the file in use during the second Open.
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

// Keeps only the permission bits, without the file type. A failed stat is reported with EXPECT,
// because ASSERT cannot be used in a function that returns a value.
mode_t ModeOf(const std::filesystem::path& file)
{
    struct stat info { };
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 0777;
}

TEST(Database, TheFileAndItsJournalAreOwnerOnlyWhateverTheUmask)
{
    TempDir folder;
    // Masks nothing, so only Open itself can narrow the mode. The umask belongs to the whole
    // process and is put back before an ASSERT can leave the test.
    mode_t previous = ::umask(0);
    auto db = Database::Open(folder / "prefs.db");
    ::umask(previous);
    ASSERT_TRUE(db);
    ASSERT_TRUE((*db)->Execute("CREATE TABLE t (x)"));
    EXPECT_EQ(ModeOf(folder / "prefs.db"), 0600u);
    ASSERT_TRUE(std::filesystem::exists(folder / "prefs.db-wal"));
    EXPECT_EQ(ModeOf(folder / "prefs.db-wal"), 0600u);
}

TEST(Database, AFileOthersCouldReadIsMadeOwnerOnlyWithOneLine)
{
    TempDir folder;
    const auto file = folder / "prefs.db";
    // The result is a temporary and is gone after this statement, which closes the file; held
    // open, it would make the second Open fail as in use.
    ASSERT_TRUE(Database::Open(file));
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

    // Starts after the first Open and the chmod, so only lines from the reopening are counted.
    LogCapture capture;
    auto db = Database::Open(file);
    ASSERT_TRUE(db);
    EXPECT_EQ(ModeOf(file), 0600u);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines().front(),
        "store: " + file.string() + " could be read by other users (mode 0644); made it owner-only (0600)");
}

TEST(Database, OnlyPlainSqlErrorsCountAsLayoutDamage)
{
    TempDir folder;
    auto db = Database::Open(folder / "prefs.db");
    ASSERT_TRUE(db);
    auto missing = Statement::Prepare(**db, "SELECT nothing FROM nowhere");
    ASSERT_FALSE(missing);
    EXPECT_EQ(Database::AsLayoutError(missing.error()).failure, Database::Failure::Damaged);

    // A locked file says nothing about its tables, so AsLayoutError must pass Unavailable through
    // unchanged.
    Database::Error busy { Database::Failure::Unavailable, "database is locked", 5 };
    EXPECT_EQ(Database::AsLayoutError(busy).failure, Database::Failure::Unavailable);
}

} // namespace
} // namespace engine
