#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/scene/ObjRef.h"
#include "platform/social/GamesServiceConfig.h"
#include "platform/social/GamesServiceRecord.h"
#include "platform/social/GamesServiceWorker.h"

namespace engine {

class GameObject;

/// The games service the game signs in to and reports to: sign-in, the local player, achievements
/// and leaderboards, and the service's own achievements and leaderboard screens. This stand-in
/// keeps what it is sent in the data folder (GamesServiceRecord) and answers from a worker thread
/// after the delays of assets/config/games-service.json, which can also make it fail.
///
/// Every call returns at once; its completion runs later, on the main thread, from
/// DeliverAnswers, which the application calls once a frame (before the components' steps).
/// A completion never runs inside the call that made it.
///
/// Reports are never lost: each one is written to the record before it is sent, and stays there
/// until the service accepted it. Made while signed out, or refused, they wait; every later
/// sign-in (and every new report while signed in) sends the waiting ones, each once. Of two
/// waiting scores for one leaderboard only the higher is kept; the best score never goes down.
///
/// How the game calls it after a delivery (ids as in assets/config/games-service.json):
///     auto& games = engine::GamesService::Get();
///     const auto& ids = games.Config();
///     games.ReportScore(ids.ReportIdOf("completedjobs"), completedJobs, {});
///     games.ReportScore(ids.ReportIdOf("distancedriven"), distanceKm, {});
///     games.ReportProgress(ids.ReportIdOf("ontheroad"), 100.0, [](bool accepted) {
///         if (accepted) engine::PlainStore::Main().SetInt("ondsad3k3kk3xylcn", 1);
///     });
/// and at the start of the welcome scene `games.SignIn([](bool signedIn) { ... })`; the menu
/// buttons call ShowAchievements() and ShowLeaderboards().
/// One per engine context; main thread only.
class GamesService {
public:
    enum class State { SignedOut, SigningIn, SignedIn, Failed };
    using Completion = std::function<void(bool success)>;

    struct Player {
        std::string id;
        std::string name;
        /// The sprite of the player's picture (for an Image), "" until it has arrived.
        std::string pictureSprite;
    };

    /// The context's service, made on first use from the assets' configuration and the data
    /// folder's record (so the data folder must be chosen before).
    static GamesService& Get();
    /// The context's service if it was made, else null.
    static GamesService* Find();

    GamesService();
    ~GamesService();
    GamesService(const GamesService&) = delete;
    GamesService& operator=(const GamesService&) = delete;

    const GamesServiceConfig& Config() const { return config; }
    /// Replaces the configuration; requests already made keep the behaviour they were made with.
    void Configure(GamesServiceConfig replacement);

    /// Signs the local player in; `done` (may be empty) gets the answer. While a sign-in is under
    /// way a second call waits for the same answer; signed in, it answers true.
    void SignIn(Completion done);
    /// Signs out at once; a sign-in under way is answered false.
    void SignOut();
    State GetState() const { return state; }
    bool IsSignedIn() const { return state == State::SignedIn; }
    /// The signed-in player (the id and name of the configuration); empty when not signed in.
    const Player& LocalPlayer() const { return player; }

    /// Progress towards an achievement in percent (0..100; 100 unlocks it), under its plain or
    /// service id. `done` gets true once the service accepted it.
    void ReportProgress(std::string_view achievementId, double percent, Completion done);
    void UnlockAchievement(std::string_view achievementId, Completion done);
    /// A score on a leaderboard (plain or service id); `done` gets true once it was accepted.
    void ReportScore(std::string_view leaderboardId, int64_t score, Completion done);

    /// One row of a leaderboard.
    struct Score {
        std::string userId;
        int64_t rank = 0; ///< from 1
        int64_t value = 0;
    };
    /// The rows of a leaderboard (plain or service id), best first; `done` gets them later, empty
    /// when not signed in or the board is unknown. This service has one player: the local one,
    /// once a score of theirs was accepted.
    void LoadScores(std::string_view leaderboardId, std::function<void(std::vector<Score>)> done);
    /// The profiles of the given users; `done` gets those the service knows, later.
    void LoadProfiles(std::vector<std::string> userIds, std::function<void(std::vector<Player>)> done);

    bool IsUnlocked(std::string_view achievementId) const;
    /// The best accepted score on a leaderboard; none before the first.
    std::optional<int64_t> BestScore(std::string_view leaderboardId) const;
    /// Reports written down and not yet accepted.
    size_t PendingCount() const { return record.pending.size(); }

    /// The service's own screens, drawn over everything until closed.
    void ShowAchievements();
    /// One leaderboard (plain or service id); an unknown id shows them all.
    void ShowLeaderboard(std::string_view leaderboardId);
    void ShowLeaderboards();
    void CloseScreen();
    bool IsScreenOpen() const;
    /// The screen's top object while it is open, else null.
    GameObject* Screen() const;

    /// Runs the completions of the answers that have arrived and of calls made since the last
    /// time. Once a frame, on the main thread.
    void DeliverAnswers();

    /// Every report the service accepted in this run, in order (the far side's view; tests and
    /// the screens read it).
    struct Accepted {
        GamesServiceRecord::Kind kind;
        std::string id; ///< the plain id
        int64_t value;
    };
    const std::vector<Accepted>& AcceptedReports() const { return accepted; }
    std::thread::id WorkerThread() const { return worker->ThreadId(); }

private:
    using Kind = GamesServiceRecord::Kind;
    using Pending = GamesServiceRecord::Pending;

    void Later(std::function<void()> action);
    uint64_t Ask(float delaySeconds, bool succeeds, std::function<void(bool)> onAnswer);
    void OnSignInAnswer(uint64_t attempt, bool success);
    void OnPictureAnswer(uint64_t attempt);
    void Report(Kind kind, std::string_view id, int64_t value, Completion done);
    void SendWaiting();
    void OnReportAnswer(uint64_t serial, bool success);
    void Save();
    void OpenScreen(int page, std::string leaderboardId);
    const GamesServiceEntry* EntryOf(Kind kind, std::string_view id) const;

    GamesServiceConfig config;
    GamesServiceRecord record;
    std::unique_ptr<GamesServiceWorker> worker;
    std::thread::id mainThread;

    State state = State::SignedOut;
    Player player;
    uint64_t signInAttempt = 0; ///< answers of an older attempt are ignored
    std::vector<Completion> signInWaiting;

    uint64_t nextTicket = 1;
    std::unordered_map<uint64_t, std::function<void(bool)>> asked; ///< by ticket
    std::vector<std::function<void()>> later;
    std::unordered_map<uint64_t, bool> sending; ///< pending serials with a send under way
    std::unordered_map<uint64_t, std::vector<Completion>> waitingFor; ///< completions by pending serial
    std::vector<Accepted> accepted;
    bool saveFailing = false;

    ObjRef<GameObject> screen;
};

} // namespace engine
