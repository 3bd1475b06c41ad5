/*
 * Fills the company page from the saved preferences and switches between it and the job board's
 * other pages. Each activation runs Fill, which counts the bought catalogue entries, formats the
 * figures and passes them to SetText by path. OnClick works through the parent object, where the
 * sibling pages and the JobList are looked up, so the page must sit directly below the board for
 * "Open" and "Back" to reach them.
 */
#include "jobs/CompanyStats.h"

#include <fmt/format.h>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "garage/TruckList.h"
#include "jobs/JobList.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/social/GamesService.h"
#include "platform/ui/Text.h"

namespace game {

REGISTER_COMPONENT(CompanyStats)
REGISTER_OPERATION(CompanyStats, OnClick)

namespace {

// The catalogue's sizes: the page reads "owned / of all".
constexpr int kTrucks = 7;
// Both totals are written by hand and not taken from the catalogue's lists, so a change in the
// number of entries there has to be repeated here.
constexpr int kTrailers = 12;

int Owned(const std::vector<TruckList::Truck>& entries)
{
    int owned = 0;
    for (const TruckList::Truck& entry : entries)
        if (Prefs::GetTruckBought(entry.Name)) ++owned;
    return owned;
}

} // namespace

void CompanyStats::Reflect(engine::Reflector&) { }

void CompanyStats::OnActivate() { Fill(); }

void CompanyStats::Fill()
{
    int trucks = 0, trailers = 0;
    // Without a catalogue both counts stay 0 and the page is still filled, reading "0/7" and
    // "0/12".
    if (const TruckList* catalogue = gameObject().GetScene()->FindOfType<TruckList>(true)) {
        trucks = Owned(catalogue->Trucks);
        trailers = Owned(catalogue->Trailers);
    } else {
        engine::Log::Warn("jobs: no dealership catalogue in the scene; the company page counts no trucks");
    }
    SetText("Content/Name", Prefs::Player);
    SetText("Content/Vals/TrucksVal", fmt::format("{}/{}", trucks, kTrucks));
    SetText("Content/Vals/TrailersVal", fmt::format("{}/{}", trailers, kTrailers));
    SetText("Content/Vals/JobsVal", std::to_string(Prefs::CompetedJobs));
    SetText("Content/Vals/MoneyEarnedVal", RvTools::MoneyStr(Prefs::MoneyEarnt));
    SetText("Content/Vals/MoneySpentVal", RvTools::MoneyStr(Prefs::MoneySpent));
    SetText("Content/Vals/DistanceDrivenVal", RvTools::NumberStr(static_cast<float>(Prefs::DistanceDriven)) + " KM");
    SetText("Content/Xp",
        fmt::format("{} / {} XP", static_cast<int32_t>(Prefs::Xp), static_cast<int32_t>(Prefs::XpToLevelUp)));
    SetText("Content/Lvl", fmt::format("Lvl {}", static_cast<int32_t>(Prefs::Level)));
}

void CompanyStats::OnClick(std::string_view action)
{
    engine::GameObject* board
        = gameObject().transform().parent() ? &gameObject().transform().parent()->gameObject() : nullptr;
    // Does nothing when the board or the named page is absent, so the callers below need no checks
    // of their own.
    auto show = [board](const char* page, bool shown) {
        if (engine::GameObject* o = board ? board->Find(page) : nullptr) o->SetActive(shown);
    };
    if (action == "Open") {
        show("Jobs", false);
        show("Panel", false);
        gameObject().SetActive(true);
    } else if (action == "Back") {
        // Hidden before the board's list is looked up, so the page closes even when there is no
        // JobList to return to.
        gameObject().SetActive(false);
        JobList* list = board ? board->Get<JobList>() : nullptr;
        if (!list) return;
        // A JobID of 0 means no job is running, and the choice of page is then left to SetList.
        // Otherwise "Panel", which "Open" had hidden, is shown again before its contents are set.
        if (Prefs::Job::JobID != 0) {
            show("Panel", true);
            list->SetCurrentJobMenu();
        } else {
            list->SetList();
        }
    } else if (action == "Achievements") {
        engine::GamesService::Get().ShowAchievements();
    } else if (action == "Leaderboards") {
        engine::GamesService::Get().ShowLeaderboards();
    }
}

void CompanyStats::SetText(const std::string& path, const std::string& text) const
{
    // A missing label is logged and skipped, so one renamed object does not keep the other figures
    // from being filled in.
    engine::GameObject* object = gameObject().Find(path);
    auto* label = object ? object->Get<engine::Text>() : nullptr;
    if (!label) {
        engine::Log::Warn("jobs: the company page has no text at '{}'", path);
        return;
    }
    label->text = text;
}

} // namespace game
