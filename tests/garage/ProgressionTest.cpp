#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "data/Custom.h"
#include "garage/TruckList.h"
#include "jobs/Achievements.h"
#include "jobs/DriverLevel.h"
#include "jobs/JobOffer.h"
#include "jobs/JobPayout.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"
#include "world/map/CityDestinations.h"
#include "world/map/RoadGraph.h"
#include "world/map/WorldMap.h"

namespace game {
namespace {

// A fresh game starts at Vancouver's truck spawn.
constexpr const char* kFirstCity = "Vancouver";
constexpr int32_t kPlayers = 101;
constexpr int32_t kJobs = 120;

// One city's destination on the job board, with the road length behind its Km.
struct Destination {
    std::string from;
    std::string to;
    int32_t km;
    double metres;
};

std::vector<Destination> MapDestinations(const WorldMap& map)
{
    const RoadGraph graph(map);
    std::vector<Destination> all;
    for (const WorldMap::City& city : map.cities)
        for (const CityDestinations::Destination& d : CityDestinations::Of(map, graph, city.name))
            all.push_back({ city.name, d.city, d.km, d.metres });
    return all;
}

// What happened after which job, with the balance (after any purchase) and the level then.
struct Milestone {
    std::string what;
    int32_t job = 0;
    float money = 0.0f;
    int32_t level = 0;
};

// One player's career from a fresh game: at each city the board is drawn as the job board draws
// it, the player takes one of the jobs they may take (own trailer, level high enough; through
// the advertisement when there is none), delivers it without cargo damage, parking automatically
// (no bonus) or by driving (the bonus), and then buys the next trailer of the list, then the
// cheapest truck not yet owned, as soon as level and money allow. Fixed seeds give the same
// careers on every run and machine: mt19937's numbers are the same everywhere, and the
// distributions are done here rather than by the standard library.
class Career {
public:
    Career(const TruckList& catalogue, const std::map<std::string, std::vector<Destination>>& board, bool parkByDriving,
        uint32_t seed)
        : catalogue(catalogue)
        , board(board)
        , parkByDriving(parkByDriving)
        , random(seed)
    {
        owned.insert(std::string(Custom::kStartingTruck));
        owned.insert(std::string(Custom::kStartingTrailer));
        trucksByPrice = catalogue.Trucks;
        std::stable_sort(trucksByPrice.begin(), trucksByPrice.end(),
            [](const TruckList::Truck& a, const TruckList::Truck& b) { return a.Price < b.Price; });
    }

    void RunJobs(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            RunJob();
    }

    struct Job {
        const TruckList::Truck* trailer;
        const Destination* destination;
        float reward;
    };

    // The board of the current city: n + 1 trailer draws from the first k entries, draw 0
    // unused, at most 11 redraws against repeats.
    std::vector<Job> DrawBoard()
    {
        const std::vector<Destination>& destinations = board.at(city);
        const int32_t k = JobOffer::TrailersAllowed(catalogue.Trailers, level);
        std::vector<int32_t> draws;
        for (size_t i = 0; i <= destinations.size(); ++i) {
            int32_t value = Below(k);
            for (int32_t retry = 0; retry < 11 && std::find(draws.begin(), draws.end(), value) != draws.end(); ++retry)
                value = Below(k);
            draws.push_back(value);
        }
        std::vector<Job> jobs;
        for (size_t i = 0; i < destinations.size(); ++i) {
            const TruckList::Truck& trailer = catalogue.Trailers.at(static_cast<size_t>(draws[i + 1]));
            // The rate in [8, 12.1] from this career's own numbers rather than the shared source.
            const float r = 8.0f + 4.1f * Unit();
            const float reward = JobOffer::Reward(destinations[i].km, trailer.Level, r);
            jobs.push_back({ &trailer, &destinations[i], reward });
        }
        return jobs;
    }

