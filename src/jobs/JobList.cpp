/*
 * Draws the job board for the player's current city, lets the player preview and take a job, and
 * shows or cancels the one that is running. SetList decides whether new offers are due;
 * RefreshList then pairs the city's destinations with random trailers and fills a pool of reused
 * rows. A click on a row goes to ShowJob, whose button leads to GetJob, first for a confirmation
 * and then to start the job. The running job lives in Prefs::Job, where a JobID of 0 means none,
 * so SetCurrentJobMenu can rebuild the panel from there at any time. Both the board and the panel
 * steer the same menu map through its pins, route previews and camera.
 */
#include "jobs/JobList.h"

#include <algorithm>
#include <cmath>

#include "data/Prefs.h"
#include "data/RvTools.h"
#include "driving/GaugeIcons.h"
#include "driving/Init.h"
#include "jobs/JobOffer.h"
#include "jobs/SetCity.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/sky/Sky.h"
#include "platform/time/NextFrame.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "world/OrbitMap.h"

namespace game {

REGISTER_COMPONENT(JobList)
REGISTER_OPERATION(JobList, SetList)
REGISTER_OPERATION(JobList, CancelJob)
REGISTER_OPERATION(JobList, WatchAd)
REGISTER_OPERATION(JobList, GetJobFromAd)
REGISTER_OPERATION(JobList, CancelSelection)
REGISTER_OPERATION(JobList, CloseWarn)
REGISTER_OPERATION(JobList, AskCancel)

engine::ObjRef<JobList> JobList::Instans;

namespace {

// RefreshList uses this step both to place the rows and to size the scroll content, so it has to
// match the height of the row template.
constexpr float kRowStep = 124.0f; ///< content units from one row's top to the next
constexpr const char* kAdLine = " \r\n\r\n <color=green>You can watch an ad to unlock trailer once for free</color>";
constexpr const char* kJobFromAdOffer = "Watch a short ad to take this job once with a borrowed trailer.";

// The catalogue's pictures are rendered only where the dealership is; the drawn rig stands in.
engine::SpriteHandle TrailerPicture(const CatalogueImage& image)
{
    // An empty handle from the catalogue falls back to the shared rig sprite, so a row or the job
    // panel still gets a picture.
    engine::SpriteHandle sprite = image.Sprite();
    return sprite ? sprite : engine::Sprites::Get("GaugeTruck");
}

// The city's name occurs twice: for a city "X" the path is "Map/Cities/X/XRepair/Jobs". GetJob
// hides this object when a job starts and CancelJob shows it again.
std::string JobsPointPath(const std::string& city) { return "Map/Cities/" + city + "/" + city + "Repair/Jobs"; }

constexpr const char* kMenuMap = "Assets/MenuNavigation/";
const glm::vec4 kCurrentCityPin { 83.0f / 255.0f, 1.0f, 0.0f, 1.0f };
const glm::vec4 kOtherCityPin { 1.0f, 1.0f, 1.0f, 1.0f };

} // namespace

void JobList::Reflect(engine::Reflector& r)
{
    r.Field("sampleJob", sampleJob);
    r.Field("refreshedTime", refreshedTime);
    r.Field("wfs", wfs);
}

// The first board created becomes Instans and later ones leave it alone; rewardedGetJob starts
// from it.
void JobList::OnCreate()
{
    if (!Instans) Instans = this;
    GaugeIcons::Register();
}

// Just the board that holds Instans clears it, so destroying a second board does not cut off the
// first.
void JobList::OnDestroy()
{
    if (Instans == this) Instans = nullptr;
}

void JobList::OnActivate()
{
    // The menu opening on this page shows the running job, or the way to the list.
    SetCurrentJobMenu();
}

engine::GameObject* JobList::Child(std::string_view path) const { return gameObject().Find(path); }

// A missing object or one without a Text is passed over silently, so layouts that lack a label
// still work.
void JobList::SetText(std::string_view path, const std::string& text) const
{
    engine::GameObject* object = Child(path);
    engine::Text* label = object ? object->Get<engine::Text>() : nullptr;
    if (label) label->text = text;
}

void JobList::SetShown(std::string_view path, bool shown) const
{
    if (engine::GameObject* object = Child(path)) object->SetActive(shown);
}

// Replaces whatever the button did before. A null action leaves it with no listener and not
// clickable, which is how CancelSelection switches off the take button.
void JobList::BindButton(std::string_view path, std::function<void()> action) const
{
    engine::GameObject* object = Child(path);
    engine::Button* button = object ? object->Get<engine::Button>() : nullptr;
    if (!button) return;
    // Tested before the move below, since a std::function that has been moved from can no longer
    // be relied on to tell whether it held an action.
    const bool bound = static_cast<bool>(action);
    button->onClick.Clear();
    if (bound) button->onClick.Add(*const_cast<JobList*>(this), std::move(action));
    button->SetInteractable(bound);
}

// Looks first for the garage page beside this one, under the same parent, and falls back to the
// "Garage" template if that page or its TruckList is absent. With neither, trailers ends up empty
// and RefreshList creates no jobs.
void JobList::LoadTrailers()
{
    const TruckList* list = nullptr;
    if (engine::GameObject* parent
        = gameObject().transform().parent() ? &gameObject().transform().parent()->gameObject() : nullptr)
        if (engine::GameObject* garage = parent->Find("Garage/Garage")) list = garage->Get<TruckList>();
    if (!list)
        if (engine::GameObject* holder = engine::Templates::Load("Garage")) list = holder->Get<TruckList>();
    if (!list) {
        engine::Log::Warn("jobs: {}: no trailer catalogue; the board offers nothing", gameObject().Path());
        trailers.clear();
        return;
    }
    trailers = list->Trailers;
}

// Opens the list page scrolled to the top and hides the other two pages. Offers are redrawn when
// canRefresh is set or the player is in another city; without a current city the board is emptied
// and the "GoToCity" notice is shown instead.
void JobList::SetList()
{
    SetShown("Jobs", true);
    if (engine::GameObject* scroll = Child("Jobs/ScrollView"))
        if (auto* view = scroll->Get<engine::ScrollRect>()) view->StopMovement();
    if (engine::GameObject* content = Child("Jobs/ScrollView/Viewport/Content"))
        if (auto* rect = content->Get<engine::UiRect>()) rect->SetAnchoredPosition({ 0.0f, 0.0f });
    SetShown("Company", false);
    SetShown("Panel", false);

    const std::string current = Prefs::CurrentCity;
    // Reopening the page in the same city keeps the offers already drawn, along with the rows and
    // their listeners.
    if (!canRefresh && city == current) return;
    canRefresh = false;
    LoadTrailers();
    if (!current.empty()) {
        SetShown("Jobs/GoToCity", false);
        city = current;
        RefreshList();
    } else {
        jobs.clear();
        for (auto& row : rows)
            if (row) row->SetActive(false);
        CancelSelection();
        SetShown("Jobs/GoToCity", true);
    }
}

// Returns count indexes into the trailer catalogue, avoiding repeats where it can. Range has to
// leave out its upper bound, so that allowed = 5 yields 0 to 4; with allowed at 0 or less each
// draw is 0, which is a valid index just when the catalogue is not empty.
std::vector<int32_t> JobList::DrawTrailers(int32_t count, int32_t allowed)
{
    std::vector<int32_t> draws;
    draws.reserve(static_cast<size_t>(std::max(0, count)));
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = allowed > 0 ? engine::Random::Range(0, allowed) : 0;
        // The retries are capped because distinct values can run out: four draws with allowed = 2
        // must repeat. After 11 failed retries the duplicate is accepted, so the loop always ends.
        for (int retry = 0; retry < 11 && std::find(draws.begin(), draws.end(), value) != draws.end(); ++retry)
            value = allowed > 0 ? engine::Random::Range(0, allowed) : 0;
        draws.push_back(value);
    }
    return draws;
}

