/*
 * Stores a segment's route entries as JSON that names cities instead of numbering them. Reflect
 * wraps the entry list in a NavigateToField and hands it to the reflector, whose ToJson and
 * FromJson then work on the component's own vector. Faulty entries are reported and dropped one by
 * one, so the rest of the list survives.
 */
#include "driving/NavigationPath.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonUtil.h"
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
        // Starts as an array so that a segment without entries is written as an empty list, which
        // FromJson accepts, and not as null, which it refuses.
        out = nlohmann::json::array();
        for (const NavigationPath::Navigate& entry : entries) {
            nlohmann::json to = nlohmann::json::array();
            for (Custom::Cities city : entry.To)
                to.push_back(std::string(Custom::CityName(city)));
            out.push_back({ { "From", std::string(Custom::CityName(entry.From)) }, { "To", std::move(to) } });
        }
    }

    // Returns false, with the entries untouched, when the value is no array. Anything wrong
    // further in costs just that entry or city and adds a line to `problems`: a list of one entry
    // with a valid From and a To of one known city and the number 5 gives one entry with one city,
    // and a problem at "[0].To[1]".
    bool FromJson(const nlohmann::json& in, std::vector<std::string>& problems) override
    {
        if (!in.is_array()) return false;
        std::vector<NavigationPath::Navigate> read;
        read.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            const nlohmann::json& entry = in[i];
            std::optional<Custom::Cities> from;
            auto name = entry.is_object() ? entry.find("From") : entry.end();
            if (name != entry.end() && name->is_string()) from = Custom::ParseCity(name->get<std::string>());
            if (!from) {
                problems.push_back(fmt::format("[{}].From: expected one of the game's cities, got {}; entry dropped", i,
                    name == entry.end() ? std::string("nothing") : engine::JsonUtil::Describe(*name)));
                continue;
            }
            // A missing To is accepted and leaves an empty list, so the entry matches no
            // destination. A To that is no list drops the entry.
            NavigationPath::Navigate navigate { *from, {} };
            auto to = entry.find("To");
            if (to != entry.end() && !to->is_array()) {
                problems.push_back(fmt::format(
                    "[{}].To: expected a list of cities, got {}; entry dropped", i, engine::JsonUtil::Describe(*to)));
                continue;
            }
            if (to != entry.end()) {
                navigate.To.reserve(to->size());
                for (size_t k = 0; k < to->size(); ++k) {
                    const nlohmann::json& other = (*to)[k];
                    std::optional<Custom::Cities> city;
                    if (other.is_string()) city = Custom::ParseCity(other.get<std::string>());
                    if (city)
                        navigate.To.push_back(*city);
                    else
                        problems.push_back(
                            fmt::format("[{}].To[{}]: expected one of the game's cities, got {}; dropped", i, k,
                                engine::JsonUtil::Describe(other)));
                }
            }
            read.push_back(std::move(navigate));
        }
        // Replaces the old entries in one go, after the whole array has been read.
        entries = std::move(read);
        return true;
    }

private:
    std::vector<NavigationPath::Navigate>& entries;
};

} // namespace

void NavigationPath::Reflect(engine::Reflector& r)
{
    // Holds a reference to NavigateTo, so reading through it changes the component directly.
    NavigateToField field(NavigateTo);
    r.Field("NavigateTo", static_cast<engine::CustomField&>(field));
    r.Field("IsArrowsStraight", IsArrowsStraight);
}

} // namespace game
