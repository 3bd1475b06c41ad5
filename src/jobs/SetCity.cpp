/*
 * Loads and saves a city's list of jobs and keeps Prefs::CurrentCity in step with the zone the
 * player is in. Reflect wraps the list in a JobsField, which checks every entry on reading and
 * passes on only complete ones. The trigger methods work apart from the list and share only the
 * saved city name.
 */
#include "jobs/SetCity.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/Prefs.h"
#include "platform/core/JsonUtil.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflector.h"
#include "platform/store/Stores.h"

namespace game {

REGISTER_COMPONENT(SetCity)

namespace {

// The whole list travels as one value, so that a dropped entry cannot leave a default city
// behind in the reference pass, which reads the array again by position.
class JobsField final : public engine::CustomField {
public:
    explicit JobsField(std::vector<SetCity::Job>& jobs)
        : jobs(jobs)
    {
    }

    // Cities are written as names, the form FromJson parses, so saved data does not depend on the
    // order of the enum.
    void ToJson(nlohmann::json& out) const override
    {
        out = nlohmann::json::array();
        for (const SetCity::Job& job : jobs)
            out.push_back({ { "City", std::string(Custom::CityName(job.City)) }, { "Km", job.Km } });
    }

    // Returns false only when the value is no array, and then leaves the jobs as they were. A bad
    // entry is reported under its input index and skipped: of three entries with a faulty [1],
    // jobs 0 and 2 are kept and the call still succeeds.
    bool FromJson(const nlohmann::json& in, std::vector<std::string>& problems) override
    {
        if (!in.is_array()) return false;
        std::vector<SetCity::Job> read;
        read.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            const nlohmann::json& entry = in[i];
            if (!entry.is_object()) {
                problems.push_back(fmt::format(
                    "[{}]: expected a {{City, Km}} object, got {}; dropped", i, engine::JsonUtil::Describe(entry)));
                continue;
            }
            auto name = entry.find("City");
            std::optional<Custom::Cities> city;
            if (name != entry.end() && name->is_string()) city = Custom::ParseCity(name->get<std::string>());
            if (!city) {
                problems.push_back(fmt::format("[{}].City: expected one of the game's cities, got {}; dropped", i,
                    name == entry.end() ? std::string("nothing") : engine::JsonUtil::Describe(*name)));
                continue;
            }
            // The board divides the reward by Km.
            auto km = entry.find("Km");
            // Starts as an error, so a missing Km and one such as 12.5 end in the same branch as a
            // number out of range.
            engine::JsonUtil::Result<int64_t> whole = tl::unexpected(std::string());
            if (km != entry.end() && km->is_number_integer()) whole = engine::JsonUtil::ReadInt(*km, 1, INT32_MAX);
            if (!whole) {
                problems.push_back(fmt::format("[{}].Km: expected a whole number from 1 to {}, got {}; dropped", i,
                    INT32_MAX, km == entry.end() ? std::string("nothing") : engine::JsonUtil::Describe(*km)));
                continue;
            }
            // The range check above has already limited Km to what int32_t can hold, so the cast
            // loses nothing.
            read.push_back({ *city, static_cast<int32_t>(*whole) });
        }
        // Replaces the old list as a whole, so an empty array, or one with no usable entry, leaves
        // no jobs.
        jobs = std::move(read);
        return true;
    }

private:
    std::vector<SetCity::Job>& jobs;
};

} // namespace

void SetCity::Reflect(engine::Reflector& r)
{
    // The field refers to `jobs` directly and lives only until this method returns, so the
    // reflector must not keep it.
    JobsField field(jobs);
    r.Field("jobs", static_cast<engine::CustomField&>(field));
}

void SetCity::OnTriggerEnter(engine::Collider& other)
{
    // A check scene without saved state (the drive check's tests) has no current city to keep.
    if (other.gameObject().CompareTag("Player") && engine::Stores::IsOpen()) Prefs::CurrentCity = gameObject().Name();
}

void SetCity::OnTriggerExit(engine::Collider& other)
{
    if (other.gameObject().CompareTag("Player") && engine::Stores::IsOpen()) Prefs::CurrentCity = std::string();
}

} // namespace game