// Turns a job into the strings and flags of its row without touching the scene. The level badge
// appears while the player is below the required level, whereas ok also needs the trailer. A
// reward of 5000 over 250 km is rated at 20 per km.
JobList::RowTexts JobList::TextsOf(const Job& job, int32_t playerLevel, bool trailerOwned)
{
    RowTexts texts;
    texts.header = "To " + job.To;
    texts.reward = RvTools::MoneyStr(job.Reward);
    texts.distance = std::to_string(job.Km) + " KM";
    texts.load = job.Load;
    // A Km of 0 is refused when the city's destinations are read; guard the division anyway.
    texts.rating = RvTools::MoneyStr(job.Km > 0 ? job.Reward / static_cast<float>(job.Km) : 0.0f, true) + " / KM";
    texts.showLevel = playerLevel < job.RequiredLevel;
    texts.level = "Lvl " + std::to_string(job.RequiredLevel);
    texts.ok = playerLevel >= job.RequiredLevel && trailerOwned;
    return texts;
}

// Picks the text by which condition failed. The last return assumes that the trailer is what is
// missing, so call this only for a job that was refused, as GetJob does.
std::string JobList::RefusalText(int32_t requiredLevel, bool levelOk, bool trailerOwned)
{
    if (!levelOk && !trailerOwned)
        return "You need to be Level " + std::to_string(requiredLevel) + " and a trailer suitable for this job"
            + kAdLine;
    if (!levelOk) return "You need to be Level " + std::to_string(requiredLevel) + " to get this job" + kAdLine;
    return std::string("You don't own a trailer suitable for this job, you can buy this trailer from garage") + kAdLine;
}

