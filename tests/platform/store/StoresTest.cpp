/*
 * Checks opening and closing both stores as a whole: which files a start creates, moves aside or
 * refuses to touch, and what it logs. Most tests save values, close, spoil the database or the
 * secret on disk, then open again and compare values, files and log lines. The walk-through cases
 * do that start in a separate process, so that file permissions count, and get its results back as
 * text through StartAsPlayer. The last test kills a writing child process several times and looks
 * for every assignment it had reported. Files may be read or replaced directly only while the
 * stores are closed, apart from the journal, which one test reads while they are open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/context/Context.h"
#include "platform/context/ContextScope.h"
#include "platform/core/Log.h"
#include "platform/store/Database.h"
#include "platform/store/ObscuredStore.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Statement.h"
#include "platform/store/Stores.h"
#include "support/PlayerProcess.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using testing_support::PlayerProcess;
using testing_support::TempDir;
namespace fs = std::filesystem;

constexpr const char* kMoneyKey = "s5sad342kksd";

/// What one start of the stores did, seen from the player's own process.
struct StartReport {
    bool finished = false; ///< the process ran to the end
    bool opened = false;
    float money = 0; ///< the money read once open; 1000 is the default
    int width = 0; ///< the plain "width" read once open; 0 is the default
    std::vector<std::string> lines; ///< every log line of the start

    /// The lines that contain `text`.
    size_t Count(const std::string& text) const
    {
        return static_cast<size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
    }
};

/// Opens the stores on `folder` as the player's game does, in a process of the player's own.
StartReport StartAsPlayer(const fs::path& folder)
{
    // The lambda runs in another process, so nothing it sets is seen here and the results travel
    // as text: opened, money and width on one line, then for each log line its length, a newline
    // and its bytes. The line "store: x" is sent as 8, a newline and those 8 characters. The
    // length keeps a log line that itself holds a newline in one piece, which the tests look for.
    std::optional<std::string> sent = PlayerProcess::Run([&] {
        LogCapture capture;
        bool opened = static_cast<bool>(Stores::Open(folder));
        float money = opened ? ObscuredStore::Main().GetFloat(kMoneyKey, 1000.0f) : 0.0f;
        int width = opened ? PlainStore::Main().GetInt("width") : 0;
        Stores::Close();
        std::ostringstream out;
        out << opened << ' ' << money << ' ' << width << '\n';
        for (const std::string& line : capture.Lines())
            out << line.size() << '\n' << line;
        return out.str();
    });
    StartReport report;
    // Without an answer the report keeps its initial values, so `finished` stays false and the
    // caller can tell a failed process from a refused start.
    if (!sent) return report;
    std::istringstream in(*sent);
    in >> report.opened >> report.money >> report.width;
    // Steps over the newline after the width. The same is done after each length, because the read
    // that follows takes exactly `size` bytes and would otherwise begin with the newline.
    in.get();
    size_t size = 0;
    while (in >> size) {
        in.get();
        std::string line(size, '\0');
        in.read(line.data(), static_cast<std::streamsize>(size));
        report.lines.push_back(std::move(line));
    }
    // The loop ends when no further length can be read. At the proper end of the text that sets
    // eof; stopping at something that is not a number does not.
    report.finished = static_cast<bool>(in.eof());
    return report;
}

class StoresTest : public testing::Test {
protected:
    // Runs before the folder member is destroyed, so the stores are not left open on a folder that
    // is going away, also when an assertion ended the test early.
    void TearDown() override { Stores::Close(); }

    fs::path DbFile() const { return folder / Stores::kDatabaseFile; }
    fs::path SecretFile() const { return folder / Stores::kSecretFile; }

    /// A saved game of several pages, closed, so the file alone holds it.
    void SaveAGame()
    {
        ASSERT_TRUE(Stores::Open(folder.Path()));
        // 600 values make the file large enough for the damage cases, which cut off 4096 bytes or
        // overwrite bytes beyond the first 4096.
        for (int i = 0; i < 300; ++i) {
            PlainStore::Main().SetInt("plain" + std::to_string(i), i);
            ObscuredStore::Main().SetInt("obscured" + std::to_string(i), i);
        }
        Stores::Close();
    }

    /// Progress worth keeping: money in the obscured store, a device fact in the plain one.
    void SaveProgress()
    {
        ASSERT_TRUE(Stores::Open(folder.Path()));
        ObscuredStore::Main().SetFloat(kMoneyKey, 5555.0f);
        PlainStore::Main().SetInt("width", 1920);
        Stores::Close();
    }
    /// Opens the stores here, as root may, and says whether the saved progress is all there.
    bool ProgressIsThere()
    {
        if (!Stores::Open(folder.Path())) return false;
        // The defaults passed here, 1000 and 0, differ from the saved 5555 and 1920, so a value
        // that was lost cannot pass for a saved one.
        bool there = ObscuredStore::Main().GetFloat(kMoneyKey, 1000.0f) == 5555.0f
            && PlainStore::Main().GetInt("width") == 1920;
        Stores::Close();
        return there;
    }

    /// Files in the folder whose name contains `part`, in name order.
    std::vector<fs::path> FilesNamed(const std::string& part) const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }
    /// Files moved aside as "<part>...", without the journals SQLite keeps beside a database.
    std::vector<fs::path> MovedAside(const std::string& part) const
    {
        std::vector<fs::path> found = FilesNamed(part + ".damaged-");
        // A journal moved along with its database carries the same ".damaged-" name plus "-wal".
        // Dropping it lets the tests expect exactly one file per database moved aside.
        std::erase_if(found, [](const fs::path& file) { return file.string().ends_with("-wal"); });
        return found;
    }

    TempDir folder;
};

TEST_F(StoresTest, FirstStartMakesTheFileAndAnOwnerOnlySecret)
{
    // Neither "nested" nor "data" exists yet, so Open has to create the whole path.
    ASSERT_TRUE(Stores::Open(folder / "nested" / "data"));
    EXPECT_TRUE(Stores::IsOpen());
    EXPECT_TRUE(fs::exists(folder / "nested" / "data" / Stores::kDatabaseFile));
    struct stat info { };
    ASSERT_EQ(::stat((folder / "nested" / "data" / Stores::kSecretFile).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ObscuredStore::Main().GetInt("sdfk3456kdkf34", 1), 1);

    Stores::Close();
    EXPECT_FALSE(Stores::IsOpen());
}

struct DamageCase {
    const char* name;
    /// Turns the saved game's bytes into the damaged file.
    std::function<std::string(const std::string& saved)> damage;
};

// Each case damages a closed, valid save. The start must still succeed, on a new file, with the
// damaged bytes kept under another name.
class StoresDamage : public StoresTest, public testing::WithParamInterface<DamageCase> { };

TEST_P(StoresDamage, DamagedFileIsKeptAsideAndTheGameStartsWithDefaults)
{
    SaveAGame();
    // The damaged bytes are kept in memory as well, to compare them with the file moved aside: it
    // must be kept exactly as found, without any attempt at repair.
    const std::string damaged = GetParam().damage(TempDir::ReadFile(DbFile()));
    TempDir::WriteFile(DbFile(), damaged);

    LogCapture capture;
    ASSERT_TRUE(Stores::Open(folder.Path()));
    for (const std::string& line : capture.Lines())
        EXPECT_EQ(line.find('\n'), std::string::npos) << "a line of several lines: " << line;
    // One line has to tell everything: that the file is damaged, that it was moved, and, checked
    // below, the path it was moved to.
    EXPECT_EQ(capture.Count("moved to"), 1u);
    EXPECT_EQ(capture.Count("store: " + DbFile().string() + " is damaged"), 1u);
    EXPECT_EQ(ObscuredStore::Main().GetInt("obscured5", -1), -1);
    EXPECT_EQ(PlainStore::Main().GetInt("plain5", -1), -1);

    auto aside = MovedAside(Stores::kDatabaseFile);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(capture.Count(aside[0].string()), 1u) << "the line names where the file went";
    EXPECT_EQ(TempDir::ReadFile(aside[0]), damaged);

    // The fresh file works and lasts.
    ObscuredStore::Main().SetInt("sdfk3456kdkf34", 4);
    Stores::Close();
    // Clearing the lines makes the count below speak of the second start only: the replacement
    // file must not be taken for damaged again.
    capture.Clear();
    ASSERT_TRUE(Stores::Open(folder.Path()));
    EXPECT_EQ(ObscuredStore::Main().GetInt("sdfk3456kdkf34"), 4);
    EXPECT_EQ(capture.Count("moved to"), 0u);
}

// TruncatedAtAPage takes exactly 4096 bytes off the end, so with pages of that size the file still
// consists of whole pages. HeaderOnly keeps the first 100 bytes, which is the length of SQLite's
// file header, and so has a valid beginning with nothing behind it.
INSTANTIATE_TEST_SUITE_P(Stores, StoresDamage,
    testing::Values(
        // name, damage
        DamageCase { "Garbage", [](const std::string&) { return std::string(20000, '\x5a'); } },
        DamageCase { "Empty", [](const std::string&) { return std::string(); } },
        DamageCase { "Truncated", [](const std::string& saved) { return saved.substr(0, saved.size() / 2); } },
        DamageCase {
            "TruncatedAtAPage", [](const std::string& saved) { return saved.substr(0, saved.size() - 4096); } },
        DamageCase { "HeaderOnly", [](const std::string& saved) { return saved.substr(0, 100); } },
        DamageCase { "OverwrittenPage",
            [](const std::string& saved) {
                std::string damaged = saved;
                // Overwrites bytes 4104 to 6143 and leaves the first 4096 intact, so the file
                // still begins like a good database and the damage shows only when later content
                // is looked at.
                for (size_t i = 4096 + 8; i < 4096 + 2048 && i < damaged.size(); ++i)
                    damaged[i] = '\x7f';
                return damaged;
            } }),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(StoresTest, AJournalLeftBesideADamagedFileGoesWithIt)
{
    SaveAGame();
    ASSERT_TRUE(Stores::Open(folder.Path()));
    ObscuredStore::Main().SetInt("sdfk3456kdkf34", 9); // the journal holds this change only
    const fs::path journal = DbFile().string() + "-wal";
    // The journal is read while the stores are open because SQLite normally folds it into the
    // database and deletes it when the last connection closes.
    const std::string journalBytes = TempDir::ReadFile(journal);
    ASSERT_FALSE(journalBytes.empty()) << "an open store keeps its journal beside the file";
    Stores::Close();
    // The journal is put back beside a ruined database, as after a crash. SQLite finds a journal
    // by the database's name, so if only the database were moved away, the old journal would lie
    // beside the new file.
    TempDir::WriteFile(DbFile(), std::string(8192, '\x33'));
    TempDir::WriteFile(journal, journalBytes);

    ASSERT_TRUE(Stores::Open(folder.Path()));
    // The default 1 must come back; a 9 would have come out of the old journal.
    EXPECT_EQ(ObscuredStore::Main().GetInt("sdfk3456kdkf34", 1), 1) << "the old journal was replayed";
    auto aside = MovedAside(Stores::kDatabaseFile);
    ASSERT_EQ(aside.size(), 1u);
    // The journal follows the database under its new name, so the two still belong together where
    // they are kept.
    EXPECT_EQ(TempDir::ReadFile(aside[0].string() + "-wal"), journalBytes);
    EXPECT_EQ(TempDir::ReadFile(aside[0]), std::string(8192, '\x33'));
}

struct SecretCase {
    const char* name;
    bool obscuredValues; ///< the saved game holds obscured values, not only plain ones
    std::function<void(const fs::path& secret)> lose;
    bool secretMovedAside;
    bool databaseMovedAside;
};

// What decides the outcome is whether anything was sealed. With obscured values saved, a lost
// secret makes them unreadable and the database is moved aside; with plain values only, the
// database stays in use and just the secret is replaced.
class StoresSecret : public StoresTest, public testing::WithParamInterface<SecretCase> { };

TEST_P(StoresSecret, LostSecretNeverOverwritesWhatItSealed)
{
    const SecretCase& c = GetParam();
    ASSERT_TRUE(Stores::Open(folder.Path()));
    PlainStore::Main().SetInt("width", 1920);
    if (c.obscuredValues) ObscuredStore::Main().SetFloat("s5sad342kksd", 5555.0f);
    Stores::Close();
    // Both files are read before the secret is lost: the database must turn up unchanged in the
    // file moved aside, and the new secret must differ from the old one.
    const std::string savedDb = TempDir::ReadFile(DbFile());
    const std::string savedSecret = TempDir::ReadFile(SecretFile());
    c.lose(SecretFile());
    // A removed secret is recorded as an empty text; it is compared only in the cases that expect
    // a secret file to be moved aside.
    const std::string lostSecret = fs::exists(SecretFile()) ? TempDir::ReadFile(SecretFile()) : "";

    LogCapture capture;
    ASSERT_TRUE(Stores::Open(folder.Path()));
    EXPECT_EQ(ObscuredStore::Main().GetFloat("s5sad342kksd", 1000.0f), 1000.0f);
    EXPECT_EQ(PlainStore::Main().GetInt("width"), c.databaseMovedAside ? 0 : 1920);
    // When both files are moved there is still one line, not one for each file.
    EXPECT_EQ(capture.Count("moved to"), c.secretMovedAside || c.databaseMovedAside ? 1u : 0u);

    auto dbAside = MovedAside(Stores::kDatabaseFile);
    auto secretAside = MovedAside(Stores::kSecretFile);
    ASSERT_EQ(dbAside.size(), c.databaseMovedAside ? 1u : 0u);
    ASSERT_EQ(secretAside.size(), c.secretMovedAside ? 1u : 0u);
    if (c.databaseMovedAside) {
        EXPECT_EQ(TempDir::ReadFile(dbAside[0]), savedDb);
    }
    if (c.secretMovedAside) {
        EXPECT_EQ(TempDir::ReadFile(secretAside[0]), lostSecret);
    }
    EXPECT_NE(TempDir::ReadFile(SecretFile()), savedSecret);
    EXPECT_EQ(TempDir::ReadFile(SecretFile()).size(), 32u);

    // The new secret is the one used from now on.
    ObscuredStore::Main().SetFloat("s5sad342kksd", 42.0f);
    Stores::Close();
    ASSERT_TRUE(Stores::Open(folder.Path()));
    EXPECT_EQ(ObscuredStore::Main().GetFloat("s5sad342kksd"), 42.0f);
}

// The short secrets, of 16 and 3 bytes, still exist as files and are therefore moved aside; a
// missing one leaves nothing to move.
INSTANTIATE_TEST_SUITE_P(Stores, StoresSecret,
    testing::Values(
        // name, obscured values saved, how the secret is lost, secret moved aside, database moved aside
        SecretCase { "MissingWithValues", true, [](const fs::path& s) { fs::remove(s); }, false, true },
        SecretCase { "ShortWithValues", true, [](const fs::path& s) { fs::resize_file(s, 16); }, true, true },
        SecretCase { "MissingWithPlainOnly", false, [](const fs::path& s) { fs::remove(s); }, false, false },
        SecretCase { "ShortWithPlainOnly", false, [](const fs::path& s) { fs::resize_file(s, 3); }, true, false }),
    [](const testing::TestParamInfo<SecretCase>& info) { return info.param.name; });

struct ForeignSecretCase {
    const char* name;
    bool obscuredValues; ///< the save holds obscured values, not only plain ones
    bool olderSave; ///< the save was made before the stores kept a check of their secret
    bool movedAside; ///< both files are kept aside and the game starts afresh
};

// Unlike a lost secret, a foreign one is well formed, so it can be told only by trying it against
// the save: against the stored check or, in an older save without one, against the sealed values.
class StoresForeignSecret : public StoresTest, public testing::WithParamInterface<ForeignSecretCase> { };

TEST_P(StoresForeignSecret, ASecretThatDoesNotOpenTheSaveNeverForksIt)
{
    const ForeignSecretCase& c = GetParam();
    ASSERT_TRUE(Stores::Open(folder.Path()));
    PlainStore::Main().SetInt("width", 1920);
    if (c.obscuredValues) ObscuredStore::Main().SetFloat(kMoneyKey, 5555.0f);
    Stores::Close();
    if (c.olderSave) {
        // Removing the table gives the save the shape of an older one. The database closes at the
        // end of this block, so the bytes read next are final and Stores::Open finds the file
        // free.
        auto db = Database::Open(DbFile());
        ASSERT_TRUE(db);
        ASSERT_TRUE((*db)->Execute("DROP TABLE IF EXISTS secretcheck"));
    }
    const std::string savedDb = TempDir::ReadFile(DbFile());
    // 32 bytes is the right size for a secret, so its length gives no hint that it is the wrong
    // one.
    const std::string foreign(32, 'f');
    TempDir::WriteFile(SecretFile(), foreign);

    LogCapture capture;
    ASSERT_TRUE(Stores::Open(folder.Path()));
    EXPECT_EQ(ObscuredStore::Main().GetFloat(kMoneyKey, 1000.0f), 1000.0f);
    // With nothing sealed the save stays in use and the width survives; otherwise the whole save
    // is put aside, plain values included, and the width falls back to 0.
    EXPECT_EQ(PlainStore::Main().GetInt("width"), c.movedAside ? 0 : 1920);
    auto dbAside = MovedAside(Stores::kDatabaseFile);
    auto secretAside = MovedAside(Stores::kSecretFile);
    if (c.movedAside) {
        ASSERT_EQ(dbAside.size(), 1u);
        ASSERT_EQ(secretAside.size(), 1u);
        EXPECT_TRUE(TempDir::ReadFile(dbAside[0]) == savedDb) << "the save kept aside is not the one found";
        EXPECT_EQ(TempDir::ReadFile(secretAside[0]), foreign);
        // A single store line covers both files; the checks below find both new paths in it.
        ASSERT_EQ(capture.Count("store: "), 1u);
        EXPECT_EQ(capture.Count("store: " + SecretFile().string() + " does not open the saved values"), 1u)
            << capture.Lines().front();
        EXPECT_EQ(capture.Count(dbAside[0].string()), 1u);
        EXPECT_EQ(capture.Count(secretAside[0].string()), 1u);
        EXPECT_NE(TempDir::ReadFile(SecretFile()), foreign) << "a new secret is made";
    } else {
        EXPECT_TRUE(dbAside.empty());
        EXPECT_TRUE(secretAside.empty());
        EXPECT_EQ(capture.Count("store: "), 0u) << "nothing was sealed, so nothing is lost";
    }

    // From now on the secret in place opens what is written.
    ObscuredStore::Main().SetFloat(kMoneyKey, 42.0f);
    Stores::Close();
    capture.Clear();
    ASSERT_TRUE(Stores::Open(folder.Path()));
    EXPECT_EQ(ObscuredStore::Main().GetFloat(kMoneyKey), 42.0f);
    EXPECT_EQ(capture.Count("store: "), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoresForeignSecret,
    testing::Values(
        // name, obscured values saved, save older than the check, both kept aside
        ForeignSecretCase { "WithValues", true, false, true },
        ForeignSecretCase { "WithValuesInAnOlderSave", true, true, true },
        ForeignSecretCase { "PlainOnly", false, false, false },
        ForeignSecretCase { "PlainOnlyInAnOlderSave", false, true, false }),
    [](const testing::TestParamInfo<ForeignSecretCase>& info) { return info.param.name; });

TEST_F(StoresTest, AnOlderSaveKeepsItsProgressAndGetsItsCheck)
{
    SaveProgress();
    {
        // This block, like the one further down, ends the direct connection before the stores open
        // the file, which they refuse to do while another holds it.
        auto db = Database::Open(DbFile());
        ASSERT_TRUE(db);
        ASSERT_TRUE((*db)->Execute("DROP TABLE IF EXISTS secretcheck"));
    }
    LogCapture capture;
    // This open finds sealed values without a check. The secret opens them, so the progress is
    // kept and the check is added without a log line.
    EXPECT_TRUE(ProgressIsThere());
    EXPECT_EQ(capture.Count("store: "), 0u);
    {
        auto db = Database::Open(DbFile());
        ASSERT_TRUE(db);
        auto checks = Statement::Prepare(**db, "SELECT COUNT(*) FROM secretcheck");
        ASSERT_TRUE(checks);
        ASSERT_EQ(checks->Next(), Statement::Step::Row);
        EXPECT_EQ(checks->ColumnInt64(0), 1) << "the first open wrote the check";
    }

    // A foreign secret is now told by the check.
    const std::string savedSecret = TempDir::ReadFile(SecretFile());
    TempDir::WriteFile(SecretFile(), std::string(32, 'f'));
    ASSERT_TRUE(Stores::Open(folder.Path()));
    EXPECT_EQ(capture.Count("does not open the saved values"), 1u);
    // The stores must be closed before their new database is removed and the old one renamed into
    // its place.
    Stores::Close();
    auto dbAside = MovedAside(Stores::kDatabaseFile);
    ASSERT_EQ(dbAside.size(), 1u);

    // The save kept aside still opens with the secret it was made with.
    fs::remove(DbFile());
    fs::rename(dbAside[0], DbFile());
    TempDir::WriteFile(SecretFile(), savedSecret);
    capture.Clear();
    // Moving a save aside must be reversible: the renamed database and the old secret together
    // give the progress back without a log line.
    EXPECT_TRUE(ProgressIsThere());
    EXPECT_EQ(capture.Count("store: "), 0u);
}

/// The data folder of a walk-through case, with what the case keeps between spoiling and mending.
struct DataFolder {
    fs::path dir;
    fs::path db;
    fs::path secret;
    std::string savedSecret; ///< the secret as it was before the case spoiled anything
    std::unique_ptr<Database> firstGame; ///< the store lock of a game already running there
};

enum class Outcome {
    Refused, ///< the game does not start and changes nothing
    FreshStart, ///< the game starts with defaults, both files of the old save kept
    Kept, ///< the game starts with the progress
};

// One way to spoil a saved game, with the expected outcome. The cases that end in a refusal supply
// a `mend`, which is called after the start; the others pass nullptr, since it is not called for
// them.
struct StartCase {
    const char* name;
    std::function<void(DataFolder&)> spoil;
    std::function<void(DataFolder&)> mend; ///< what the player does after a refusal
    Outcome outcome;
    const char* said; ///< part of the one line the store writes
};

// gtest finds this by argument lookup when it prints a parameter, so it has to be in the same
// namespace as StartCase. Without it gtest would print the struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

void PutBackTheSecret(DataFolder& data)
{
    // remove_all copes with each thing a case may have put here: a file, a link to itself or a
    // folder. Writing without removing would fail on the last two.
    fs::remove_all(data.secret);
    TempDir::WriteFile(data.secret, data.savedSecret);
    ::chmod(data.secret.c_str(), 0600);
    PlayerProcess::HandOver(data.secret);
}

class StoresWalkthrough : public StoresTest, public testing::WithParamInterface<StartCase> {
protected:
    /// Whether a file in the folder holds exactly `bytes`, under `name` or a name set aside from it.
    bool KeptOnDisk(const std::string& name, const std::string& bytes) const
    {
        std::vector<fs::path> candidates = MovedAside(name);
        candidates.push_back(folder / name);
        return std::ranges::any_of(candidates, [&](const fs::path& file) {
            // symlink_status looks at the entry itself. Following a link that points to itself
            // would end in an error instead of a plain no.
            return fs::is_regular_file(fs::symlink_status(file)) && TempDir::ReadFile(file) == bytes;
        });
    }
};

TEST_P(StoresWalkthrough, ASaveIsNeverLostOrForked)
{
    const StartCase& c = GetParam();
    // The order matters: the progress is saved and the secret remembered while both files are
    // intact, then the folder is handed over, and only then does the case spoil it, so that the
    // modes it sets are the ones the start meets.
    SaveProgress();
    DataFolder data { folder.Path(), DbFile(), SecretFile(), TempDir::ReadFile(SecretFile()), nullptr };
    PlayerProcess::HandOver(folder.Path());
    c.spoil(data);
    // Read after the spoiling: what must survive is the file as the start found it, not the good
    // save from before. A text is left empty when there is no regular file to read.
    const std::string dbFound = fs::is_regular_file(DbFile()) ? TempDir::ReadFile(DbFile()) : "";
    const bool secretIsAFile = fs::is_regular_file(fs::symlink_status(SecretFile()));
    const std::string secretFound = secretIsAFile ? TempDir::ReadFile(SecretFile()) : "";

    StartReport start = StartAsPlayer(folder.Path());
    ASSERT_TRUE(start.finished) << "the player's process did not run to the end";
    for (const std::string& line : start.lines)
        EXPECT_EQ(line.find('\n'), std::string::npos) << "a line of several lines: " << line;
    ASSERT_EQ(start.Count("store: "), 1u) << "one line says what happened";
    const std::string& line = start.lines.front();
    RecordProperty("storeLine", line);
    EXPECT_NE(line.find(c.said), std::string::npos) << line;
    // Releases the lock of the game that SecondGame left running. ProgressIsThere opens the same
    // database below and would be refused otherwise. In the other cases the pointer is already
    // null.
    data.firstGame.reset();

    switch (c.outcome) {
    case Outcome::Refused:
        EXPECT_FALSE(start.opened) << "the game started: " << line;
        EXPECT_NE(line.find("then start again"), std::string::npos) << "the line says what to do: " << line;
        // A refusal must leave the folder as it was: nothing moved aside, and the same bytes in
        // the database and, where it is a file, the secret.
        EXPECT_TRUE(FilesNamed(".damaged-").empty());
        EXPECT_TRUE(TempDir::ReadFile(DbFile()) == dbFound) << "the save was changed";
        if (secretIsAFile) {
            EXPECT_EQ(TempDir::ReadFile(SecretFile()), secretFound);
        }
        c.mend(data);
        // This is the point of refusing: the cause lay outside the save, so once it is removed the
        // money and the width are back.
        EXPECT_TRUE(ProgressIsThere()) << "once mended, the progress is all there";
        break;
    case Outcome::FreshStart:
        ASSERT_TRUE(start.opened) << line;
        EXPECT_EQ(start.money, 1000.0f);
        EXPECT_EQ(start.width, 0);
        EXPECT_NE(line.find("moved to"), std::string::npos) << "the line says where the save went: " << line;
        // The spoiled file may be found under its old name or a moved-aside one; what counts is
        // that its exact bytes still exist somewhere in the folder.
        EXPECT_TRUE(KeptOnDisk(Stores::kDatabaseFile, dbFound)) << "the database was not kept";
        EXPECT_TRUE(!secretIsAFile || KeptOnDisk(Stores::kSecretFile, secretFound)) << "the secret was not kept";
        break;
    case Outcome::Kept:
        ASSERT_TRUE(start.opened) << line;
        EXPECT_EQ(start.money, 5555.0f);
        EXPECT_EQ(start.width, 1920);
        EXPECT_TRUE(FilesNamed(".damaged-").empty());
        // The secret's bytes are unchanged and only its mode is corrected, here from 0644 to 0600.
        EXPECT_EQ(TempDir::ReadFile(SecretFile()), secretFound);
        EXPECT_EQ(fs::status(SecretFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        break;
    }
}

// Damaged or mismatched contents lead to a fresh start with the old files kept. Trouble with
// access, such as permissions, a looping link, a folder in the secret's place or a second game,
// leads to a refusal, because the save itself may be perfectly good. A secret that others can read
// is corrected and the start goes on.
INSTANTIATE_TEST_SUITE_P(Stores, StoresWalkthrough,
    testing::Values(
        // name, what happened to the folder, how the player mends it, outcome, what the line says
        StartCase { "DamagedSecret", [](DataFolder& d) { fs::resize_file(d.secret, 16); }, nullptr, Outcome::FreshStart,
            "holds 16 bytes instead of 32" },
        StartCase { "ForeignSecret", [](DataFolder& d) { TempDir::WriteFile(d.secret, std::string(32, 'f')); }, nullptr,
            Outcome::FreshStart, "does not open the saved values" },
        StartCase { "SecretNotThePlayers", [](DataFolder& d) { PlayerProcess::MakeUnreadable(d.secret); },
            PutBackTheSecret, Outcome::Refused, "device.key cannot be opened (Permission denied)" },
        StartCase { "SecretLinkToItself",
            [](DataFolder& d) {
                fs::remove(d.secret);
                // The target is the link's own file name, relative to its folder, so following it
                // comes back to the same link without end.
                fs::create_symlink(d.secret.filename(), d.secret);
            },
            PutBackTheSecret, Outcome::Refused, "device.key cannot be opened (Too many levels of symbolic links)" },
        StartCase { "SecretIsAFolder",
            [](DataFolder& d) {
                fs::remove(d.secret);
                fs::create_directory(d.secret);
                PlayerProcess::HandOver(d.secret);
            },
            PutBackTheSecret, Outcome::Refused, "device.key is a folder" },
        StartCase { "SecretOthersCanRead", [](DataFolder& d) { ::chmod(d.secret.c_str(), 0644); }, nullptr,
            Outcome::Kept, "made it owner-only (0600)" },
        StartCase { "DamagedDatabase", [](DataFolder& d) { TempDir::WriteFile(d.db, std::string(20000, 'Z')); },
            nullptr, Outcome::FreshStart, "prefs.db is damaged" },
        StartCase { "EmptyDatabase", [](DataFolder& d) { fs::resize_file(d.db, 0); }, nullptr, Outcome::FreshStart,
            "prefs.db is damaged (empty" },
        StartCase { "TruncatedDatabase", [](DataFolder& d) { fs::resize_file(d.db, fs::file_size(d.db) / 2); }, nullptr,
            Outcome::FreshStart, "prefs.db is damaged" },
        StartCase { "DatabaseNotThePlayers", [](DataFolder& d) { PlayerProcess::MakeUnreadable(d.db); },
            [](DataFolder& d) {
                ::chmod(d.db.c_str(), 0600);
                PlayerProcess::HandOver(d.db);
            },
            Outcome::Refused, "prefs.db cannot be read (Permission denied)" },
        StartCase { "ReadOnlyDatabase", [](DataFolder& d) { ::chmod(d.db.c_str(), 0444); },
            [](DataFolder& d) { ::chmod(d.db.c_str(), 0600); }, Outcome::Refused, "prefs.db is read-only" },
        StartCase { "ReadOnlyFolder", [](DataFolder& d) { ::chmod(d.dir.c_str(), 0555); },
            [](DataFolder& d) { ::chmod(d.dir.c_str(), 0700); }, Outcome::Refused, "is read-only" },
        StartCase { "SecondGame",
            [](DataFolder& d) {
                auto running = Database::Open(d.db);
                ASSERT_TRUE(running);
                // The connection is moved out of the lambda into the case's data; as a local it
                // would close on return and the start would find the file free.
                d.firstGame = std::move(*running);
            },
            [](DataFolder&) {}, Outcome::Refused, "prefs.db is in use by another copy of the game" }),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

TEST_F(StoresTest, AFileInUseIsReportedAndLeftAlone)
{
    SaveAGame();
    const std::string saved = TempDir::ReadFile(DbFile());
    // A second connection in the same process stands for another running game. Unlike damage, a
    // file in use must lead to an error with nothing moved.
    auto holder = Database::Open(DbFile());
    ASSERT_TRUE(holder);

    LogCapture capture;
    auto opened = Stores::Open(folder.Path());
    ASSERT_FALSE(opened);
    EXPECT_FALSE(Stores::IsOpen());
    EXPECT_EQ(capture.Count("store: "), 1u);
    // The caller's error text also has to appear in the one log line, so the two tell the same
    // story.
    EXPECT_NE(capture.Lines().front().find(opened.error()), std::string::npos);
    EXPECT_TRUE(FilesNamed(".damaged-").empty());

    // The holder is closed before the comparison, so the bytes read are those of a database at
    // rest.
    holder->reset();
    EXPECT_EQ(TempDir::ReadFile(DbFile()), saved);
}

TEST_F(StoresTest, EachContextHasItsOwnStoresOnItsOwnFolder)
{
    // Declared before the context, so it is destroyed after it: the stores of `other` are still
    // open on this folder when the test ends.
    TempDir otherFolder;
    Context other;
    ASSERT_TRUE(Stores::Open(folder.Path()));
    ObscuredStore::Main().SetInt("sdfk3456kdkf34", 3);
    PlainStore::Main().SetInt("width", 800);
    {
        // Until the end of the block the static calls on Stores, ObscuredStore and PlainStore act
        // on the stores of `other`. The outer stores stay open meanwhile but are not visible here.
        ContextScope scope(other);
        EXPECT_FALSE(Stores::IsOpen());
        ASSERT_TRUE(Stores::Open(otherFolder.Path()));
        ObscuredStore::Main().SetInt("sdfk3456kdkf34", 9);
        PlainStore::Main().SetInt("width", 1920);
    }
    EXPECT_TRUE(Stores::IsOpen());
    EXPECT_EQ(ObscuredStore::Main().GetInt("sdfk3456kdkf34"), 3);
    EXPECT_EQ(PlainStore::Main().GetInt("width"), 800);
    // Closes the stores of the outer context only; the block below checks that those of `other`
    // are still open with their values.
    Stores::Close();
    {
        ContextScope scope(other);
        ASSERT_TRUE(Stores::IsOpen()) << "closing one context's stores closed the other's";
        EXPECT_EQ(ObscuredStore::Main().GetInt("sdfk3456kdkf34"), 9);
        EXPECT_EQ(PlainStore::Main().GetInt("width"), 1920);
    }

    // Each folder kept its own values.
    ASSERT_TRUE(Stores::Open(folder.Path()));
    EXPECT_EQ(ObscuredStore::Main().GetInt("sdfk3456kdkf34"), 3);
    EXPECT_TRUE(fs::exists(otherFolder / Stores::kDatabaseFile));
}

/// Reads one whole report from the child; false at the end of the pipe.
bool ReadReport(int fd, int& value)
{
    // A pipe read may return fewer bytes than asked for, so the loop collects until the int is
    // complete. An interrupted read is repeated. A result of 0 means that no writer is left, and a
    // partly received report is then dropped.
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    while (got < sizeof value) {
        ssize_t n = ::read(fd, bytes + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Runs in the forked child and does not return. The number is sent only after its three
// assignments have returned, so a received i promises that "n" + i, "t" + i and a "last" of at
// least i are stored. _exit leaves without running the exit handlers and static destructors
// inherited from the test process.
[[noreturn]] void AssignUntilKilled(const fs::path& folder, int first, int reportFd)
{
    if (!Stores::Open(folder)) ::_exit(2);
    ObscuredStore& store = ObscuredStore::Main();
    for (int i = first;; ++i) {
        store.SetInt("n" + std::to_string(i), i);
        store.SetText("t" + std::to_string(i), "text " + std::to_string(i));
        store.SetInt("last", i);
        if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
    }
}

TEST_F(StoresTest, EveryAssignmentThatReturnedSurvivesSigkill)
{
    constexpr int kRounds = 3;
    constexpr int kReportsBeforeKill = 1000;
    std::vector<int> returned;
    // Each round goes on counting where the one before stopped, so a new child does not rewrite
    // keys reported earlier and their loss would still be noticed.
    int first = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The child writes its reports to the second end and the parent reads from the first. Each
        // closes the end it does not use; if the parent kept the writing end open, its last
        // ReadReport would wait for ever instead of seeing the end of the pipe.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The parent has no stores open here: each round closes them at its end. An SQLite
        // connection must not be carried across a fork.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            AssignUntilKilled(folder.Path(), first, pipeFds[1]);
        }
        ::close(pipeFds[1]);

        int reports = 0;
        int value = 0;
        // Waits for 1000 reports before killing, so the kill lands while the child is busy
        // writing. The loop ends sooner if the child exits by itself.
        while (reports < kReportsBeforeKill && ReadReport(pipeFds[0], value)) {
            returned.push_back(value);
            ++reports;
        }
        ::kill(child, SIGKILL);
        // Reports already in the pipe stand for assignments that returned before the kill.
        while (ReadReport(pipeFds[0], value))
            returned.push_back(value);
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must have died from the kill. Had it left by itself, the status would show its
        // exit code: 2 when the stores did not open, 3 when a report could not be written.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        ASSERT_EQ(reports, kReportsBeforeKill);

        LogCapture capture;
        ASSERT_TRUE(Stores::Open(folder.Path()));
        // Opening after a kill must not log anything: a journal left behind by the child is normal
        // and not damage.
        EXPECT_EQ(capture.Count("store:"), 0u);
        ObscuredStore& store = ObscuredStore::Main();
        int lost = 0;
        // `returned` grows over the rounds, so the third round also checks what the first two
        // children reported. Numbers and texts are counted separately, so one number can add 2 to
        // `lost`.
        for (int i : returned) {
            if (store.GetInt("n" + std::to_string(i), -1) != i) ++lost;
            if (store.GetText("t" + std::to_string(i)) != "text " + std::to_string(i)) ++lost;
        }
        EXPECT_EQ(lost, 0) << "of " << returned.size() << " assignments";
        // Not an equality, because the child may be killed after storing "last" but before sending
        // the report: the last report can be 1041 while "last" is already 1042. The next round
        // then starts at 1043.
        EXPECT_GE(store.GetInt("last", -1), returned.back());
        first = store.GetInt("last", -1) + 1;
        Stores::Close();
    }
    EXPECT_TRUE(FilesNamed(".damaged-").empty());
}

} // namespace
} // namespace engine