    void RunJob()
    {
        const std::vector<Job> jobs = DrawBoard();
        std::vector<const Job*> allowed;
        for (const Job& job : jobs)
            if (level >= job.trailer->Level && owned.contains(job.trailer->Name)) allowed.push_back(&job);
        const Job& job = allowed.empty()
            ? jobs.at(static_cast<size_t>(Below(static_cast<int32_t>(jobs.size()))))
            : *allowed.at(static_cast<size_t>(Below(static_cast<int32_t>(allowed.size()))));
        ++this->jobs;
        city = job.destination->to;
        const JobPayout payout = JobPayout::For(job.reward, 1.0f, !parkByDriving);
        money += payout.Money();
        earned += payout.Money();
        // The distance added is the job's Km plus a whole number in [-10, 9].
        distance += static_cast<float>(job.destination->km + Below(20) - 10);
        const int32_t before = level;
        const DriverLevel after = DriverLevel::AfterGaining(level, xp, payout.WholeXp());
        level = after.level;
        xp = after.xp;
        for (int32_t reached = before + 1; reached <= level; ++reached)
            Note("level " + std::to_string(reached));
        CheckAchievements();
        const TruckList::Truck& firstExtra = catalogue.Trailers.at(1);
        if (!owned.contains(firstExtra.Name) && money >= firstExtra.Price && level >= firstExtra.Level
            && !happened.contains("first trailer affordable"))
            Note("first trailer affordable");
        BuyWhatIsAffordable();
    }

    void BuyWhatIsAffordable()
    {
        for (bool bought = true; bought;) {
            bought = false;
            for (const TruckList::Truck& trailer : catalogue.Trailers)
                if (!owned.contains(trailer.Name)) {
                    bought = TryBuy(trailer, "trailer ");
                    break;
                }
            if (bought) continue;
            for (const TruckList::Truck& truck : trucksByPrice)
                if (!owned.contains(truck.Name)) {
                    bought = TryBuy(truck, "truck ");
                    break;
                }
        }
    }

    bool TryBuy(const TruckList::Truck& entry, const std::string& kind)
    {
        if (level < entry.Level || money < entry.Price) return false;
        money -= entry.Price;
        owned.insert(entry.Name);
        Note(kind + entry.Name);
        return true;
    }

    void CheckAchievements()
    {
        const Achievements::Statistics statistics { jobs, distance, level, earned };
        for (const Achievements::Achievement* a : Achievements::Reached(statistics))
            Note("achievement " + std::string(a->id));
    }

    // Records the first time only.
    void Note(const std::string& what)
    {
        if (happened.insert(what).second) milestones.push_back({ what, jobs, money, level });
    }

    // Uniform in [0, n); 0 when n is 0.
    int32_t Below(int32_t n) { return n <= 0 ? 0 : static_cast<int32_t>(random() % static_cast<uint32_t>(n)); }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(static_cast<double>(random()) / 4294967296.0); }

    const TruckList& catalogue;
    const std::map<std::string, std::vector<Destination>>& board;
    const bool parkByDriving;
    std::mt19937 random;
    std::vector<TruckList::Truck> trucksByPrice;
    std::set<std::string> owned;
    std::set<std::string> happened;
    std::vector<Milestone> milestones;
    std::string city = kFirstCity;
    int32_t jobs = 0;
    float money = 1000.0f; // a fresh game's balance
    double earned = 0.0;
    double distance = 0.0;
    int32_t level = 1;
    int32_t xp = 0;
};

// For each event, the career at `fraction` of the way when ordered by the job it happened
// after (0.5: the median player); 0 as the job when fewer players than that got there.
std::map<std::string, Milestone> PlayersAt(const std::vector<Career>& careers, double fraction)
{
    std::map<std::string, std::vector<Milestone>> byWhat;
    for (const Career& career : careers)
        for (const Milestone& m : career.milestones)
            byWhat[m.what].push_back(m);
    std::map<std::string, Milestone> at;
    const auto index = static_cast<size_t>(fraction * static_cast<double>(careers.size() - 1) + 0.5);
    for (auto& [what, all] : byWhat) {
        std::sort(all.begin(), all.end(), [](const Milestone& a, const Milestone& b) { return a.job < b.job; });
        at[what] = index < all.size() ? all[index] : Milestone { what, 0, 0.0f, 0 };
    }
    return at;
}

class ProgressionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::GameObject* garage = engine::Templates::Load("Garage");
        ASSERT_NE(garage, nullptr);
        catalogue = garage->Get<TruckList>();
        ASSERT_NE(catalogue, nullptr);
        const WorldMap* map = WorldMap::Main();
        ASSERT_NE(map, nullptr);
        destinations = MapDestinations(*map);
        ASSERT_FALSE(destinations.empty());
        for (const Destination& d : destinations)
            board[d.from].push_back(d);
        ASSERT_TRUE(board.contains(kFirstCity));
        for (const Destination& d : destinations)
            ASSERT_TRUE(board.contains(d.to)) << d.to << " offers no jobs";
    }

    std::vector<Career> Run(bool parkByDriving) const
    {
        std::vector<Career> careers;
        careers.reserve(kPlayers);
        for (int32_t i = 0; i < kPlayers; ++i) {
            careers.emplace_back(*catalogue, board, parkByDriving, static_cast<uint32_t>(i + 1));
            careers.back().RunJobs(kJobs);
        }
        return careers;
    }

    const TruckList* catalogue = nullptr;
    std::vector<Destination> destinations;
    std::map<std::string, std::vector<Destination>> board;
};