// Grows the pool until it holds the index and then returns that row. Rows are kept between
// refreshes and hidden when surplus, so a shorter list creates nothing new. The result is null
// without a template or content object, or if the pooled row itself is gone.
engine::GameObject* JobList::Row(size_t index)
{
    while (rows.size() <= index) {
        engine::GameObject* content = Child("Jobs/ScrollView/Viewport/Content");
        if (!sampleJob || !content) return nullptr;
        engine::GameObject* copy = gameObject().GetScene()->Clone(*sampleJob, content, true);
        rows.emplace_back(copy);
    }
    return rows[index].get();
}

void JobList::RefreshList()
{
    const std::string current = Prefs::CurrentCity;
    if (current.empty()) return;
    jobs.clear();
    const int32_t level = Prefs::Level;

    std::vector<SetCity::Job> none;
    engine::GameObject* zone = gameObject().GetScene()->Find("Areas/Cities/" + current);
    SetCity* cityZone = zone ? zone->Get<SetCity>() : nullptr;
    if (!cityZone) engine::Log::Warn("jobs: no city zone 'Areas/Cities/{}'; its board stays empty", current);
    // A reference, so the shuffle below reorders the city's own list and not a copy. The empty
    // local list stands in when there is no zone, which makes n zero and skips the loops.
    std::vector<SetCity::Job>& destinations = cityZone ? cityZone->jobs : none;
    const int32_t n = static_cast<int32_t>(destinations.size());

    if (trailers.empty()) LoadTrailers();
    // Draws stay below this number, so offers come from the front of the catalogue; the order of
    // its entries therefore matters.
    const int32_t allowed = JobOffer::TrailersAllowed(trailers, level);
    const std::vector<int32_t> draws = DrawTrailers(n + 1, allowed);

    // The destinations come in a fresh order each time the board is drawn, from the game's own
    // random source (after the trailers), so that a run with a seed repeats; the order stays
    // with the city.
    for (int32_t i = n - 1; i >= 1; --i)
        std::swap(
            destinations[static_cast<size_t>(i)], destinations[static_cast<size_t>(engine::Random::Range(0, i + 1))]);

    if (!trailers.empty())
        for (int32_t i = 0; i < n; ++i) {
            // Job i takes draw i + 1, which is why n + 1 draws are made: with three destinations
            // the last job reads draws[3].
            const TruckList::Truck& trailer = trailers[static_cast<size_t>(draws[static_cast<size_t>(i) + 1])];
            const SetCity::Job& d = destinations[static_cast<size_t>(i)];
            Job job;
            // IDs start at 1 because a stored JobID of 0 means that no job is running. They are
            // positions on this board and are handed out afresh at each redraw.
            job.JobID = i + 1;
            job.From = current;
            job.To = std::string(Custom::CityName(d.City));
            job.Km = d.Km;
            job.Reward = JobOffer::DrawReward(d.Km, trailer.Level);
            job.RequiredLevel = trailer.Level;
            job.Name = trailer.Name;
            job.TrailerSprite = trailer.Image;
            jobs.push_back(std::move(job));
        }

    for (size_t i = 0; i < jobs.size(); ++i) {
        engine::GameObject* row = Row(i);
        if (!row) {
            engine::Log::Warn("jobs: {}: no row template or content; the jobs are not shown", gameObject().Path());
            break;
        }
        const Job& job = jobs[i];
        // ShowJob finds the row to highlight by this name, so the two must be spelled alike.
        row->SetName("Job" + std::to_string(job.JobID));
        row->SetActive(true);
        if (auto* rect = row->Get<engine::UiRect>())
            rect->SetAnchoredPosition({ 0.0f, -kRowStep * static_cast<float>(i) });
        const RowTexts texts = TextsOf(job, level, Prefs::GetTruckBought(job.Name));
        auto set = [row](std::string_view path, const std::string& text) {
            if (engine::GameObject* o = row->Find(path))
                if (auto* label = o->Get<engine::Text>()) label->text = text;
        };
        set("Header/Text", texts.header);
        set("Reward/Value", texts.reward);
        set("Distance/Value", texts.distance);
        set("Load/Value", texts.load);
        set("Rating", texts.rating);
        set("Lvl/Text", texts.level);
        if (engine::GameObject* o = row->Find("Lvl")) o->SetActive(texts.showLevel);
        if (engine::GameObject* o = row->Find("IsOk/Ok")) o->SetActive(texts.ok);
        if (engine::GameObject* o = row->Find("IsOk/NotOk")) o->SetActive(!texts.ok);
        if (engine::GameObject* o = row->Find("Trailer"))
            if (auto* image = o->Get<engine::Image>()) image->sprite = TrailerPicture(job.TrailerSprite);
        if (auto* button = row->Get<engine::Button>()) {
            // Rows are reused, so without clearing, a click would also run the listeners left by
            // earlier refreshes.
            button->onClick.Clear();
            // The ID is captured by value because job refers into the jobs vector, which the next
            // refresh empties.
            const int32_t id = job.JobID;
            button->onClick.Add(*this, [this, id] { ShowJob(id, false); });
        }
    }
    // Hides rows left from a longer list: with five pooled rows and three jobs, rows 3 and 4 go.
    for (size_t i = jobs.size(); i < rows.size(); ++i)
        if (rows[i]) rows[i]->SetActive(false);
    // The scrollable height follows the number of jobs, so five jobs make 5 * 124 = 620 units; the
    // width is kept.
    if (engine::GameObject* content = Child("Jobs/ScrollView/Viewport/Content"))
        if (auto* rect = content->Get<engine::UiRect>())
            rect->SetSizeDelta({ rect->sizeDelta().x, kRowStep * static_cast<float>(jobs.size()) });
    // An earlier selection would point at an ID that now belongs to another job, so the take
    // button, the caption and the map marks are reset.
    CancelSelection();

    // The first draw, with refreshedTime at 0, shows no block. Later draws put the block over the
    // header and start its countdown.
    if (refreshedTime != 0) {
        StartRoutine(SetBlock());
        SetShown("Jobs/Header/Block", true);
        ++refreshedTime;
    } else {
        refreshedTime = 1;
    }
}

