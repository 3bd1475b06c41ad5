#pragma once
#include <functional>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "garage/CatalogueImage.h"
#include "garage/TruckList.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "platform/time/Routine.h"

namespace game {

/// The job board, the "Navigation" page of the in-game menu: the jobs the current city offers,
/// taking one, and the running job with its progress and its cancel dialog.
class JobList : public engine::Component {
public:
    /// The dashboard's job line while no job runs (the interface starts with it too).
    static constexpr const char* kFreeDriveLine = "Free drive: take a job at a city's job board";

    /// One job of the board; its persisted part is Prefs::Job.
    struct Job {
        std::string Name; ///< trailer name, also the cargo shown
        int32_t JobID = 0; ///< 1-based place in the list; 0 is never a job
        int32_t RequiredLevel = 0;
        std::string From;
        std::string To;
        float Reward = 0.0f;
        int32_t Km = 0;
        std::string Load;
        CatalogueImage TrailerSprite;
    };

    /// The first board created; the rewarded "GetJob" offer is granted on it.
    static engine::ObjRef<JobList> Instans;

    std::vector<Job> jobs;
    std::vector<TruckList::Truck> trailers;
    std::string city; ///< city the list was last built for
    bool canRefresh = true;
    int32_t lastJobID = 0;
    int32_t refreshedTime = 0; ///< builds since reset; a build from the job-board point shows no block
    int32_t wfs = 3; ///< seconds left on the refresh block
    engine::ObjRef<engine::GameObject> sampleJob; ///< row template

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnActivate() override;

    void SetList();
    void RefreshList();
    void ShowJob(int32_t JobID, bool sure);
    void CancelSelection();
    void GetJob(int32_t JobID, bool sure, bool isRewarded);
    void CancelJob();
    void WatchAd();
    /// Closes the job list's confirmation, refusal and advertisement dialogs.
    void CloseWarn();
    /// Opens (or closes) the running job's cancel dialog.
    void AskCancel(bool show);
    void GetJobFromAd(bool getJobNow);
    static void rewardedGetJob();
    void SetCurrentJobMenu();
    const Job* GetJobByID(int32_t ID) const;
    engine::Routine WaitForRealTime(float delay);
    engine::Routine SetBlock();

    /// `count` trailer indices in [0, allowed): a repeat is drawn again up to 11 times, then
    /// stands. All 0 when nothing is allowed.
    static std::vector<int32_t> DrawTrailers(int32_t count, int32_t allowed);
    /// The texts of a row, in the order the row shows them.
    struct RowTexts {
        std::string header, reward, distance, load, rating, level;
        bool showLevel = false;
        bool ok = false;
    };
    static RowTexts TextsOf(const Job& job, int32_t playerLevel, bool trailerOwned);
    /// The reason a job cannot be taken, shown in the warning.
    static std::string RefusalText(int32_t requiredLevel, bool levelOk, bool trailerOwned);

private:
    std::vector<engine::ObjRef<engine::GameObject>> rows; ///< built once, reused on every build
    engine::ObjRef<engine::GameObject> selectedRow;

    engine::GameObject* Child(std::string_view path) const;
    void SetText(std::string_view path, const std::string& text) const;
    void SetShown(std::string_view path, bool shown) const;
    void BindButton(std::string_view path, std::function<void()> action) const;
    void LoadTrailers();
    engine::GameObject* Row(size_t index);
    void Highlight(engine::GameObject* row);

    // The menu map ("Assets/MenuNavigation" and the page's "Nav/RawImage").
    engine::GameObject* MapPart(std::string_view path) const;
    /// Shows the route previews whose names hold both cities, hides the others; empty names hide all.
    void ShowPreviews(const std::string& to, const std::string& from) const;
    /// Every pin back to its dot; with `colour`, the player's city green and the others white.
    void ResetPins(bool colour) const;
    /// The destination's pin shows its marker instead of its dot.
    void MarkDestination(const std::string& to) const;
    /// Centres the map on the middle of the pins of `a` and `b` (the same city for one pin).
    void CentreMap(const std::string& a, const std::string& b) const;
};

} // namespace game