TEST_F(ProgressionTest, CatalogueHoldsTheGameNamesInOrder)
{
    ASSERT_EQ(catalogue->Trucks.size(), Custom::kTruckNames.size());
    ASSERT_EQ(catalogue->Trailers.size(), Custom::kTrailerNames.size());
    // The driving figures of each truck template give the same power.
    const std::map<std::string, int32_t> hp { { "Renault", 380 }, { "Daf", 430 }, { "Iveco", 460 }, { "Volvo", 500 },
        { "Ford", 520 }, { "Mercedes", 580 }, { "Scania", 650 } };
    for (size_t i = 0; i < catalogue->Trucks.size(); ++i) {
        const TruckList::Truck& truck = catalogue->Trucks[i];
        EXPECT_EQ(truck.Name, Custom::kTruckNames[i]);
        EXPECT_EQ(truck.Hp, hp.at(truck.Name)) << truck.Name;
        EXPECT_EQ(truck.Image.name(), "Catalogue/" + truck.Name);
        EXPECT_GE(truck.Level, 1) << truck.Name;
        if (i > 0) {
            // Dearer means stronger: the list reads as a ladder.
            EXPECT_GT(truck.Price, catalogue->Trucks[i - 1].Price) << truck.Name;
            EXPECT_GE(truck.Level, catalogue->Trucks[i - 1].Level) << truck.Name;
        }
    }
    EXPECT_EQ(catalogue->Trucks.front().Price, 0.0f);
    for (size_t i = 0; i < catalogue->Trailers.size(); ++i) {
        const TruckList::Truck& trailer = catalogue->Trailers[i];
        EXPECT_EQ(trailer.Name, Custom::kTrailerNames[i]);
        EXPECT_EQ(trailer.Image.name(), "Catalogue/" + trailer.Name);
        EXPECT_GE(trailer.Level, 1) << trailer.Name;
        // The board offers the first k entries, k = entries the player's level allows.
        if (i > 0) {
            EXPECT_GE(trailer.Level, catalogue->Trailers[i - 1].Level) << trailer.Name;
            EXPECT_GT(trailer.Price, catalogue->Trailers[i - 1].Price) << trailer.Name;
        }
    }
    EXPECT_EQ(catalogue->Trailers.front().Price, 0.0f);
    // The starting trailer is always offered: a new player is level 1.
    EXPECT_EQ(catalogue->Trailers.front().Level, 1);
}

TEST_F(ProgressionTest, JobsTakeTwoToSixMinutesAtHighwaySpeed)
{
    for (const Destination& d : destinations) {
        // 80 km/h on the highway, and the two main streets of about 270 m at town speed.
        const double minutes = d.metres / (80.0 / 3.6) / 60.0 + 540.0 / (40.0 / 3.6) / 60.0;
        EXPECT_GE(minutes, 2.0) << d.from << " to " << d.to;
        EXPECT_LE(minutes, 6.5) << d.from << " to " << d.to;
    }
}

// After which job the median player reaches each milestone, parking automatically and parking
// by driving.
struct Window {
    const char* what;
    int32_t earliest;
    int32_t latest;
};