// Waits by the real clock, so slowed or stopped game time does not stretch the wait. A delay of
// zero or less finishes without giving up a frame.
engine::Routine JobList::WaitForRealTime(float delay)
{
    const double end = engine::Time::RealNow() + delay;
    while (engine::Time::RealNow() < end)
        co_await engine::NextFrame {};
}

// One tick of the block's countdown, which starts itself again while wfs is above 0. From 3 the
// text goes to 2 and 1 at one-second steps; the third tick hides the block and puts both the text
// and wfs back to 3 for the next refresh.
engine::Routine JobList::SetBlock()
{
    co_await WaitForRealTime(1.0f);
    --wfs;
    SetText("Jobs/Header/Block/Text", std::to_string(wfs));
    if (wfs > 0) {
        StartRoutine(SetBlock());
    } else {
        SetShown("Jobs/Header/Block", false);
        SetText("Jobs/Header/Block/Text", "3");
        wfs = 3;
    }
}

// Marks the given row and unmarks the others in one pass; null therefore clears every mark and the
// selection.
void JobList::Highlight(engine::GameObject* row)
{
    for (auto& r : rows)
        if (r)
            if (engine::GameObject* mark = r->Find("Highlight")) mark->SetActive(r.get() == row);
    selectedRow = row;
}

