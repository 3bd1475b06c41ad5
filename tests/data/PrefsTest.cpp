/*
 * Checks the saved preferences against the store beneath them: which key a property uses, under
 * which type it is stored, what it reads when nothing is stored, and how it behaves in
 * expressions. Typed properties are wrapped in closures, so one table can drive a single
 * parameterised test; that same table later supplies keys that must not be found in the files on
 * disk. The properties are static members, so the tests share them and depend on the fixture for a
 * store with nothing in it. Reopen() stands between writing and a later read where a value has to
 * last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/Prefs.h"
#include "platform/store/ObscuredStore.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Stores.h"
#include "support/StoresFixture.h"

namespace game {
namespace {

using engine::ObscuredStore;
using engine::PlainStore;
using engine::Stores;
using testing_support::TempDir;

// Supplies Store(), Reopen() and the data folder used below. The parameterised suites derive from
// it and add WithParamInterface, which is how gtest gives parameters to an existing fixture.
class PrefsTest : public testing_support::StoresFixture { };

/// Reads and writes the store directly with the type `T`; a read with another type gives the default.
template <typename T> T StoreGet(const std::string& key, const T& fallback)
{
    ObscuredStore& store = ObscuredStore::Main();
    // `if constexpr` discards the branches that do not match, which would not compile for the
    // other types. The final else takes whatever is left, glm::quat in this table, so a property
    // of a new type needs its own branch ahead of it.
    if constexpr (std::is_same_v<T, int32_t>)
        return store.GetInt(key, fallback);
    else if constexpr (std::is_same_v<T, float>)
        return store.GetFloat(key, fallback);
    else if constexpr (std::is_same_v<T, int64_t>)
        return store.GetInt64(key, fallback);
    else if constexpr (std::is_same_v<T, bool>)
        return store.GetBool(key, fallback);
    else if constexpr (std::is_same_v<T, std::string>)
        return store.GetText(key, fallback);
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return store.GetVector(key, fallback);
    else
        return store.GetRotation(key, fallback);
}

// Writes past the property, so a later property.Get() that returns the value proves the property
// looks at this key with this type. The branches must stay in step with those of StoreGet.
template <typename T> void StoreSet(const std::string& key, const T& value)
{
    ObscuredStore& store = ObscuredStore::Main();
    if constexpr (std::is_same_v<T, int32_t>)
        store.SetInt(key, value);
    else if constexpr (std::is_same_v<T, float>)
        store.SetFloat(key, value);
    else if constexpr (std::is_same_v<T, int64_t>)
        store.SetInt64(key, value);
    else if constexpr (std::is_same_v<T, bool>)
        store.SetBool(key, value);
    else if constexpr (std::is_same_v<T, std::string>)
        store.SetText(key, value);
    else if constexpr (std::is_same_v<T, glm::vec3>)
        store.SetVector(key, value);
    else
        store.SetRotation(key, value);
}

/// One property, type-erased so that a single table covers all of them.
struct PropertyCase {
    // Becomes part of the test's name, where gtest accepts only letters, digits and underscores;
    // the job fields are therefore called JobName and not Job::Name.
    std::string name;
    std::string key; ///< key under the default truck, "Renault"
    // Has to run before the other two, while nothing is stored under the key.
    std::function<void()> readsDefault;
    // Goes from the property to the store: assigns through the property, then reads the raw key.
    std::function<void()> assignmentReachesKey;
    // Goes from the store to the property: writes the raw key, then reads through the property.
    std::function<void()> keyReachesProperty;
};

/// `sample` and `other` differ from each other and from `defaultValue`.
template <typename T>
PropertyCase Row(std::string name, PrefValue<T>& property, std::string key, T defaultValue, T sample, T other)
{
    // The closures run long after Row has returned. They therefore hold the values by copy, and
    // refer only to the property, which is a static member and stays valid.
    PropertyCase c;
    c.name = std::move(name);
    // Copied and not moved, because the closures below still capture `key`.
    c.key = key;
    c.readsDefault = [&property, defaultValue] { EXPECT_TRUE(property.Get() == defaultValue); };
    c.assignmentReachesKey = [&property, key, sample, other] {
        property = sample;
        // Read with the property's type and a different default: only that type finds the value.
        EXPECT_TRUE(StoreGet<T>(key, other) == sample);
    };
    // A bool has only two values, so `other` equals the default in those rows. FirstRun, for
    // example, has false under its key from the assignment before, and this write turns it to
    // true.
    c.keyReachesProperty = [&property, key, other] {
        StoreSet<T>(key, other);
        EXPECT_TRUE(property.Get() == other);
    };
    return c;
}

// glm's constructor takes w first, so this is the rotation that turns nothing.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
// 0.7071068 is both the cosine and the sine of 45 degrees, which makes this a quarter turn about
// y; kTipped is the same turn about x.
const glm::quat kTurned(0.7071068f, 0.0f, 0.7071068f, 0.0f);
const glm::quat kTipped(0.7071068f, 0.7071068f, 0.0f, 0.0f);
using S = std::string;
using V = glm::vec3;

// Keys and defaults are written out here and not taken from Prefs, so a change to either in Prefs
// fails a test instead of quietly cutting the game off from values saved earlier.
std::vector<PropertyCase> Properties()
{
    using P = Prefs;
    using J = Prefs::Job;
    // Keys that depend on the truck end in "Renault", the default of CurrentTruck, so those rows
    // hold only while no other truck has been stored. Samples such as "On " and "auto" lie close
    // to a real setting and show that text comes back unaltered. The Time samples are far beyond
    // 32 bits.
    return {
        // name, property, key, default, sample, other
        Row<S>("Player", P::Player, "rp1lsadl", "Guest", "Mariana", "Kim"),
        Row<bool>("IsTrailerContacted", P::IsTrailerContacted, "acabaacoo", false, true, false),
        Row<V>("LastPosition", P::LastPosition, "ens324oner23", V(0), V(10, 0.5f, -3), V(-1, 2, 3)),
        Row<glm::quat>("LastRotation", P::LastRotation, "en3ss324123", kIdentity, kTurned, kTipped),
        Row<glm::quat>("LastTrailerRotation", P::LastTrailerRotation, "e123n3ss324123", kIdentity, kTurned, kTipped),
        Row<int32_t>("Level", P::Level, "sdfk3456kdkf34", 1, 12, 3),
        Row<int32_t>("Xp", P::Xp, "ppsapd324x", 0, 640, 20),
        Row<float>("Money", P::Money, "s5sad342kksd", 1000.0f, -250.5f, 7.25f),
        Row<bool>("FirstRun", P::FirstRun, "fsfsaiir32sxsdi", true, false, true),
        Row<S>("CurrentTruck", P::CurrentTruck, "csad2334lkkdnfnns2", "Renault", "Volvo", "Scania"),
        Row<int64_t>("Time", P::Time, "zelidegtasd3", 0, 638400000000000000, 5),
        Row<S>("CurrentCity", P::CurrentCity, "knyasad3kkkg", "", "Yukon", "Quebec"),
        Row<S>("NavPercentage", P::NavPercentage, "ncperd3asdk2", "", "A:True:12.5|", "B:False:4|"),
        Row<int32_t>("CompetedJobs", P::CompetedJobs, "ooooocjonasd2", 0, 14, 2),
        Row<int32_t>("DistanceDriven", P::DistanceDriven, "oooammasur343x", 0, 5120, 9),
        Row<float>("MoneyEarnt", P::MoneyEarnt, "akms34smmsd", 0.0f, 12000.0f, 1.0f),
        Row<float>("MoneySpent", P::MoneySpent, "srfask34k2x", 0.0f, 800.0f, 2.0f),
        Row<S>("Quality", P::Quality, "kl33440ddo", "High", "Low", "Medium"),
        Row<S>("Shadows", P::Shadows, "ssgold334xv", "On", "Off", "On "),
        Row<S>("Grass", P::Grass, "ssgold334grxv", "On", "Off", "on"),
        Row<float>("Audio", P::Audio, "sssveerrr3xahyj", 1.0f, 0.25f, 0.5f),
        Row<float>("Sensitivity", P::Sensitivity, "hasss3ssmm3112", 0.0f, 0.75f, 0.5f),
        Row<float>("Resolution", P::Resolution, "xjjsj44jcozbun", 1.5f, 1.0f, 2.0f),
        Row<int32_t>("Controller", P::Controller, "dirbutgtysx", 2, 0, 1),
        Row<S>("Gear", P::Gear, "dirbutgtysgrx", "Auto", "Manual", "auto"),
        Row<int32_t>("Camera", P::Camera, "nerdenbbaj3jajj3", 1, 2, 0),
        Row<float>("TruckDamage", P::TruckDamage, "sdm33433mrikelmRenault", 1.0f, 0.4f, 0.0f),
        Row<float>("TrailerDamage", P::TrailerDamage, "tramrkeklm3598", 1.0f, 0.9f, 0.1f),
        Row<float>("Fuel", P::Fuel, "f33o495959ldsall3Renault", 1.0f, 1.5f, 0.25f),
        Row<S>("TruckTopColor", P::TruckTopColor, "sdm33433clrmrikelmRenault", "Red", "Blue", "Grey"),
        Row<S>("TruckBottomColor", P::TruckBottomColor, "sdm33433clrmrikelbmRenault", "Red", "Green", "Orange"),
        Row<int32_t>("TruckMiddleItem", P::TruckMiddleItem, "sdm3sx33clrmrikelbmRenault", 0, 3, 1),
        Row<int32_t>("TruckBottomItem", P::TruckBottomItem, "bot3sx33clrmrikelbmRenault", 0, 2, 1),
        Row<int32_t>("TruckTopItem", P::TruckTopItem, "tot3sx33clrmrikelbmRenault", 0, 1, 2),
        Row<S>("JobName", J::Name, "tnasdas", "", "Refrigerated ", "Woods"),
        Row<int32_t>("JobJobID", J::JobID, "cwerjoasd", 0, 17, 4),
        Row<S>("JobFrom", J::From, "jfoeasmd", "", "Toronto", "Ottawa"),
        Row<S>("JobTo", J::To, "joasdkalsd", "", "Charlottetown", "Calgary"),
        Row<float>("JobReward", J::Reward, "rqwddnje", 1.0f, 4321.5f, 3.0f),
        Row<int32_t>("JobKm", J::Km, "kaaaackkkkam", 0, 420, 8),
        Row<int64_t>("JobTime", J::Time, "voovtmjb", 0, 638400123450000000, 6),
    };
}

class PrefsProperty : public PrefsTest, public testing::WithParamInterface<PropertyCase> { };

// The order of the steps matters. The default is read while the store is empty, then an assignment
// is looked up under the raw key. After Reopen() the key is overwritten directly and the property
// must show the new value, so it cannot be answering from what was assigned earlier.
TEST_P(PrefsProperty, HasItsKeyTypeAndDefault)
{
    const PropertyCase& c = GetParam();
    c.readsDefault();
    c.assignmentReachesKey();
    Reopen();
    c.keyReachesProperty();
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsProperty, testing::ValuesIn(Properties()),
    [](const testing::TestParamInfo<PropertyCase>& info) { return info.param.name; });

// Like PropertyCase, but with predicates that return a bool instead of asserting, because the test
// needs both outcomes: the key must hold the sample for one truck and must not for another.
struct TruckCase {
    std::string name;
    // The key without its ending; the truck's name is appended, as in "f33o495959ldsall3" +
    // "Volvo".
    std::string prefix;
    std::function<void()> setSample; ///< assigns the property a value other than its default
    std::function<bool()> isSample;
    std::function<bool()> isDefault;
    // False for a key that does not exist as well, since the read then gives the default, which
    // differs from the sample.
    std::function<bool(const std::string& key)> keyHoldsSample;
};

template <typename T>
TruckCase TruckRow(std::string name, PrefValue<T>& property, std::string prefix, T defaultValue, T sample)
{
    // The initialisers follow the order of the struct's fields. The two bool() predicates could be
    // swapped without a compile error, so keep isSample ahead of isDefault.
    return TruckCase { std::move(name), std::move(prefix), [&property, sample] { property = sample; },
        [&property, sample] { return property.Get() == sample; },
        [&property, defaultValue] { return property.Get() == defaultValue; },
        [sample, defaultValue](const std::string& key) { return StoreGet<T>(key, defaultValue) == sample; } };
}

class PrefsPerTruck : public PrefsTest, public testing::WithParamInterface<TruckCase> { };

// The same property object is used throughout while only the truck's name changes. A key worked
// out once and kept would let "Daf" see the value set for "Volvo", so the key has to be formed
// again at each access.
TEST_P(PrefsPerTruck, FollowsTheCurrentTruckAtEveryAccess)
{
    const TruckCase& c = GetParam();
    Prefs::CurrentTruck = "Volvo";
    c.setSample();
    EXPECT_TRUE(c.keyHoldsSample(c.prefix + "Volvo"));

    Prefs::CurrentTruck = "Daf"; // never driven
    EXPECT_TRUE(c.isDefault());
    EXPECT_FALSE(c.keyHoldsSample(c.prefix + "Daf"));

    // Going back shows that the value for "Volvo" was kept apart and not lost while "Daf" was
    // current.
    Prefs::CurrentTruck = "Volvo";
    EXPECT_TRUE(c.isSample());
}

// The prefixes are those of the "Renault" rows above. Some differ by very little, as
// "sdm33433clrmrikelm" and "sdm33433clrmrikelbm" for the two colours, so compare them letter by
// letter when editing.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsPerTruck,
    testing::Values(
        // name, property, key prefix, default, value for "Volvo"
        TruckRow<float>("TruckDamage", Prefs::TruckDamage, "sdm33433mrikelm", 1.0f, 0.3f),
        TruckRow<float>("Fuel", Prefs::Fuel, "f33o495959ldsall3", 1.0f, 0.6f),
        TruckRow<S>("TruckTopColor", Prefs::TruckTopColor, "sdm33433clrmrikelm", "Red", "Blue"),
        TruckRow<S>("TruckBottomColor", Prefs::TruckBottomColor, "sdm33433clrmrikelbm", "Red", "Grey"),
        TruckRow<int32_t>("TruckMiddleItem", Prefs::TruckMiddleItem, "sdm3sx33clrmrikelbm", 0, 3),
        TruckRow<int32_t>("TruckBottomItem", Prefs::TruckBottomItem, "bot3sx33clrmrikelbm", 0, 2),
        TruckRow<int32_t>("TruckTopItem", Prefs::TruckTopItem, "tot3sx33clrmrikelbm", 0, 1)),
    [](const testing::TestParamInfo<TruckCase>& info) { return info.param.name; });

// The two colours are picked up from the plain store under the same prefix-plus-truck key. Nothing
// is written there for the tank, the condition or the items, which give their defaults of 1 and 0.
TEST_F(PrefsTest, ANeverDrivenTruckTakesItsFirstRunColoursFromThePlainStore)
{
    // What the welcome scene writes on a first start.
    PlainStore::Main().SetText("sdm33433clrmrikelmDaf", "Orange");
    PlainStore::Main().SetText("sdm33433clrmrikelbmDaf", "Orange");

    Prefs::CurrentTruck = "Daf";
    EXPECT_EQ(Prefs::Fuel.Get(), 1.0f);
    EXPECT_EQ(Prefs::TruckDamage.Get(), 1.0f);
    EXPECT_EQ(Prefs::TruckTopColor.Get(), "Orange");
    EXPECT_EQ(Prefs::TruckBottomColor.Get(), "Orange");
    EXPECT_EQ(Prefs::TruckTopItem.Get(), 0);
    EXPECT_EQ(Prefs::TruckMiddleItem.Get(), 0);
    EXPECT_EQ(Prefs::TruckBottomItem.Get(), 0);
    // Reading the colour has moved it: the plain entry is gone, so the "Orange" read after
    // Reopen() can only come from the main store.
    EXPECT_FALSE(PlainStore::Main().HasKey("sdm33433clrmrikelmDaf"));

    Reopen();
    EXPECT_EQ(Prefs::TruckTopColor.Get(), "Orange");
    Prefs::CurrentTruck = "Scania"; // no first-run colours written for it
    // With no entry in either store the property's own default applies.
    EXPECT_EQ(Prefs::TruckTopColor.Get(), "Red");
    EXPECT_EQ(Prefs::TruckBottomColor.Get(), "Red");
}

struct OwnershipCase {
    const char* name;
    std::function<void()> set;
    std::function<bool()> get;
    // The truck's name, and for items the number, sit between fixed parts: "ac3xap34" + "Volvo" +
    // "a" + "2" + "asd334" is middle item 2 of the Volvo.
    const char* key;
};

class PrefsOwnership : public PrefsTest, public testing::WithParamInterface<OwnershipCase> { };

// The first check needs the flag to be unset, so each row relies on starting with an empty store.
// Reading the raw key as well shows where the flag is kept, and the read after Reopen() shows that
// it lasts.
TEST_P(PrefsOwnership, FlagLivesUnderItsKey)
{
    const OwnershipCase& c = GetParam();
    EXPECT_FALSE(c.get());
    c.set();
    EXPECT_TRUE(c.get());
    EXPECT_TRUE(Store().GetBool(c.key, false));
    Reopen();
    EXPECT_TRUE(c.get());
}

// A trailer goes through the same functions as a truck, and the space that ends "Refrigerated " is
// part of its key. Item 12 shows that a number of two digits is written in full.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsOwnership,
    testing::Values(
        // name, set, get, key
        OwnershipCase { "TruckRenault", [] { Prefs::SetTruckBought("Renault"); },
            [] { return Prefs::GetTruckBought("Renault"); }, "ac3xap34Renaultaasd334" },
        OwnershipCase { "TrailerRefrigerated", [] { Prefs::SetTruckBought("Refrigerated "); },
            [] { return Prefs::GetTruckBought("Refrigerated "); }, "ac3xap34Refrigerated aasd334" },
        OwnershipCase { "MiddleVolvo2", [] { Prefs::SetBoughtMiddleItem("Volvo", 2); },
            [] { return Prefs::GetBoughtMiddleItem("Volvo", 2); }, "ac3xap34Volvoa2asd334" },
        OwnershipCase { "BottomDaf3", [] { Prefs::SetBoughtBottomItem("Daf", 3); },
            [] { return Prefs::GetBoughtBottomItem("Daf", 3); }, "acbx3xap34Dafs3acbx3xap34" },
        OwnershipCase { "TopScania12", [] { Prefs::SetBoughtTopItem("Scania", 12); },
            [] { return Prefs::GetBoughtTopItem("Scania", 12); }, "a23sc3xap34Scaniaa12a23sc3xap34" }),
    [](const testing::TestParamInfo<OwnershipCase>& info) { return info.param.name; });

// Sets one flag at a time and then asks for its neighbours with the same truck and number, which
// must still be unset.
TEST_F(PrefsTest, OwnershipFamiliesNeverShareAKey)
{
    Prefs::SetBoughtTopItem("Volvo", 1);
    EXPECT_FALSE(Prefs::GetBoughtMiddleItem("Volvo", 1));
    EXPECT_FALSE(Prefs::GetBoughtBottomItem("Volvo", 1));

    // Same "ac3xap34" prefix: a truck named like the middle-item infix still differs.
    Prefs::SetBoughtMiddleItem("Volvo", 2);
    // This looks under "ac3xap34Volvoa2aasd334", while middle item 2 of the Volvo lies under
    // "ac3xap34Volvoa2asd334": the keys differ by a single "a".
    EXPECT_FALSE(Prefs::GetTruckBought("Volvoa2"));
    EXPECT_FALSE(Prefs::GetTruckBought("Volvo"));
    Prefs::SetTruckBought("Volvoa2");
    // Asks for item 1, because item 2 was already bought above and would read true in any case.
    EXPECT_FALSE(Prefs::GetBoughtMiddleItem("Volvo", 1));
}

struct OnOffCase {
    const char* name;
    const char* stored; ///< nullptr: never written
    bool reads;
};

class PrefsOnOff : public PrefsTest, public testing::WithParamInterface<OnOffCase> { };

// The comparison is exact, with no trimming and no folding of case, so "on", "ON" and "On " all
// read false, just as a missing key does.
TEST_P(PrefsOnOff, OnlyExactlyOnReadsTrue)
{
    const OnOffCase& c = GetParam();
    for (OnOffPref* pref : { &Prefs::ColorGrading, &Prefs::Bloom }) {
        // A null pointer skips the write, which keeps the "Absent" row apart from "Empty", where
        // an empty text really is stored.
        if (c.stored) Store().SetText(pref->Key(), c.stored);
        EXPECT_EQ(pref->Get(), c.reads) << pref->Key();
    }
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsOnOff,
    testing::Values(
        // name, stored text, reads
        OnOffCase { "Absent", nullptr, false }, OnOffCase { "On", "On", true }, OnOffCase { "Off", "Off", false },
        OnOffCase { "LowerCase", "on", false }, OnOffCase { "UpperCase", "ON", false },
        OnOffCase { "Padded", "On ", false }, OnOffCase { "Empty", "", false }),
    [](const testing::TestParamInfo<OnOffCase>& info) { return info.param.name; });

// The switches look like bools in code but are kept as words. The last assignment turns a stored
// "On" into "Off", so switching off writes the word and does not merely remove the key.
TEST_F(PrefsTest, OnOffSwitchesAreStoredAsText)
{
    EXPECT_EQ(Prefs::ColorGrading.Key(), "seklsln34x44");
    EXPECT_EQ(Prefs::Bloom.Key(), "seklsln34x4blm4");
    Prefs::ColorGrading = true;
    Prefs::Bloom = false;
    EXPECT_EQ(Store().GetText("seklsln34x44"), "On");
    EXPECT_EQ(Store().GetText("seklsln34x4blm4"), "Off");
    Prefs::ColorGrading = false;
    EXPECT_EQ(Store().GetText("seklsln34x44"), "Off");
}

// The rows fit 800 + 200 × level: level 12 gives 800 + 2400 = 3200.
TEST_F(PrefsTest, XpToLevelUpFollowsTheLevel)
{
    struct {
        int32_t level; // nothing stored when 0
        int32_t xp;
    } const cases[] = {
        // level, experience needed
        { 0, 1000 }, // default level 1
        { 1, 1000 },
        { 2, 1200 },
        { 12, 3200 },
    };
    for (const auto& c : cases) {
        // The row with level 0 must stay first. It reads while no level is stored, and each later
        // row leaves its own level behind.
        if (c.level != 0) Prefs::Level = c.level;
        EXPECT_EQ(Prefs::XpToLevelUp.Get(), c.xp) << "level " << c.level;
    }
}

TEST_F(PrefsTest, PropertiesReadAndAssignLikeVariables)
{
    // Money starts from its default of 1000, so this gives 1200, and taking off 2000 afterwards
    // gives -800.
    Prefs::Money = Prefs::Money + 200;
    EXPECT_EQ(Prefs::Money.Get(), 1200.0f);
    Prefs::Money -= 2000;
    EXPECT_EQ(Prefs::Money.Get(), -800.0f); // nothing validates ranges
    Prefs::Job::JobID = 0;
    EXPECT_TRUE(Prefs::Job::JobID == 0);
    if (Prefs::FirstRun) Prefs::FirstRun = false;
    EXPECT_FALSE(Prefs::FirstRun);
    Prefs::Fuel = 1.25f;
    Prefs::TrailerDamage = Prefs::Fuel; // copies the value, not the key
    EXPECT_EQ(Prefs::TrailerDamage.Get(), 1.25f);
    EXPECT_TRUE(Prefs::Quality == "High");
    EXPECT_TRUE(Prefs::LastPosition == glm::vec3(0.0f));
    // Both sides are properties, compared by value: no experience yet, against the 1000 needed at
    // the default level.
    EXPECT_TRUE(Prefs::Xp < Prefs::XpToLevelUp);
}

// Fills the store with values that are easy to recognise, then searches the raw bytes of the files
// for keys and texts. It looks once while the store is open and once after closing, as either
// state could leave something readable.
TEST_F(PrefsTest, NothingReadableLiesInTheFile)
{
    Prefs::Player = "Mariana Trench";
    Prefs::IsTrailerContacted = true;
    Prefs::LastPosition = glm::vec3(1, 2, 3);
    Prefs::LastRotation = kTurned;
    Prefs::LastTrailerRotation = kTipped;
    Prefs::Level = 3;
    Prefs::Xp = 5;
    Prefs::Money = 4200;
    Prefs::FirstRun = false;
    // Has to come before the truck's damage, fuel, colours and items below, so that those are
    // written under keys ending in "Mercedes", which the search list expects.
    Prefs::CurrentTruck = "Mercedes";
    Prefs::Time = 638400000000000000;
    Prefs::CurrentCity = "Saskatoon";
    Prefs::NavPercentage = "Highway7:True:12.5|";
    Prefs::CompetedJobs = 2;
    Prefs::DistanceDriven = 300;
    Prefs::MoneyEarnt = 900;
    Prefs::MoneySpent = 100;
    Prefs::Quality = "Medium";
    Prefs::Shadows = "Off";
    Prefs::Grass = "Off";
    Prefs::ColorGrading = true;
    Prefs::Bloom = true;
    Prefs::Audio = 0.5f;
    Prefs::Sensitivity = 0.2f;
    Prefs::Resolution = 1.0f;
    Prefs::Controller = 1;
    Prefs::Gear = "Manual";
    Prefs::Camera = 2;
    Prefs::TruckDamage = 0.5f;
    Prefs::TrailerDamage = 0.5f;
    Prefs::Fuel = 0.5f;
    Prefs::TruckTopColor = "Orange";
    Prefs::TruckBottomColor = "Green";
    Prefs::TruckMiddleItem = 1;
    Prefs::TruckBottomItem = 2;
    Prefs::TruckTopItem = 1;
    Prefs::Job::Name = "CarTransporter";
    Prefs::Job::From = "Charlottetown";
    Prefs::Job::To = "Vancouver";
    Prefs::SetTruckBought("Mercedes");

    std::vector<std::string> secrets;
    for (const PropertyCase& c : Properties())
        secrets.push_back(c.key);
    // Properties() spells these keys with the default "Renault", whereas this test wrote them for
    // "Mercedes", so the keys really in use are added here.
    for (const char* prefix : { "sdm33433mrikelm", "f33o495959ldsall3", "sdm33433clrmrikelm", "sdm33433clrmrikelbm",
             "sdm3sx33clrmrikelbm", "bot3sx33clrmrikelbm", "tot3sx33clrmrikelbm" })
        secrets.push_back(std::string(prefix) + "Mercedes");
    secrets.insert(secrets.end(), { "seklsln34x44", "seklsln34x4blm4", "ac3xap34Mercedesaasd334" });
    // Texts of five bytes or more: shorter ones ("On", "Off") turn up in random bytes by chance.
    secrets.insert(secrets.end(),
        { "Mariana Trench", "Mercedes", "Saskatoon", "Highway7", "Medium", "Manual", "Orange", "Green",
            "CarTransporter", "Charlottetown", "Vancouver" });

    // Works on the entries directly in the folder. Searching with std::string::find goes on past
    // zero bytes, where a C string search would stop early.
    auto check = [&](const char* when) {
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            const std::string bytes = TempDir::ReadFile(entry.path());
            for (const std::string& secret : secrets)
                EXPECT_EQ(bytes.find(secret), std::string::npos)
                    << '"' << secret << "\" in " << entry.path().filename() << ' ' << when;
        }
    };
    check("while open");
    Stores::Close();
    check("after close");
}

} // namespace
} // namespace game
