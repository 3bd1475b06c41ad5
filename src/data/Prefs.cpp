/*
 * Binds each saved value to its store key and default, and builds the keys of the purchase flags
 * from truck names and item numbers. The objects hold no player data: every access goes through to
 * the store, and the default here is what a read gives while nothing is saved. The keys are in
 * effect the save format, so changing one makes the value saved under the old key unreachable.
 */
#include "data/Prefs.h"

#include "data/RvTools.h"
#include "platform/store/ObscuredStore.h"

namespace game {

namespace {

// glm's constructor takes w first, so this is the rotation that turns nothing.
constexpr glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// "Daf" gives "ac3xap34Dafaasd334".
std::string TruckBoughtKey(std::string_view name) { return "ac3xap34" + std::string(name) + "aasd334"; }

// "Daf" with item 1 gives "ac3xap34Dafa1asd334". The prefix is the one TruckBoughtKey uses, and
// only the item number in the middle keeps the two keys apart.
std::string MiddleItemKey(std::string_view truck, int32_t item)
{
    return "ac3xap34" + std::string(truck) + "a" + std::to_string(item) + "asd334";
}

// "Daf" with item 2 gives "acbx3xap34Dafs2acbx3xap34".
std::string BottomItemKey(std::string_view truck, int32_t item)
{
    return "acbx3xap34" + std::string(truck) + "s" + std::to_string(item) + "acbx3xap34";
}

// Has its own prefix and ending, so the same truck and item number never share a flag with the
// middle or bottom slot.
std::string TopItemKey(std::string_view truck, int32_t item)
{
    return "a23sc3xap34" + std::string(truck) + "a" + std::to_string(item) + "a23sc3xap34";
}

} // namespace

// constinit requires these objects to be ready before any code runs, so static initialisers in
// other files can use them whatever the order. The keys are kept as views, which is fine for
// literals.
constinit PrefValue<std::string> Prefs::Player { "rp1lsadl", "Guest" };
constinit PrefValue<bool> Prefs::IsTrailerContacted { "acabaacoo", false };
constinit PrefValue<glm::vec3> Prefs::LastPosition { "ens324oner23", glm::vec3(0.0f) };
constinit PrefValue<glm::quat> Prefs::LastRotation { "en3ss324123", kIdentity };
constinit PrefValue<glm::quat> Prefs::LastTrailerRotation { "e123n3ss324123", kIdentity };
constinit PrefValue<int32_t> Prefs::Level { "sdfk3456kdkf34", 1 };
constinit PrefValue<int32_t> Prefs::Xp { "ppsapd324x", 0 };
constinit PrefValue<float> Prefs::Money { "s5sad342kksd", 1000.0f };
constinit PrefValue<bool> Prefs::FirstRun { "fsfsaiir32sxsdi", true };
// The default gives per-truck keys a truck name even before anything is saved. Assigning this
// switches all per-truck values at once, without copying anything between trucks.
constinit PrefValue<std::string> Prefs::CurrentTruck { "csad2334lkkdnfnns2", "Renault" };
constinit PrefValue<int64_t> Prefs::Time { "zelidegtasd3", 0 };
constinit PrefValue<std::string> Prefs::CurrentCity { "knyasad3kkkg", "" };
constinit PrefValue<std::string> Prefs::NavPercentage { "ncperd3asdk2", "" };
constinit PrefValue<int32_t> Prefs::CompetedJobs { "ooooocjonasd2", 0 };
constinit PrefValue<int32_t> Prefs::DistanceDriven { "oooammasur343x", 0 };
constinit PrefValue<float> Prefs::MoneyEarnt { "akms34smmsd", 0.0f };
constinit PrefValue<float> Prefs::MoneySpent { "srfask34k2x", 0.0f };
constinit PrefValue<std::string> Prefs::Quality { "kl33440ddo", "High" };
constinit PrefValue<std::string> Prefs::Shadows { "ssgold334xv", "On" };
constinit PrefValue<std::string> Prefs::Grass { "ssgold334grxv", "On" };
// Takes no default: an unsaved switch reads as off, unlike Shadows and Grass above, which start as
// "On".
constinit OnOffPref Prefs::ColorGrading { "seklsln34x44" };
constinit OnOffPref Prefs::Bloom { "seklsln34x4blm4" };
constinit PrefValue<float> Prefs::Audio { "sssveerrr3xahyj", 1.0f };
constinit PrefValue<float> Prefs::Sensitivity { "hasss3ssmm3112", 0.0f };
// As a divisor, 1.5 turns a native width of 1920 into 1280.
constinit PrefValue<float> Prefs::Resolution { "xjjsj44jcozbun", 1.5f };
constinit PrefValue<int32_t> Prefs::Controller { "dirbutgtysx", 2 };
constinit PrefValue<std::string> Prefs::Gear { "dirbutgtysgrx", "Auto" };
constinit PrefValue<int32_t> Prefs::Camera { "nerdenbbaj3jajj3", 1 };
// The third argument makes the value per truck: while "Daf" is current the key is
// "sdm33433mrikelmDaf". A truck with nothing saved reads as intact.
constinit PrefValue<float> Prefs::TruckDamage { "sdm33433mrikelm", 1.0f, CurrentTruck };
// Without a truck argument this is one value that stays the same when the truck changes.
constinit PrefValue<float> Prefs::TrailerDamage { "tramrkeklm3598", 1.0f };
constinit PrefValue<float> Prefs::Fuel { "f33o495959ldsall3", 1.0f, CurrentTruck };
constinit PrefValue<std::string> Prefs::TruckTopColor { "sdm33433clrmrikelm", "Red", CurrentTruck };
constinit PrefValue<std::string> Prefs::TruckBottomColor { "sdm33433clrmrikelbm", "Red", CurrentTruck };
constinit PrefValue<int32_t> Prefs::TruckMiddleItem { "sdm3sx33clrmrikelbm", 0, CurrentTruck };
constinit PrefValue<int32_t> Prefs::TruckBottomItem { "bot3sx33clrmrikelbm", 0, CurrentTruck };
constinit PrefValue<int32_t> Prefs::TruckTopItem { "tot3sx33clrmrikelbm", 0, CurrentTruck };
// The lambda captures nothing, so it converts to the plain function pointer that ComputedPref
// stores. It reads Level at each call and so follows a level change at once; level 1 needs 1 × 200
// + 800 = 1000.
constinit ComputedPref<int32_t> Prefs::XpToLevelUp { [] { return RvTools::XpToLevelUp(Level); } };

constinit PrefValue<std::string> Prefs::Job::Name { "tnasdas", "" };
constinit PrefValue<int32_t> Prefs::Job::JobID { "cwerjoasd", 0 };
constinit PrefValue<std::string> Prefs::Job::From { "jfoeasmd", "" };
constinit PrefValue<std::string> Prefs::Job::To { "joasdkalsd", "" };
constinit PrefValue<float> Prefs::Job::Reward { "rqwddnje", 1.0f };
constinit PrefValue<int32_t> Prefs::Job::Km { "kaaaackkkkam", 0 };
// A separate key from Prefs::Time, so the running clock does not overwrite the moment the job was
// taken.
constinit PrefValue<int64_t> Prefs::Job::Time { "voovtmjb", 0 };

void Prefs::SetTruckBought(std::string_view name) { engine::ObscuredStore::Main().SetBool(TruckBoughtKey(name), true); }

bool Prefs::GetTruckBought(std::string_view name)
{
    // A truck never marked reads as not owned, and that includes the default CurrentTruck.
    return engine::ObscuredStore::Main().GetBool(TruckBoughtKey(name), false);
}

// Records the purchase only; which item is fitted is kept apart in TruckMiddleItem. The truck is a
// parameter, so it need not be the current one.
void Prefs::SetBoughtMiddleItem(std::string_view truck, int32_t item)
{
    engine::ObscuredStore::Main().SetBool(MiddleItemKey(truck, item), true);
}

bool Prefs::GetBoughtMiddleItem(std::string_view truck, int32_t item)
{
    return engine::ObscuredStore::Main().GetBool(MiddleItemKey(truck, item), false);
}

void Prefs::SetBoughtBottomItem(std::string_view truck, int32_t item)
{
    engine::ObscuredStore::Main().SetBool(BottomItemKey(truck, item), true);
}

bool Prefs::GetBoughtBottomItem(std::string_view truck, int32_t item)
{
    return engine::ObscuredStore::Main().GetBool(BottomItemKey(truck, item), false);
}

void Prefs::SetBoughtTopItem(std::string_view truck, int32_t item)
{
    engine::ObscuredStore::Main().SetBool(TopItemKey(truck, item), true);
}

bool Prefs::GetBoughtTopItem(std::string_view truck, int32_t item)
{
    return engine::ObscuredStore::Main().GetBool(TopItemKey(truck, item), false);
}

} // namespace game