// Previews a job without taking it: the row, the route picture, the destination pin and the camera
// change, but nothing in Prefs does. An ID that is not on the board leaves the earlier selection
// in place.
void JobList::ShowJob(int32_t JobID, bool)
{
    const Job* job = GetJobByID(JobID);
    if (!job) {
        engine::Log::Info("jobs: no job {} on the board", JobID);
        return;
    }
    Highlight(Child("Jobs/ScrollView/Viewport/Content/Job" + std::to_string(JobID)));
    ShowPreviews(job->To, job->From);
    // Has to come before MarkDestination, since it hides every "To" marker; in the other order the
    // new mark would vanish. The pin colours are left as they are.
    ResetPins(false);
    MarkDestination(job->To);
    // Both ends in view, however the player left the map.
    CentreMap(job->To, job->From);
    // The caption under the map names what it shows.
    SetText("Jobs/GetJob/Selected", job->From + " to " + job->To + ", " + std::to_string(job->Km) + " KM");
    // Passes sure as false, so this button can at most open the confirmation or the refusal; the
    // job starts from the "Yes" button.
    BindButton("Jobs/GetJob/Button", [this, JobID] { GetJob(JobID, false, false); });
}

void JobList::CancelSelection()
{
    BindButton("Jobs/GetJob/Button", nullptr);
    SetText("Jobs/GetJob/Selected", "Choose a job");
    ShowPreviews({}, {});
    ResetPins(false);
    Highlight(nullptr);
}

// Looks from the scene root, as the menu map is not a child of this page.
engine::GameObject* JobList::MapPart(std::string_view path) const
{
    return gameObject().GetScene()->Find(std::string(kMenuMap) + std::string(path));
}

// Shows the route pictures whose object name contains both city names, in either order, so one
// picture serves both directions. Two empty strings hide them all.
void JobList::ShowPreviews(const std::string& to, const std::string& from) const
{
    engine::GameObject* navs = MapPart("Navs");
    if (!navs) return;
    // Needed because an empty string is found in every name; without this test, clearing the
    // preview would show every route.
    const bool any = !to.empty() && !from.empty();
    for (engine::Transform* child : navs->transform().Children()) {
        const std::string& name = child->gameObject().Name();
        child->gameObject().SetActive(
            any && name.find(to) != std::string::npos && name.find(from) != std::string::npos);
    }
}

// Undoes MarkDestination on every pin: the marker goes and the dot returns. With colour set, the
// dots are also repainted, so that the current city stands out after the player has moved.
void JobList::ResetPins(bool colour) const
{
    engine::GameObject* pins = MapPart("Canvas/Pins");
    if (!pins) return;
    const std::string current = Prefs::CurrentCity;
    for (engine::Transform* child : pins->transform().Children()) {
        engine::GameObject& pin = child->gameObject();
        if (engine::GameObject* marker = pin.Find("To")) marker->SetActive(false);
        engine::GameObject* dot = pin.Find("Image");
        if (!dot) continue;
        dot->SetActive(true);
        if (!colour) continue;
        if (auto* renderer = dot->Get<engine::MeshRenderer>())
            if (engine::Material* own = renderer->material())
                own->SetColor(!current.empty() && pin.Name() == current ? kCurrentCityPin : kOtherCityPin);
    }
}

// Swaps the pin's dot for its "To" marker. Earlier marks are not removed here, so callers run
// ResetPins first.
void JobList::MarkDestination(const std::string& to) const
{
    engine::GameObject* pin = MapPart("Canvas/Pins/" + to);
    if (!pin) {
        engine::Log::Info("jobs: no map pin for '{}'", to);
        return;
    }
    if (engine::GameObject* marker = pin->Find("To")) marker->SetActive(true);
    if (engine::GameObject* dot = pin->Find("Image")) dot->SetActive(false);
}

// Aims at the midpoint of the two pins in orbit coordinates: 10 and 30 on one axis give 20.
// Passing one city twice centres on that city. If the map view or either pin is missing, the
// camera stays where it was.
void JobList::CentreMap(const std::string& a, const std::string& b) const
{
    engine::GameObject* view = Child("Nav/RawImage");
    OrbitMap* map = view ? view->Get<OrbitMap>() : nullptr;
    engine::GameObject* first = MapPart("Canvas/Pins/" + a);
    engine::GameObject* second = MapPart("Canvas/Pins/" + b);
    if (!map || !first || !second) return;
    const glm::vec2 middle
        = (OrbitMap::OrbitOf(first->transform().position()) + OrbitMap::OrbitOf(second->transform().position())) * 0.5f;
    map->LookAt(middle.x, middle.y, OrbitMap::kCentredDistance);
}

