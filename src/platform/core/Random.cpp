#include "platform/core/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/context/Context.h"

namespace engine {

namespace {

struct State {
    uint64_t s[4];
};

uint64_t SplitMix64(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Fill(State& state, uint64_t seed)
{
    // SplitMix64 never yields four zero words, the one state xoshiro cannot leave
    for (uint64_t& word : state.s)
        word = SplitMix64(seed);
}

uint64_t ClockSeed()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto steady = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count())
        ^ (static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(steady).count()) << 17);
}

// Each run has its own sequence, started from the clock until it is seeded.
struct Sequence {
    State state;
    Sequence() { Fill(state, ClockSeed()); }
};

State& TheState() { return Context::Current().Get<Sequence>().state; }

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Whole number in [0, bound) without modulo bias (Lemire 2019, "Fast random integer generation
// in an interval").
uint64_t Below(uint64_t bound)
{
    unsigned __int128 product = static_cast<unsigned __int128>(Random::Bits()) * bound;
    auto low = static_cast<uint64_t>(product);
    if (low < bound) {
        uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(Random::Bits()) * bound;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<uint64_t>(product >> 64);
}

} // namespace

void Random::Seed(uint64_t seed) { Fill(TheState(), seed); }

void Random::SeedFromTime() { Fill(TheState(), ClockSeed()); }

Random::StateWords Random::Words()
{
    const State& state = TheState();
    return { state.s[0], state.s[1], state.s[2], state.s[3] };
}

uint64_t Random::Bits()
{
    uint64_t* s = TheState().s;
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int min, int max)
{
    if (max <= min) return min;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Below(span)));
}

float Random::Range(float min, float max)
{
    // in double so that Value() == 1 lands exactly on max
    double value = min + (static_cast<double>(max) - min) * Value();
    auto result = static_cast<float>(value);
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

float Random::Value()
{
    // 2^24 + 1 evenly spaced steps from 0 to 1, each exact in a float
    constexpr uint64_t kSteps = (1ull << 24) + 1;
    return static_cast<float>(Below(kSteps)) / static_cast<float>(1u << 24);
}

glm::vec2 Random::InsideUnitCircle()
{
    for (;;) {
        glm::vec2 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f) return point;
    }
}

glm::vec3 Random::OnUnitSphere()
{
    // Archimedes: the height is even over [-1, 1] for an even spread over the surface
    float z = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, 6.28318530717958647692f);
    float radius = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::vec3(radius * std::cos(angle), radius * std::sin(angle), z);
}

} // namespace engine
