/*
 * Checks the store that keeps its values sealed in the database, both through its own interface
 * and by reading and altering its table directly with SQLite. The direct helpers work on a closed
 * store: a test assigns, closes, edits rows, then opens again and looks at values and log lines.
 * Further tests follow how a text found only in the plain store moves into the obscured one on its
 * first read, and what blocks that move. The last group builds the stores by hand on a database
 * whose page limit is lowered, so that writes are refused while reads must go on working.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/store/Database.h"
#include "platform/store/DeviceSecret.h"
#include "platform/store/ObscuredStore.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Stores.h"
#include "support/StoresFixture.h"

namespace engine {
namespace {

using testing_support::TempDir;
using Bytes = std::vector<unsigned char>;

/// The obscured table as it lies in the file, read and altered behind the store's back.
struct RawRow {
    Bytes key;
    int64_t type;
    Bytes value;
};

// Opens a connection of its own, so it sees what is in the file and not what a store holds in
// memory. Rows come back in whatever order SQLite gives, so callers compare them by key.
std::vector<RawRow> ReadRows(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, type, value FROM obscured", -1, &select, nullptr);
    std::vector<RawRow> rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
        auto blob = [&](int column) {
            // The bytes are copied here because SQLite's blob pointer is valid only until the next
            // step or finalize.
            auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(select, column));
            return Bytes(data, data + sqlite3_column_bytes(select, column));
        };
        rows.push_back({ blob(0), sqlite3_column_int64(select, 1), blob(2) });
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// Finds the row by its key and overwrites type and value, so a test may alter those two but must
// leave the key as it was read. An UPDATE that matches no row also ends in SQLITE_DONE, so the
// expectation below does not show that a row was found.
void WriteRow(const std::filesystem::path& file, const RawRow& row)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE obscured SET type = ?2, value = ?3 WHERE key = ?1", -1, &update, nullptr);
    sqlite3_bind_blob(update, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(update, 2, row.type);
    sqlite3_bind_blob(update, 3, row.value.data(), static_cast<int>(row.value.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
    sqlite3_close(db);
}

class ObscuredStoreTest : public testing_support::StoresFixture {
protected:
    std::filesystem::path File() const { return folder / Stores::kDatabaseFile; }

    /// Assigns `assign`, closes, and returns the one row that assignment added.
    RawRow AddRow(const std::function<void()>& assign)
    {
        // Closing first puts earlier assignments in the file, so `before` is complete. The new row
        // is then the one whose key was not there before, which spares the test from knowing how a
        // key name is stored. The stores are closed on return, ready for WriteRow.
        Stores::Close();
        auto before = ReadRows(File());
        EXPECT_TRUE(Stores::Open(folder.Path()));
        assign();
        Stores::Close();
        for (RawRow& row : ReadRows(File())) {
            bool known
                = std::any_of(before.begin(), before.end(), [&](const RawRow& old) { return old.key == row.key; });
            if (!known) return row;
        }
        ADD_FAILURE() << "the assignment added no row";
        return {};
    }
};

TEST_F(ObscuredStoreTest, KeysNeverWrittenGiveTheCallersDefault)
{
    EXPECT_EQ(Store().GetInt("sdfk3456kdkf34", 1), 1);
    EXPECT_EQ(Store().GetFloat("s5sad342kksd", 1000.0f), 1000.0f);
    EXPECT_EQ(Store().GetInt64("zelidegtasd3"), 0);
    EXPECT_TRUE(Store().GetBool("fsfsaiir32sxsdi", true));
    EXPECT_EQ(Store().GetText("rp1lsadl", "Guest"), "Guest");
    EXPECT_EQ(Store().GetVector("ens324oner23"), glm::vec3(0.0f));
    EXPECT_EQ(Store().GetRotation("en3ss324123"), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(ObscuredStoreTest, EveryTypeReadsBackAfterReopen)
{
    // The length is given because the text holds a zero byte: 4 letters, the zero, 3 letters, a
    // space and the 3 bytes of the euro sign make 12. Without it the string would end after
    // "Mari".
    const std::string text("Mari\0ana \xE2\x82\xAC", 12);
    // The squares of the parts add up to 0.8125, so this is not a unit rotation; a store that
    // normalised it would fail the exact comparison below.
    const glm::quat rotation(0.5f, -0.5f, 0.5f, 0.25f);
    Store().SetInt("int", -7);
    Store().SetFloat("float", -250.75f);
    Store().SetInt64("int64", 638400000000000000);
    Store().SetBool("bool", true);
    Store().SetText("text", text);
    Store().SetText("empty", "");
    Store().SetVector("vector", glm::vec3(1.0f, -2.0f, 3.5f));
    Store().SetRotation("rotation", rotation);

    // The first pass reads what was just assigned; Reopen at its end makes the second pass read
    // what came back from the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "from memory" : "after reopen");
        EXPECT_EQ(Store().GetInt("int"), -7);
        EXPECT_EQ(Store().GetFloat("float"), -250.75f);
        EXPECT_EQ(Store().GetInt64("int64"), 638400000000000000);
        EXPECT_TRUE(Store().GetBool("bool"));
        EXPECT_EQ(Store().GetText("text"), text);
        // A stored empty text is a value, not an absence, so the default must not take its place.
        EXPECT_EQ(Store().GetText("empty", "default"), "");
        EXPECT_EQ(Store().GetVector("vector"), glm::vec3(1.0f, -2.0f, 3.5f));
        glm::quat read = Store().GetRotation("rotation");
        EXPECT_EQ(read.x, rotation.x);
        EXPECT_EQ(read.y, rotation.y);
        EXPECT_EQ(read.z, rotation.z);
        EXPECT_EQ(read.w, rotation.w);
        Reopen();
    }
}

TEST_F(ObscuredStoreTest, AKeyReadAsAnotherTypeGivesTheDefault)
{
    Store().SetInt("sdfk3456kdkf34", 5);
    EXPECT_EQ(Store().GetFloat("sdfk3456kdkf34", 9.0f), 9.0f);
    EXPECT_EQ(Store().GetText("sdfk3456kdkf34", "d"), "d");
    EXPECT_FALSE(Store().GetBool("sdfk3456kdkf34", false));
    // The mismatched reads above must neither convert the entry nor drop it.
    EXPECT_EQ(Store().GetInt("sdfk3456kdkf34"), 5);
}

TEST_F(ObscuredStoreTest, LaterAssignmentsReplaceEarlierOnesOnDisk)
{
    Store().SetInt("sdfk3456kdkf34", 1);
    Reopen();
    Store().SetInt("sdfk3456kdkf34", 2); // over a row not read in this run
    Reopen();
    EXPECT_EQ(Store().GetInt("sdfk3456kdkf34"), 2);
    Store().SetText("sdfk3456kdkf34", "two");
    Reopen();
    EXPECT_EQ(Store().GetText("sdfk3456kdkf34"), "two");
    Stores::Close();
    // The three assignments, including the change from integer to text, leave a single row: the
    // type is not part of what identifies an entry.
    EXPECT_EQ(ReadRows(File()).size(), 1u);
}

struct TamperCase {
    const char* name;
    /// Alters the rows of "rp1lsadl" (text), "knyasad3kkkg" (text) and "sdfk3456kdkf34" (int).
    std::function<void(RawRow& player, RawRow& city, RawRow& level)> tamper;
    // The one key expected to read as its default; the other two must keep their values.
    const char* victim;
};

// ObscuredStoreTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ObscuredStoreTamper : public ObscuredStoreTest, public testing::WithParamInterface<TamperCase> { };

TEST_P(ObscuredStoreTamper, AlteredValueReadsAsDefaultAndStaysUntilWritten)
{
    const TamperCase& c = GetParam();
    RawRow player = AddRow([] { Store().SetText("rp1lsadl", "Mariana Trench"); });
    RawRow city = AddRow([] { Store().SetText("knyasad3kkkg", "Saskatoon"); });
    RawRow level = AddRow([] { Store().SetInt("sdfk3456kdkf34", 7); });
    RawRow* rows[] = { &player, &city, &level };
    // The alteration works on copies in memory. All three rows are then written back, the
    // untouched ones with the bytes they already had.
    c.tamper(player, city, level);
    std::vector<RawRow> tampered;
    for (RawRow* row : rows) {
        WriteRow(File(), *row);
        tampered.push_back(*row);
    }

    // The capture starts before the stores open, so the single rejection line is counted whether
    // it is written on opening or on reading.
    LogCapture capture;
    ASSERT_TRUE(Stores::Open(folder.Path()));
    const std::string victim = c.victim;
    EXPECT_EQ(Store().GetText("rp1lsadl", "Guest"), victim == "rp1lsadl" ? "Guest" : "Mariana Trench");
    EXPECT_EQ(Store().GetText("knyasad3kkkg", ""), victim == "knyasad3kkkg" ? "" : "Saskatoon");
    EXPECT_EQ(Store().GetInt("sdfk3456kdkf34", 1), victim == "sdfk3456kdkf34" ? 1 : 7);
    EXPECT_EQ(capture.Count("failed authentication"), 1u);
    EXPECT_EQ(capture.Count(victim), 1u);

    // Read again: still the default, and no second line.
    EXPECT_EQ(Store().GetInt("sdfk3456kdkf34", 1), victim == "sdfk3456kdkf34" ? 1 : 7);
    EXPECT_EQ(Store().GetText("rp1lsadl", "Guest"), victim == "rp1lsadl" ? "Guest" : "Mariana Trench");
    EXPECT_EQ(capture.Count("failed authentication"), 1u);

    // After closing, the rows must match the altered ones in key, type and value: reading a
    // rejected entry must not replace it with the default.
    Stores::Close();
    auto onDisk = ReadRows(File());
    for (const RawRow& row : tampered) {
        auto same = std::find_if(onDisk.begin(), onDisk.end(),
            [&](const RawRow& r) { return r.key == row.key && r.type == row.type && r.value == row.value; });
        EXPECT_NE(same, onDisk.end()) << "a rejected row was rewritten";
    }

    // An explicit assignment is what replaces a rejected row, and the new value must last through
    // another reopen.
    ASSERT_TRUE(Stores::Open(folder.Path()));
    Store().SetText("rp1lsadl", "Written Again");
    Store().SetText("knyasad3kkkg", "Yukon");
    Store().SetInt("sdfk3456kdkf34", 8);
    Reopen();
    EXPECT_EQ(Store().GetText("rp1lsadl"), "Written Again");
    EXPECT_EQ(Store().GetText("knyasad3kkkg"), "Yukon");
    EXPECT_EQ(Store().GetInt("sdfk3456kdkf34"), 8);
}

// CiphertextCopiedFromAnotherKey moves one text's bytes to another text, so the type agrees and
// only the key can give it away. UnknownTypeTag uses 258, which is 256 + 2: cut down to one byte
// it would pass for 2. CutShort leaves 10 bytes of the value.
INSTANTIATE_TEST_SUITE_P(ObscuredStore, ObscuredStoreTamper,
    testing::Values(
        // name, alteration, key that reads as default
        TamperCase { "FlippedCiphertextByte", [](RawRow& p, RawRow&, RawRow&) { p.value[p.value.size() / 2] ^= 0x20; },
            "rp1lsadl" },
        TamperCase { "CiphertextCopiedFromAnotherKey", [](RawRow& p, RawRow& c, RawRow&) { c.value = p.value; },
            "knyasad3kkkg" },
        TamperCase { "TypeTagChanged", [](RawRow&, RawRow&, RawRow& l) { l.type = 2; }, "sdfk3456kdkf34" },
        TamperCase { "UnknownTypeTag", [](RawRow&, RawRow&, RawRow& l) { l.type = 258; }, "sdfk3456kdkf34" },
        TamperCase { "CutShort", [](RawRow& p, RawRow&, RawRow&) { p.value.resize(10); }, "rp1lsadl" }),
    [](const testing::TestParamInfo<TamperCase>& info) { return info.param.name; });

TEST_F(ObscuredStoreTest, TakesOverAPlainTextOnce)
{
    Plain().SetText("sdm33433clrmrikelmDaf", "Orange");
    // This read does the move: it returns the plain text, stores it obscured and removes the plain
    // entry. That is why "Orange" still comes back after the reopen, when only the obscured row is
    // left.
    EXPECT_EQ(Store().GetText("sdm33433clrmrikelmDaf", "Red"), "Orange");
    EXPECT_FALSE(Plain().HasKey("sdm33433clrmrikelmDaf"));

    Reopen();
    EXPECT_FALSE(Plain().HasKey("sdm33433clrmrikelmDaf"));
    EXPECT_EQ(Store().GetText("sdm33433clrmrikelmDaf", "Red"), "Orange");
    Stores::Close();
    EXPECT_EQ(ReadRows(File()).size(), 1u);
}

TEST_F(ObscuredStoreTest, ReadsAbsentTextsFromThePlainStoreEveryTime)
{
    // The first read finds nothing; the plain text written later is still taken over.
    EXPECT_EQ(Store().GetText("sdm33433clrmrikelbmIveco", "Red"), "Red");
    Plain().SetText("sdm33433clrmrikelbmIveco", "Green");
    EXPECT_EQ(Store().GetText("sdm33433clrmrikelbmIveco", "Red"), "Green");
    EXPECT_FALSE(Plain().HasKey("sdm33433clrmrikelbmIveco"));
}

struct KeepCase {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> check;
};

// Each case arranges the stores once and has its check run before and after a reopen. The checks
// read the key themselves, so the second run also shows that the first one moved nothing.
class ObscuredStoreKeepsPlain : public ObscuredStoreTest, public testing::WithParamInterface<KeepCase> { };

TEST_P(ObscuredStoreKeepsPlain, PlainEntryIsNotTakenOver)
{
    GetParam().arrange();
    GetParam().check();
    Reopen();
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(ObscuredStore, ObscuredStoreKeepsPlain,
    testing::Values(
        // name, what the stores hold, what reads back
        KeepCase { "PlainIntegerUnderTheKey", [] { PlainStore::Main().SetInt("key", 3); },
            [] {
                EXPECT_EQ(ObscuredStore::Main().GetText("key", "d"), "d");
                EXPECT_EQ(PlainStore::Main().GetInt("key"), 3);
            } },
        KeepCase { "ObscuredEntryExists",
            [] {
                PlainStore::Main().SetText("key", "plain");
                // Assigning the obscured value leaves the plain entry under the same key alone;
                // from then on the obscured one wins.
                ObscuredStore::Main().SetText("key", "obscured");
            },
            [] {
                EXPECT_EQ(ObscuredStore::Main().GetText("key"), "obscured");
                EXPECT_EQ(PlainStore::Main().GetText("key"), "plain");
            } },
        KeepCase { "ReadAsAnotherType", [] { PlainStore::Main().SetText("key", "plain"); },
            [] {
                // Only a text read takes over a plain text; an integer read gives its default and
                // leaves the entry in place.
                EXPECT_EQ(ObscuredStore::Main().GetInt("key", 4), 4);
                EXPECT_EQ(PlainStore::Main().GetText("key"), "plain");
            } }),
    [](const testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

TEST_F(ObscuredStoreTest, ARejectedValueIsNotReplacedByThePlainText)
{
    RawRow colour = AddRow([] { Store().SetText("sdm33433clrmrikelmFord", "Blue"); });
    // Index 30 needs a sealed value of at least 31 bytes, although "Blue" itself has only 4;
    // sealing adds the rest.
    colour.value[30] ^= 0x01;
    WriteRow(File(), colour);
    ASSERT_TRUE(Stores::Open(folder.Path()));
    // The plain text is written after the damage, so the read below finds a rejected row and a
    // usable plain text together. It must give the caller's default, since the key still has an
    // obscured row.
    Plain().SetText("sdm33433clrmrikelmFord", "Green");

    LogCapture capture;
    EXPECT_EQ(Store().GetText("sdm33433clrmrikelmFord", "Red"), "Red");
    EXPECT_EQ(capture.Count("failed authentication"), 1u);
    EXPECT_EQ(Plain().GetText("sdm33433clrmrikelmFord"), "Green");
}

/// Stores opened by hand on a file that cannot grow, as on a full disk.
class ObscuredStoreFullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        // The order follows the needs of each part: both stores load from the database, and the
        // obscured one also takes the secret and the plain store.
        auto opened = Database::Open(folder / "prefs.db");
        ASSERT_TRUE(opened);
        db = std::move(*opened);
        auto secret = DeviceSecret::Create(folder / "device.key");
        ASSERT_TRUE(secret);
        auto loadedPlain = PlainStore::Load(*db);
        ASSERT_TRUE(loadedPlain);
        plain = std::move(*loadedPlain);
        auto loadedObscured = ObscuredStore::Load(*db, *secret, *plain);
        ASSERT_TRUE(loadedObscured);
        obscured = std::move(*loadedObscured);
    }
    /// Fills the file to its limit through the plain store; true once a write was refused.
    bool FillUp()
    {
        LogCapture capture;
        // SQLite does not lower the limit below the pages already in use, so 1 means no growth
        // from here. The existing pages may still have free space, which the loop uses up with
        // 200-byte texts until the first refusal, or gives up after 500.
        EXPECT_TRUE(db->Execute("PRAGMA max_page_count = 1"));
        for (int i = 0; i < 500 && capture.Count("cannot be written") == 0; ++i)
            plain->SetText("filler" + std::to_string(i), std::string(200, 'f'));
        return capture.Count("cannot be written") == 1;
    }

    // Members are destroyed in reverse order, so the stores go before the database they write to,
    // and the database before its folder.
    TempDir folder;
    std::unique_ptr<Database> db;
    std::unique_ptr<PlainStore> plain;
    std::unique_ptr<ObscuredStore> obscured;
};

TEST_F(ObscuredStoreFullDisk, RefusedWritesAreLoggedOnceAndKeptForTheRun)
{
    ASSERT_TRUE(FillUp());
    LogCapture capture;
    // Values that need pages the file cannot grow.
    for (char name = 'a'; name <= 'e'; ++name)
        obscured->SetText("rp1lsadl", std::string(3000, name));
    // Five refused writes give one line. The plain store already logged its own refusal inside
    // FillUp, so the obscured store reports separately. The last value, all 'e', is still served
    // from memory.
    EXPECT_EQ(capture.Count("cannot be written"), 1u);
    EXPECT_EQ(obscured->GetText("rp1lsadl"), std::string(3000, 'e'));
}

TEST_F(ObscuredStoreFullDisk, ATakeoverThatCannotBeWrittenLeavesThePlainText)
{
    const std::string colour(3000, 'c'); // needs pages the file cannot grow
    // The plain text has to be written before the file is filled up, or it would be refused
    // itself.
    plain->SetText("sdm33433clrmrikelmDaf", colour);
    ASSERT_TRUE(FillUp());
    LogCapture capture;

    // The caller gets the plain text although it could not be stored obscured. The plain entry
    // must stay, as it is the only copy on disk.
    EXPECT_EQ(obscured->GetText("sdm33433clrmrikelmDaf", "Red"), colour);
    EXPECT_EQ(capture.Count("cannot be taken over"), 1u);
    EXPECT_EQ(plain->GetText("sdm33433clrmrikelmDaf"), colour);

    // Once there is room again the takeover happens.
    ASSERT_TRUE(db->Execute("PRAGMA max_page_count = 1000"));
    // The failed attempt is not remembered as final: this read tries again, succeeds, and only
    // then is the plain entry removed.
    EXPECT_EQ(obscured->GetText("sdm33433clrmrikelmDaf", "Red"), colour);
    EXPECT_FALSE(plain->HasKey("sdm33433clrmrikelmDaf"));
}

} // namespace
} // namespace engine
