/*
 * Reads the vehicle settings from JSON and keeps the shared instance in the current Context. Load
 * parses a file and passes the document to Read, which checks the entries on a copy and replaces
 * the live settings only when all of them are good. The small readers above the class methods
 * treat a missing key as success and leave the value as it was.
 */
#include "platform/vehicle/VehicleSettings.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/context/Context.h"
#include "platform/core/JsonUtil.h"

namespace engine {

namespace {

template <class E> struct Choice {
    const char* text;
    E value;
};

// Matches the text exactly, case included. A value that is not a string falls through to the same
// error as an unknown word, and N comes from the table, so the message lists whatever choices it
// holds.
template <class E, size_t N>
tl::expected<void, std::string> ReadChoice(
    const nlohmann::json& document, const char* key, const Choice<E> (&choices)[N], E& out)
{
    auto found = document.find(key);
    if (found == document.end()) return {};
    if (found->is_string()) {
        for (const Choice<E>& choice : choices) {
            if (found->get<std::string>() == choice.text) {
                out = choice.value;
                return {};
            }
        }
    }
    std::string names;
    // Joins the names as a phrase: two give "kmh" or "mph", and three would give "a", "b" or "c".
    for (size_t i = 0; i < N; ++i)
        names += fmt::format("{}\"{}\"", i == 0 ? "" : (i + 1 == N ? " or " : ", "), choices[i].text);
    return tl::unexpected(fmt::format("{} must be {}", key, names));
}

tl::expected<void, std::string> ReadBool(const nlohmann::json& document, const char* key, bool& out)
{
    auto found = document.find(key);
    if (found == document.end()) return {};
    if (!found->is_boolean()) return tl::unexpected(fmt::format("{} must be true or false", key));
    out = found->get<bool>();
    return {};
}

} // namespace

VehicleSettings& VehicleSettings::Get()
{
    return Context::Current().Get<VehicleSettings>();
}

// Assigns over the existing instance, so references obtained from Get stay valid and see the
// defaults.
void VehicleSettings::Reset() { Get() = VehicleSettings {}; }

tl::expected<void, std::string> VehicleSettings::Read(const nlohmann::json& document)
{
    if (!document.is_object()) return tl::unexpected(std::string("the settings must be a JSON object"));
    static constexpr Choice<SpeedUnit> kUnits[] = { { "kmh", SpeedUnit::Kmh }, { "mph", SpeedUnit::Mph } };
    static constexpr Choice<DashboardType> kDashboards[]
        = { { "standard", DashboardType::Standard }, { "none", DashboardType::None } };
    static constexpr Choice<ControllerType> kControllers[]
        = { { "keyboard", ControllerType::Keyboard }, { "touch", ControllerType::Touch } };

    // The copy also carries the hooks, which the JSON cannot name, so they survive the assignment
    // at the end.
    VehicleSettings read = *this;
    if (auto ok = ReadChoice(document, "speedUnit", kUnits, read.speedUnit); !ok) return ok;
    if (auto ok = ReadChoice(document, "dashboardType", kDashboards, read.dashboardType); !ok) return ok;
    if (auto ok = ReadChoice(document, "controllerType", kControllers, read.controllerType); !ok) return ok;
    if (auto ok = ReadBool(document, "useAccelerometerForSteering", read.useAccelerometerForSteering); !ok) return ok;
    if (auto ok = ReadBool(document, "useSteeringWheelForSteering", read.useSteeringWheelForSteering); !ok) return ok;
    if (auto found = document.find("fixedTimeStep"); found != document.end()) {
        // Up to a fifth of a second; the rig is tuned for 0.02.
        auto step = JsonUtil::ReadFloat(*found, 0.0f, 0.2f);
        // The reader's range admits 0, which is no usable step, so it is refused separately here.
        if (!step || !(*step > 0.0f))
            return tl::unexpected(std::string("fixedTimeStep must be a number above 0 and at most 0.2 seconds"));
        read.fixedTimeStep = *step;
    }
    // Unknown names are errors, so a misspelt key is reported instead of silently leaving its
    // setting unchanged. A new setting has to be added to kKnown as well as read above.
    for (auto it = document.begin(); it != document.end(); ++it) {
        static constexpr const char* kKnown[] = { "speedUnit", "dashboardType", "controllerType",
            "useAccelerometerForSteering", "useSteeringWheelForSteering", "fixedTimeStep" };
        bool known = false;
        for (const char* name : kKnown)
            known = known || it.key() == name;
        if (!known) return tl::unexpected(fmt::format("no setting is called '{}'", JsonUtil::Printable(it.key())));
    }
    *this = std::move(read);
    return {};
}

tl::expected<void, std::string> VehicleSettings::Load(const std::filesystem::path& file)
{
    auto document = JsonUtil::LoadFile(file);
    if (!document) return tl::unexpected(document.error());
    if (auto read = Read(*document); !read) return tl::unexpected(fmt::format("{}: {}", file.string(), read.error()));
    return {};
}

} // namespace engine
