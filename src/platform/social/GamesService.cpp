/*
 * Takes sign-ins, reports and queries on the main thread, hands requests to a worker as a ticket
 * with a delay and a settled outcome, and finishes them when DeliverAnswers collects the answers.
 * A report goes from Report into record.pending, is saved, is sent by SendWaiting once signed in,
 * and leaves the list in OnReportAnswer when accepted. Serials tie a pending report to its entries
 * in sending and waitingFor; tickets tie worker answers to the callbacks in asked. The attempt
 * number lets SignOut void sign-in answers still on their way.
 */
#include "platform/social/GamesService.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/context/Context.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/social/GamesServiceIcons.h"
#include "platform/social/GamesServiceScreen.h"

namespace engine {

namespace {

std::chrono::steady_clock::duration Seconds(float seconds)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(seconds));
}

const char* KindName(GamesServiceRecord::Kind kind)
{
    return kind == GamesServiceRecord::Kind::Achievement ? "achievement" : "leaderboard";
}

} // namespace

GamesService& GamesService::Get() { return Context::Current().Get<GamesService>(); }

GamesService* GamesService::Find()
{
    Context* context = Context::CurrentOrNull();
    return context ? context->Find<GamesService>() : nullptr;
}

// The constructing thread becomes the main thread that Report and DeliverAnswers assert, so the
// first Get must come from there.
GamesService::GamesService()
    : config(GamesServiceConfig::LoadOrDefaults(Paths::Asset(GamesServiceConfig::kConfigFile)))
    , record(GamesServiceRecord::Load(Paths::DataDir()))
    , worker(std::make_unique<GamesServiceWorker>())
    , mainThread(std::this_thread::get_id())
{
    if (!record.pending.empty())
        Log::Info("games: {} report(s) from an earlier run wait for a sign-in", record.pending.size());
}

GamesService::~GamesService()
{
    // The screen went with its scene before the context's slots; a service that goes first
    // (a test's own) takes it down.
    if (GameObject* open = screen.get()) Scene::Destroy(open);
}

void GamesService::Configure(GamesServiceConfig replacement) { config = std::move(replacement); }

void GamesService::Later(std::function<void()> action) { later.push_back(std::move(action)); }

// The worker receives only the ticket, the delay and the outcome. The callback stays in asked, so
// it is run by DeliverAnswers and not on the worker's thread.
uint64_t GamesService::Ask(float delaySeconds, bool succeeds, std::function<void(bool)> onAnswer)
{
    uint64_t ticket = nextTicket++;
    asked.emplace(ticket, std::move(onAnswer));
    worker->Submit({ ticket, Seconds(delaySeconds), succeeds });
    return ticket;
}

void GamesService::SignIn(Completion done)
{
    if (state == State::SignedIn) {
        if (done) Later([done] { done(true); });
        return;
    }
    // The completion is queued before the SigningIn check, so a second caller joins the attempt
    // under way without a second request. After a failure the state is Failed, and a new attempt
    // starts.
    if (done) signInWaiting.push_back(std::move(done));
    if (state == State::SigningIn) return;
    state = State::SigningIn;
    uint64_t attempt = ++signInAttempt;
    Ask(config.signInDelaySeconds, !config.signInFails,
        [this, attempt](bool success) { OnSignInAnswer(attempt, success); });
}

void GamesService::SignOut()
{
    // Raising the number makes the pending sign-in or picture answer stale, so it can't sign the
    // player back in. Report sends are not tied to it: one accepted after the sign-out is still
    // recorded.
    ++signInAttempt;
    state = State::SignedOut;
    player = {};
    std::vector<Completion> waiting;
    waiting.swap(signInWaiting);
    for (Completion& done : waiting)
        Later([done = std::move(done)] { done(false); });
}

void GamesService::OnSignInAnswer(uint64_t attempt, bool success)
{
    if (attempt != signInAttempt) return;
    if (success) {
        state = State::SignedIn;
        player = { config.playerId, config.playerName, "" };
        uint64_t pictureAttempt = attempt;
        Ask(config.pictureDelaySeconds, true, [this, pictureAttempt](bool) { OnPictureAnswer(pictureAttempt); });
        Log::Info("games: signed in as {}", JsonUtil::Quote(player.name));
        // Reports held back while signed out are sent before the sign-in completions run.
        SendWaiting();
    } else {
        state = State::Failed;
        Log::Info("games: sign-in failed; {} report(s) wait for the next one", record.pending.size());
    }
    std::vector<Completion> waiting;
    // The list is emptied before any completion runs, because one may call SignIn again and append
    // to signInWaiting during the loop.
    waiting.swap(signInWaiting);
    for (Completion& done : waiting)
        done(success);
}

void GamesService::OnPictureAnswer(uint64_t attempt)
{
    // A picture belongs to the sign-in that asked for it; after a sign-out or a newer attempt it
    // is dropped.
    if (attempt != signInAttempt || state != State::SignedIn) return;
    player.pictureSprite = GamesServiceIcons::RegisterPicture(player.id, player.name);
}