// A new player should see what a level is before it comes: not on the first delivery.
TEST_F(ProgressionTest, FirstLevelTakesTwoOrThreeJobs)
{
    for (bool parkByDriving : { false, true }) {
        SCOPED_TRACE(parkByDriving ? "parked by driving" : "automatic park");
        const std::map<std::string, Milestone> median = PlayersAt(Run(parkByDriving), 0.5);
        const auto levelTwo = median.find("level 2");
        ASSERT_NE(levelTwo, median.end());
        EXPECT_GE(levelTwo->second.job, 2);
        EXPECT_LE(levelTwo->second.job, 3);
    }
}

TEST_F(ProgressionTest, MilestonesFallWhereTheyShould)
{
    const Window windows[] = {
        // what, earliest job, latest job
        { "first trailer affordable", 2, 3 },
        { "achievement ontheroad", 1, 1 },
        { "achievement newbiedriver", 2, 4 },
        { "achievement beginner", 2, 5 },
        { "achievement traveler2", 8, 12 },
        { "achievement trucker2", 6, 14 },
        { "achievement kingoftheroads", 16, 24 },
        { "achievement expert", 15, 30 },
        { "achievement enthusiastic", 20, 20 },
        { "achievement businessman", 20, 45 },
        { "achievement workaholic", 50, 50 },
        { "achievement wealthy", 50, 100 },
    };
    for (bool parkByDriving : { false, true }) {
        SCOPED_TRACE(parkByDriving ? "parked by driving" : "automatic park");
        const std::vector<Career> careers = Run(parkByDriving);
        const std::map<std::string, Milestone> median = PlayersAt(careers, 0.5);
        for (const Window& w : windows) {
            const auto found = median.find(w.what);
            ASSERT_NE(found, median.end()) << w.what;
            EXPECT_GE(found->second.job, w.earliest) << w.what;
            EXPECT_LE(found->second.job, w.latest) << w.what;
        }

        // The dearest truck: the median player buys it well inside 60 to 100 jobs, and so do
        // the lucky and the unlucky tenth.
        const auto dearest = std::max_element(catalogue->Trucks.begin(), catalogue->Trucks.end(),
            [](const auto& a, const auto& b) { return a.Price < b.Price; });
        const std::map<std::string, Milestone> early = PlayersAt(careers, 0.1);
        const std::map<std::string, Milestone> late = PlayersAt(careers, 0.9);
        const auto JobOf = [](const std::map<std::string, Milestone>& at, const std::string& what) {
            const auto found = at.find(what);
            return found == at.end() ? 0 : found->second.job;
        };
        const std::string dearestTruck = "truck " + dearest->Name;
        const int32_t dearestAt = JobOf(median, dearestTruck);
        EXPECT_GE(dearestAt, 70) << dearestTruck;
        EXPECT_LE(dearestAt, 90) << dearestTruck;
        EXPECT_GE(JobOf(early, dearestTruck), 60) << dearestTruck;
        EXPECT_LE(JobOf(late, dearestTruck), 100) << dearestTruck;
        EXPECT_GE(JobOf(late, dearestTruck), 1) << dearestTruck;
        // Everything else is bought on the way there.
        for (const auto* list : { &catalogue->Trucks, &catalogue->Trailers })
            for (const TruckList::Truck& entry : *list)
                if (entry.Price > 0.0f) {
                    const std::string what = (list == &catalogue->Trucks ? "truck " : "trailer ") + entry.Name;
                    EXPECT_GE(JobOf(median, what), 1) << what;
                    EXPECT_LE(JobOf(median, what), dearestAt) << what;
                }

        if (std::getenv("LONGHAUL_PRINT_PROGRESSION")) {
            std::vector<Milestone> ordered;
            for (const auto& [what, m] : median)
                if (m.job > 0) ordered.push_back(m);
            std::stable_sort(ordered.begin(), ordered.end(), [](const Milestone& a, const Milestone& b) {
                return a.job != b.job ? a.job < b.job : a.level < b.level;
            });
            std::cout << (parkByDriving ? "parked by driving" : "automatic park")
                      << " (median player; tenth and ninetieth percentile jobs)\n";
            for (const Milestone& m : ordered)
                std::cout << fmt::format("  job {:3} ({:3}-{:3})  level {:2}  money {:7.0f}  {}\n", m.job,
                    JobOf(early, m.what), JobOf(late, m.what), m.level, m.money, m.what);
        }
    }
}

} // namespace
} // namespace game