// The pointer leads into the jobs vector and holds just until the board is next redrawn; null
// means that the ID is not on the board.
const JobList::Job* JobList::GetJobByID(int32_t ID) const
{
    auto found = std::find_if(jobs.begin(), jobs.end(), [ID](const Job& j) { return j.JobID == ID; });
    return found == jobs.end() ? nullptr : &*found;
}

// Has three outcomes: an allowed job that is not yet confirmed opens the question, a confirmed one
// starts, and a refused one shows the reason with the ad button. The "Yes" button calls back with
// sure set, and level and trailer are checked again on that second pass.
void JobList::GetJob(int32_t JobID, bool sure, bool isRewarded)
{
    const Job* found = GetJobByID(JobID);
    if (!found) {
        engine::Log::Info("jobs: no job {} on the board", JobID);
        return;
    }
    // A copy, so the job stays whole even if something called further down redraws the board.
    const Job job = *found;
    // Remembered even when the job is refused, because GetJobFromAd later needs to know which one
    // was meant.
    lastJobID = JobID;
    const bool levelOk = Prefs::Level >= job.RequiredLevel;
    const bool owned = Prefs::GetTruckBought(job.Name);
    // A reward stands in for both the level and the trailer.
    const bool allowed = (levelOk && owned) || isRewarded;

    if (allowed && !sure) {
        SetShown("Jobs/Warn", true);
        SetShown("Jobs/Warn/Sure", true);
        SetShown("Jobs/Warn/NotOk", false);
        BindButton("Jobs/Warn/Sure/Yes", [this, JobID] { GetJob(JobID, true, false); });
        return;
    }
    if (allowed) {
        Prefs::Job::JobID = JobID;
        SetShown("Jobs/Warn", false);
        SetShown("Jobs", false);
        SetShown("Panel", true);
        Prefs::Job::Name = job.Name;
        Prefs::Job::From = job.From;
        Prefs::Job::To = job.To;
        Prefs::Job::Km = job.Km;
        Prefs::Job::Reward = job.Reward;
        engine::Scene& scene = *gameObject().GetScene();
        if (auto* sky = scene.FindOfType<engine::Sky>()) Prefs::Job::Time = sky->cycle.Ticks();
        Prefs::IsTrailerContacted = false;
        // Neither Init call is handed the job, so the Prefs::Job fields are filled in first.
        if (Init* init = scene.FindOfType<Init>()) {
            init->SpawnTrailer();
            init->SetNavigation(true, false);
        } else {
            engine::Log::Warn("jobs: no Init in the scene; job {} has no trailer or route", JobID);
        }
        // Runs after SetNavigation because it reads the progress from Init's route.
        SetCurrentJobMenu();
        if (engine::GameObject* point = scene.Find(JobsPointPath(job.From))) point->SetActive(false);
        return;
    }
    SetText("Jobs/Warn/NotOk/Text", RefusalText(job.RequiredLevel, levelOk, owned));
    SetText("Jobs/Warn/NotOk/Ad/Text", "Watch An Ad");
    if (engine::GameObject* o = Child("Jobs/Warn/NotOk/Ad"))
        if (auto* ad = o->Get<engine::Button>()) ad->SetInteractable(true);
    SetShown("Jobs/Warn", true);
    SetShown("Jobs/Warn/NotOk", true);
    SetShown("Jobs/Warn/Sure", false);
}

void JobList::CloseWarn()
{
    SetShown("Jobs/Warn", false);
    SetShown("Jobs/JobFromAd", false);
}

// The question opens only while a job is running, so a cancel request in free driving shows
// nothing.
void JobList::AskCancel(bool show) { SetShown("Panel/CurrentJob/Warn", show && Prefs::Job::JobID != 0); }

void JobList::WatchAd()
{
    // No advertisement can be shown yet, so nothing is granted: a job stays earned by level
    // and trailer.
    engine::Log::Info("jobs: no rewarded advertisement available for 'GetJob'; job {} not granted", lastJobID);
    // The offer stays open and says so: closing it silently would read as a button that does nothing.
    SetText("Jobs/JobFromAd/Panel/Text", "No ad is available right now. Try again later.");
    if (engine::GameObject* o = Child("Jobs/JobFromAd/Panel/Button"))
        if (auto* watch = o->Get<engine::Button>()) watch->SetInteractable(false);
}

