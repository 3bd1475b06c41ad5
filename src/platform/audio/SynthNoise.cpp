#include "platform/audio/SynthNoise.h"

namespace engine {

SynthNoise::SynthNoise(uint64_t seed)
    : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
{
    if (state == 0) state = 1;
}

uint64_t SynthNoise::Next()
{
    // xorshift64* (Vigna 2016)
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}

float SynthNoise::White() { return float(double(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0); }

float SynthNoise::Uniform(float low, float high) { return low + (high - low) * (White() * 0.5f + 0.5f); }

float SynthNoise::Pink()
{
    // Paul Kellet's refined pink filter.
    float white = White();
    p0 = 0.99886f * p0 + white * 0.0555179f;
    p1 = 0.99332f * p1 + white * 0.0750759f;
    p2 = 0.96900f * p2 + white * 0.1538520f;
    p3 = 0.86650f * p3 + white * 0.3104856f;
    p4 = 0.55000f * p4 + white * 0.5329522f;
    p5 = -0.7616f * p5 - white * 0.0168980f;
    float pink = p0 + p1 + p2 + p3 + p4 + p5 + p6 + white * 0.5362f;
    p6 = white * 0.115926f;
    return pink * 0.2f;
}

float SynthNoise::Brown()
{
    // Leaky integration keeps it from wandering off.
    brown = 0.995f * brown + 0.06f * White();
    return brown * 1.6f;
}

} // namespace engine
