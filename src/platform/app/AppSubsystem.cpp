/*
 * Keeps the process-wide list of subsystem factories and hands out a copy sorted by start order.
 */
#include "platform/app/AppSubsystem.h"

#include <algorithm>

namespace engine {

namespace {
// The list is built on first use, so a factory registered during static initialisation finds it
// ready.
std::vector<std::pair<int, AppSubsystem::Factory>>& Registry()
{
    static std::vector<std::pair<int, AppSubsystem::Factory>> registry;
    return registry;
}
} // namespace

void AppSubsystem::RegisterFactory(int order, Factory factory) { Registry().emplace_back(order, factory); }

std::vector<AppSubsystem::Factory> AppSubsystem::Factories()
{
    auto sorted = Registry();
    // Stable, so factories of equal order keep their registration order.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Factory> factories;
    for (auto& entry : sorted)
        factories.push_back(entry.second);
    return factories;
}

} // namespace engine