void GamesService::ReportProgress(std::string_view achievementId, double percent, Completion done)
{
    // Whole percent, as the service keeps it; anything past the ends counts as the end.
    double clamped = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 100.0);
    // Rounding down keeps 99.9 at 99, so only a full 100 unlocks. NaN was turned into 0 first,
    // since std::clamp would let it through to an undefined integer conversion.
    Report(Kind::Achievement, achievementId, static_cast<int64_t>(std::floor(clamped)), std::move(done));
}

void GamesService::UnlockAchievement(std::string_view achievementId, Completion done)
{
    Report(Kind::Achievement, achievementId, 100, std::move(done));
}

void GamesService::ReportScore(std::string_view leaderboardId, int64_t score, Completion done)
{
    Report(Kind::Score, leaderboardId, score, std::move(done));
}

// The result points into config and is void after Configure, so callbacks keep ids and look the
// entry up again.
const GamesServiceEntry* GamesService::EntryOf(Kind kind, std::string_view id) const
{
    return kind == Kind::Achievement ? config.FindAchievement(id) : config.FindLeaderboard(id);
}

// Checks the id, merges the report into the record and saves it, then sends it if signed in. While
// signed out `done` gets false, although the report is kept and goes out after a later sign-in;
// that later success is not announced to it.
void GamesService::Report(Kind kind, std::string_view id, int64_t value, Completion done)
{
    assert(std::this_thread::get_id() == mainThread && "GamesService is for the main thread only.");
    auto refuse = [this, &done] {
        if (done) Later([done = std::move(done)] { done(false); });
    };
    if (id.empty() || id.size() > GamesServiceRecord::kMaxIdBytes || JsonUtil::HasControlCharacter(id)) {
        Log::Warn("games: {} id {} is not an id; report refused", KindName(kind), JsonUtil::Quote(id));
        return refuse();
    }
    // A report that could change nothing is answered at once, as the service would.
    if (kind == Kind::Achievement && IsUnlocked(id) && state == State::SignedIn) {
        if (done) Later([done = std::move(done)] { done(true); });
        return;
    }

    // The newest unsent report of the same achievement or leaderboard takes the higher value;
    // one being sent stays as it is.
    Pending* joined = nullptr;
    // New reports are appended, so the last match is the newest. With a score of 40 waiting, a
    // report of 55 raises it to 55 under the same serial; if the 40 is being sent, 55 becomes a
    // separate entry.
    for (Pending& item : record.pending)
        if (item.kind == kind && item.id == id && !sending.contains(item.serial)) joined = &item;
    uint64_t serial = 0;
    if (joined) {
        joined->value = std::max(joined->value, value);
        serial = joined->serial;
    } else {
        // The limit applies to new entries only; a report that joins a waiting one is taken even
        // when the list is full.
        if (record.pending.size() >= GamesServiceRecord::kMaxPending) {
            Log::Warn("games: {} reports wait already; {} {} refused", record.pending.size(), KindName(kind),
                JsonUtil::Quote(id));
            return refuse();
        }
        serial = record.nextSerial++;
        record.pending.push_back({ serial, kind, std::string(id), value });
    }
    Save();

    if (state != State::SignedIn) return refuse();
    if (done) waitingFor[serial].push_back(std::move(done));
    SendWaiting();
}

void GamesService::SendWaiting()
{
    for (const Pending& item : record.pending) {
        if (sending.contains(item.serial)) continue;
        // Marked before asking, so a further SendWaiting skips this report until its answer
        // arrives. Ask runs no callback itself, which keeps the loop over record.pending valid.
        sending[item.serial] = true;
        // An id the service does not know is refused by it, and the report waits on.
        bool known = EntryOf(item.kind, item.id) != nullptr;
        if (!known) Log::Warn("games: the service knows no {} {}", KindName(item.kind), JsonUtil::Quote(item.id));
        // The serial is captured rather than the item, because the vector may grow or shrink
        // before the answer comes.
        uint64_t serial = item.serial;
        Ask(config.reportDelaySeconds, known && !config.reportsFail,
            [this, serial](bool success) { OnReportAnswer(serial, success); });
    }
}

void GamesService::OnReportAnswer(uint64_t serial, bool success)
{
    // Clearing the mark first lets a refused report be joined by a newer value or sent again by
    // the next SendWaiting.
    sending.erase(serial);
    auto found = std::find_if(
        record.pending.begin(), record.pending.end(), [serial](const Pending& item) { return item.serial == serial; });
    std::vector<Completion> waiting;
    if (auto it = waitingFor.find(serial); it != waitingFor.end()) {
        // Completions are moved out before they run, as one may report again and change
        // waitingFor. After a refusal they hear false once and are not kept for the next try.
        waiting = std::move(it->second);
        waitingFor.erase(it);
    }
    if (found != record.pending.end() && success) {
        // Copied, because erasing the entry below invalidates the iterator while its values are
        // still needed.
        Pending item = *found;
        const GamesServiceEntry* entry = EntryOf(item.kind, item.id);
        // Results are filed under the plain id even when the report used the service id, so
        // IsUnlocked and BestScore find them by either.
        std::string plainId = entry ? entry->plainId : item.id;
        if (item.kind == Kind::Achievement) {
            if (item.value >= 100 && record.unlocked.size() < GamesServiceRecord::kMaxKept)
                record.unlocked.insert(plainId);
        } else if (record.bestScores.contains(plainId) || record.bestScores.size() < GamesServiceRecord::kMaxKept) {
            // emplace leaves an existing score alone, and the higher one is then kept: 120
            // followed by 90 stays 120.
            auto [best, fresh] = record.bestScores.emplace(plainId, item.value);
            if (!fresh) best->second = std::max(best->second, item.value);
        }
        record.pending.erase(found);
        // Written down before anyone is told, so an acknowledged report is never sent again.
        Save();
        accepted.push_back({ item.kind, plainId, item.value });
    }
    for (Completion& done : waiting)
        done(success);
}

