/*
 * Checks how unlocked achievements, best scores and waiting reports are saved to a folder and
 * loaded again. A missing file gives an empty record silently, while one that cannot be accepted
 * gives an empty record, one log line and a copy set aside under another name.
 */
#include "platform/social/GamesServiceRecord.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace {

using engine::GamesServiceRecord;
using Kind = GamesServiceRecord::Kind;

TEST(GamesServiceRecord, SavedAndLoadedAsItWas)
{
    testing_support::TempDir folder;
    GamesServiceRecord record;
    record.unlocked = { "ontheroad", "beginner" };
    record.bestScores = { { "completedjobs", 12 }, { "distancedriven", -3 } };
    // The serials leave a gap, 4 then 9, and nextSerial lies above both, so a loader that
    // renumbered the reports or restarted the count at 1 would be noticed.
    record.pending = { { 4, Kind::Score, "completedjobs", 13 }, { 9, Kind::Achievement, "CgkIlonghaulEAIQ02", 100 } };
    record.nextSerial = 10;
    ASSERT_TRUE(record.Save(folder.Path()));
    EXPECT_FALSE(std::filesystem::exists(folder / (std::string(GamesServiceRecord::kFile) + ".new")));

    GamesServiceRecord loaded = GamesServiceRecord::Load(folder.Path());
    EXPECT_EQ(loaded.unlocked, record.unlocked);
    EXPECT_EQ(loaded.bestScores, record.bestScores);
    ASSERT_EQ(loaded.pending.size(), 2u);
    EXPECT_EQ(loaded.pending[1].id, "CgkIlonghaulEAIQ02");
    EXPECT_EQ(loaded.pending[1].kind, Kind::Achievement);
    EXPECT_EQ(loaded.pending[0].value, 13);
    EXPECT_EQ(loaded.nextSerial, 10u) << "new reports never take a waiting one's serial";
}

TEST(GamesServiceRecord, AnUnreadableRecordIsSetAsideWithOneLine)
{
    // In order: cut off inside an array, not an object, no pending list, an empty id, a fractional
    // score, an unknown kind, an achievement value above 100, a serial of 0, and serial 2 used
    // twice.
    const char* texts[] = {
        // each is what a damaged or hand-edited file might hold
        "{\"unlocked\": [",
        "[]",
        "{\"unlocked\": [], \"bestScores\": {}}",
        "{\"unlocked\": [\"\"], \"bestScores\": {}, \"pending\": []}",
        "{\"unlocked\": [], \"bestScores\": {\"a\": 1.5}, \"pending\": []}",
        "{\"unlocked\": [], \"bestScores\": {}, \"pending\": [{\"serial\": 1, \"kind\": \"gift\", \"id\": \"a\", "
        "\"value\": 1}]}",
        "{\"unlocked\": [], \"bestScores\": {}, \"pending\": [{\"serial\": 1, \"kind\": \"achievement\", \"id\": "
        "\"a\", \"value\": 101}]}",
        "{\"unlocked\": [], \"bestScores\": {}, \"pending\": [{\"serial\": 0, \"kind\": \"score\", \"id\": \"a\", "
        "\"value\": 1}]}",
        "{\"unlocked\": [], \"bestScores\": {}, \"pending\": [{\"serial\": 2, \"kind\": \"score\", \"id\": \"a\", "
        "\"value\": 1},"
        " {\"serial\": 2, \"kind\": \"score\", \"id\": \"b\", \"value\": 1}]}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A folder for each text, so a .damaged file left by one case cannot satisfy the check of
        // the next.
        testing_support::TempDir folder;
        folder.Write(GamesServiceRecord::kFile, text);
        engine::LogCapture capture;
        GamesServiceRecord loaded = GamesServiceRecord::Load(folder.Path());
        EXPECT_EQ(capture.Count("games:"), 1u);
        // A record is refused as a whole: in the last text the first report is fine by itself, yet
        // it is not kept.
        EXPECT_TRUE(loaded.pending.empty());
        EXPECT_TRUE(loaded.unlocked.empty());
        EXPECT_TRUE(std::filesystem::exists(folder / (std::string(GamesServiceRecord::kFile) + ".damaged")))
            << "kept for a look by hand";
        // With the file moved out of the way, the next load from this folder is the silent case of
        // a missing file.
        EXPECT_FALSE(std::filesystem::exists(folder / GamesServiceRecord::kFile));
    }
}

TEST(GamesServiceRecord, NoFileIsAnEmptyRecordWithoutALine)
{
    testing_support::TempDir folder;
    engine::LogCapture capture;
    GamesServiceRecord loaded = GamesServiceRecord::Load(folder.Path());
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_TRUE(loaded.pending.empty());
    // Serials start at 1, which fits with a stored serial of 0 being refused above.
    EXPECT_EQ(loaded.nextSerial, 1u);
}

} // namespace
