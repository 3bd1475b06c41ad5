#include "jobs/SetCity.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/scene/Reflector.h"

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

    void ToJson(nlohmann::json& out) const override
    {
        out = nlohmann::json::array();
        for (const SetCity::Job& job : jobs)
            out.push_back({ { "City", std::string(Custom::CityName(job.City)) }, { "Km", job.Km } });
    }

    bool FromJson(const nlohmann::json& in) override
    {
        if (!in.is_array()) return false;
        std::vector<SetCity::Job> read;
        read.reserve(in.size());
        for (const nlohmann::json& entry : in) {
            if (!entry.is_object()) {
                engine::Log::Warn("jobs: SetCity jobs: entry {} is no {{City, Km}} object; dropped", entry.dump());
                continue;
            }
            auto name = entry.find("City");
            auto km = entry.find("Km");
            std::optional<Custom::Cities> city;
            if (name != entry.end() && name->is_string()) city = Custom::ParseCity(name->get<std::string>());
            if (!city) {
                engine::Log::Warn("jobs: SetCity jobs: {} names no city; entry dropped", entry.dump());
                continue;
            }
            // The board divides the reward by Km.
            if (km == entry.end() || !km->is_number_integer() || km->get<int64_t>() <= 0
                || km->get<int64_t>() > INT32_MAX) {
                engine::Log::Warn("jobs: SetCity jobs: {} needs a whole Km above 0; entry dropped", entry.dump());
                continue;
            }
            read.push_back({ *city, km->get<int32_t>() });
        }
        jobs = std::move(read);
        return true;
    }

private:
    std::vector<SetCity::Job>& jobs;
};

} // namespace

void SetCity::Reflect(engine::Reflector& r)
{
    JobsField field(jobs);
    r.Field("jobs", static_cast<engine::CustomField&>(field));
}

} // namespace game