// Called with false it opens the offer in place of the refusal; called with true it takes the job
// last asked for, with the confirmation and the requirements waived.
void JobList::GetJobFromAd(bool getJobNow)
{
    if (!getJobNow) {
        SetShown("Jobs/Warn", false);
        SetText("Jobs/JobFromAd/Panel/Text", kJobFromAdOffer);
        // WatchAd switches this button off and changes the text, so both are restored each time
        // the offer opens.
        if (engine::GameObject* o = Child("Jobs/JobFromAd/Panel/Button"))
            if (auto* watch = o->Get<engine::Button>()) watch->SetInteractable(true);
        SetShown("Jobs/JobFromAd", true);
        return;
    }
    SetShown("Jobs/JobFromAd", false);
    GetJob(lastJobID, true, true);
}

void JobList::rewardedGetJob()
{
    JobList* board = Instans.get();
    if (!board) {
        engine::Log::Warn("jobs: a 'GetJob' reward came with no job board");
        return;
    }
    engine::GameObject* found = board->gameObject().GetScene()->Find("UI/SettingsPanel/Navigation");
    // The board on the settings panel is preferred over the first one created, since lastJobID and
    // the jobs belong to each board separately.
    if (JobList* named = found ? found->Get<JobList>() : nullptr) board = named;
    board->GetJobFromAd(true);
    engine::Log::Info("get job");
}

// Rebuilds the panel, the dashboard line and the map from Prefs, so it can be called after any
// change of job. Its own board list is not consulted, which lets a running job be shown even when
// no offers have been drawn.
void JobList::SetCurrentJobMenu()
{
    engine::Scene& scene = *gameObject().GetScene();
    engine::GameObject* dashLine = scene.Find("UI/DashBoard/BottomBg/CurrentJob");
    engine::Text* dashText = dashLine ? dashLine->Get<engine::Text>() : nullptr;
    engine::GameObject* percObject = Child("Panel/CurrentJob/Perc");
    engine::Slider* perc = percObject ? percObject->Get<engine::Slider>() : nullptr;
    const std::string current = Prefs::CurrentCity;

    // The map opens wide over the country, the player's city in green.
    if (engine::GameObject* view = Child("Nav/RawImage"))
        if (auto* map = view->Get<OrbitMap>()) map->LookAt(OrbitMap::kOpenX, OrbitMap::kOpenY, OrbitMap::kOpenDistance);
    // Clears old destination marks before the running job's pin is marked below, and repaints the
    // current city.
    ResetPins(true);

    if (Prefs::Job::JobID != 0) {
        const std::string from = Prefs::Job::From;
        const std::string to = Prefs::Job::To;
        const int32_t km = Prefs::Job::Km;
        const float reward = Prefs::Job::Reward;
        ShowPreviews(to, from);
        MarkDestination(to);
        CentreMap(to, from);
        float p = 0.0f;
        // Progress is a percentage and is held to 0 to 100, so the distance left can be neither
        // negative nor above the total. Without an Init it counts as 0.
        if (Init* init = scene.FindOfType<Init>()) p = std::clamp(init->route._navYuzde, 0.0f, 100.0f);
        if (perc) perc->SetValueWithoutNotify(p);
        // Shows the distance still to go: 400 km at 25 percent gives 400 - 4 * 25 = 300 KM,
        // rounded down.
        SetText("Panel/CurrentJob/Perc/Fill Area/Fill/Km",
            std::to_string(static_cast<int>(std::floor(km + km / -100.0f * p))) + " KM");
        SetShown("Panel/CurrentJob/Perc/Fill Area/Fill/Km", p >= 15.0f);
        SetShown("Panel/NoJob", false);
        SetShown("Panel/CurrentJob", true);
        if (engine::GameObject* o = Child("Panel/CurrentJob/Trailer")) {
            if (trailers.empty()) LoadTrailers();
            const std::string name = Prefs::Job::Name;
            // Prefs keeps just the trailer's name, so its picture is looked up in the catalogue.
            // If the name is not there, the image keeps its present sprite.
            auto t = std::find_if(trailers.begin(), trailers.end(), [&](const auto& e) { return e.Name == name; });
            if (auto* image = o->Get<engine::Image>(); image && t != trailers.end())
                image->sprite = TrailerPicture(t->Image);
        }
        SetText("Panel/CurrentJob/Path", from + " to " + to);
        SetText("Panel/CurrentJob/Reward/Value", RvTools::MoneyStr(reward));
        SetText("Panel/CurrentJob/Km/Value", std::to_string(km) + " KM");
        // TrailerDamage counts down from 1.0 for an unharmed trailer, so 0.75 is shown as 25. The
        // floor is taken before subtracting, which rounds the damage up.
        SetText("Panel/CurrentJob/CargoDamage/Value",
            "% " + std::to_string(100 - static_cast<int>(std::floor(Prefs::TrailerDamage * 100.0f))));
        SetText("Panel/CurrentJob/KMP/Value",
            "$ " + std::to_string(km > 0 ? static_cast<int64_t>(reward / static_cast<float>(km)) : 0));
        // The same fifth of the reward that CancelJob takes, so 2000 announces 400; the two have
        // to be changed together.
        SetText("Panel/CurrentJob/Warn/Sure/Text",
            "Do you want to Cancel Job \r\nfor a penalty of " + RvTools::MoneyStr(reward / 5.0f) + "?");
        if (dashText) dashText->text = "To: " + to + ", " + RvTools::MoneyStr(reward);
    } else {
        SetShown("Panel/NoJob", true);
        SetShown("Panel/CurrentJob", false);
        if (perc) perc->SetValueWithoutNotify(0.0f);
        SetShown("Panel/CurrentJob/Perc/Fill Area/Fill/Km", false);
        ShowPreviews({}, {});
        if (dashText) dashText->text = kFreeDriveLine;
        if (!current.empty()) CentreMap(current, current);
    }
    // Closes a cancel question left open, so it cannot outlast the job it was asked about.
    SetShown("Panel/CurrentJob/Warn", false);
    SetText("Panel/Profile/Panel/Balance", RvTools::MoneyStr(Prefs::Money));
}

