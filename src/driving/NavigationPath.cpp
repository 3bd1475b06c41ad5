#include "driving/NavigationPath.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/scene/Reflector.h"

namespace game {

REGISTER_COMPONENT(NavigationPath)

namespace {

// The whole list travels as one value, so that a dropped entry cannot leave a default city
// behind in the reference pass, which reads arrays again by position.
class NavigateToField final : public engine::CustomField {
public:
    explicit NavigateToField(std::vector<NavigationPath::Navigate>& entries)
        : entries(entries)
    {
    }

    void ToJson(nlohmann::json& out) const override
    {
        out = nlohmann::json::array();
        for (const NavigationPath::Navigate& entry : entries) {
            nlohmann::json to = nlohmann::json::array();
            for (Custom::Cities city : entry.To)
                to.push_back(std::string(Custom::CityName(city)));
            out.push_back({ { "From", std::string(Custom::CityName(entry.From)) }, { "To", std::move(to) } });
        }
    }

    bool FromJson(const nlohmann::json& in) override
    {
        if (!in.is_array()) return false;
        std::vector<NavigationPath::Navigate> read;
        read.reserve(in.size());
        for (const nlohmann::json& entry : in) {
            std::optional<Custom::Cities> from;
            if (entry.is_object())
                if (auto name = entry.find("From"); name != entry.end() && name->is_string())
                    from = Custom::ParseCity(name->get<std::string>());
            if (!from) {
                engine::Log::Warn(
                    "route: NavigationPath NavigateTo: {} names no From city; entry dropped", entry.dump());
                continue;
            }
            NavigationPath::Navigate navigate { *from, {} };
            auto to = entry.find("To");
            if (to != entry.end() && !to->is_array()) {
                engine::Log::Warn(
                    "route: NavigationPath NavigateTo: {} needs a list of To cities; entry dropped", entry.dump());
                continue;
            }
            if (to != entry.end()) {
                navigate.To.reserve(to->size());
                for (const nlohmann::json& name : *to) {
                    std::optional<Custom::Cities> city;
                    if (name.is_string()) city = Custom::ParseCity(name.get<std::string>());
                    if (city)
                        navigate.To.push_back(*city);
                    else
                        engine::Log::Warn("route: NavigationPath NavigateTo: To {} of {} is no city; dropped",
                            name.dump(), Custom::CityName(*from));
                }
            }
            read.push_back(std::move(navigate));
        }
        entries = std::move(read);
        return true;
    }

private:
    std::vector<NavigationPath::Navigate>& entries;
};

} // namespace

void NavigationPath::Reflect(engine::Reflector& r)
{
    NavigateToField field(NavigateTo);
    r.Field("NavigateTo", static_cast<engine::CustomField&>(field));
    r.Field("IsArrowsStraight", IsArrowsStraight);
}

} // namespace game