void GamesService::Save()
{
    auto saved = record.Save(Paths::DataDir());
    // One line when saving starts to fail, not one per report.
    if (!saved && !saveFailing) Log::Warn("games: could not save the record ({}); it is kept in memory", saved.error());
    // Remembering the last outcome gives one warning per run of failures; a successful save arms
    // the warning again.
    saveFailing = !saved;
}

void GamesService::LoadScores(std::string_view leaderboardId, std::function<void(std::vector<Score>)> done)
{
    if (!done) return;
    const GamesServiceEntry* board = config.FindLeaderboard(leaderboardId);
    std::string plainId = board ? board->plainId : "";
    // Being signed in is checked here and again on delivery, so a sign-out in between gives no
    // rows. The plain id is copied because Configure may replace the board meanwhile.
    Ask(config.reportDelaySeconds, state == State::SignedIn && board,
        [this, plainId, done = std::move(done)](bool success) {
            std::vector<Score> rows;
            if (success && state == State::SignedIn)
                if (std::optional<int64_t> best = BestScore(plainId)) rows.push_back({ player.id, 1, *best });
            done(std::move(rows));
        });
}

void GamesService::LoadProfiles(std::vector<std::string> userIds, std::function<void(std::vector<Player>)> done)
{
    if (!done) return;
    Ask(config.reportDelaySeconds, state == State::SignedIn,
        [this, userIds = std::move(userIds), done = std::move(done)](bool success) {
            std::vector<Player> profiles;
            // Only the local player is known; other ids are left out, and an id listed twice gives
            // two profiles.
            if (success && state == State::SignedIn)
                for (const std::string& id : userIds)
                    if (id == player.id) profiles.push_back(player);
            done(std::move(profiles));
        });
}

bool GamesService::IsUnlocked(std::string_view achievementId) const
{
    const GamesServiceEntry* entry = config.FindAchievement(achievementId);
    return record.unlocked.contains(entry ? entry->plainId : std::string(achievementId));
}

std::optional<int64_t> GamesService::BestScore(std::string_view leaderboardId) const
{
    const GamesServiceEntry* entry = config.FindLeaderboard(leaderboardId);
    auto found = record.bestScores.find(entry ? entry->plainId : std::string(leaderboardId));
    if (found == record.bestScores.end()) return std::nullopt;
    return found->second;
}

void GamesService::ShowAchievements() { OpenScreen(GamesServiceScreen::kAchievements, ""); }

void GamesService::ShowLeaderboard(std::string_view leaderboardId)
{
    const GamesServiceEntry* entry = config.FindLeaderboard(leaderboardId);
    OpenScreen(GamesServiceScreen::kLeaderboards, entry ? entry->plainId : "");
}

void GamesService::ShowLeaderboards() { OpenScreen(GamesServiceScreen::kLeaderboards, ""); }

void GamesService::OpenScreen(int page, std::string leaderboardId)
{
    // Closing first keeps at most one screen open.
    CloseScreen();
    screen = GamesServiceScreen::Build(*this, page, leaderboardId);
}

void GamesService::CloseScreen()
{
    if (GameObject* open = screen.get()) {
        open->SetActive(false);
        Scene::Destroy(open);
    }
    // Cleared at once, so IsScreenOpen is false as soon as this returns.
    screen = nullptr;
}

bool GamesService::IsScreenOpen() const { return screen.get() != nullptr; }

GameObject* GamesService::Screen() const { return screen.get(); }

// Worker answers run first, then the actions queued by Later. Something an answer's completion
// queues still runs in this call; something queued by those actions waits for the next.
void GamesService::DeliverAnswers()
{
    assert(std::this_thread::get_id() == mainThread && "GamesService answers are delivered on the main thread only.");
    for (const GamesServiceWorker::Answer& answer : worker->TakeAnswers()) {
        auto found = asked.find(answer.ticket);
        if (found == asked.end()) continue;
        // The callback is taken out and its entry erased before the call, because it may call Ask
        // and rehash asked, which would invalidate the iterator.
        std::function<void(bool)> onAnswer = std::move(found->second);
        asked.erase(found);
        onAnswer(answer.succeeded);
    }
    // Completions may call the service again; what they add waits for the next frame.
    std::vector<std::function<void()>> due;
    due.swap(later);
    for (auto& action : due)
        action();
}

} // namespace engine