// Ends the running job for a penalty of a fifth of its reward, then removes the trailer and
// parking spot and returns the panel to free driving. With no job running it changes nothing, so a
// second call costs nothing more.
void JobList::CancelJob()
{
    if (Prefs::Job::JobID == 0) {
        engine::Log::Info("jobs: no job running to cancel");
        return;
    }
    engine::Scene& scene = *gameObject().GetScene();
    if (engine::GameObject* truck = scene.FindWithTag("Player"))
        if (engine::GameObject* aids = truck->Find("Static")) aids->SetActive(true);
    // Set to 0 before SetCurrentJobMenu, which picks its view by this value. Reward and To are not
    // cleared and are still read below.
    Prefs::Job::JobID = 0;
    if (engine::GameObject* trailer = scene.FindWithTag("Trailer")) engine::Scene::Destroy(trailer);
    const float reward = Prefs::Job::Reward;
    Prefs::Money = Prefs::Money - reward / 5.0f;
    const std::string balance = RvTools::MoneyStr(Prefs::Money);
    SetText("Panel/Profile/Panel/Balance", balance);
    if (engine::GameObject* o = scene.Find("UI/SettingsPanel/Header/coins/Balance"))
        if (auto* label = o->Get<engine::Text>()) label->text = balance;
    Prefs::IsTrailerContacted = false;
    if (engine::GameObject* arrow = scene.Find("Truck/Arrow")) arrow->SetActive(false);
    SetCurrentJobMenu();
    const std::string to = Prefs::Job::To;
    if (engine::GameObject* spot = scene.Find("Areas/DeliverAreas/" + to + "/ParkSpot(Clone)"))
        engine::Scene::Destroy(spot);
    // Back to the unharmed value, so damage from the cancelled job does not carry over to the next
    // one.
    Prefs::TrailerDamage = 1.0f;
    if (Init* init = scene.FindOfType<Init>()) init->FinishJob();
    const std::string current = Prefs::CurrentCity;
    // Brings back the job point of the city the player is in now, which need not be the one GetJob
    // hid at the start.
    if (!current.empty())
        if (engine::GameObject* point = scene.Find(JobsPointPath(current))) point->SetActive(true);
}

} // namespace game
