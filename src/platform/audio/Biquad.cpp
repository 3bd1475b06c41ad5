/*
 * Turns a frequency and a Q into filter coefficients and runs samples through them one at a time.
 * The static makers return a filter with empty state, while SetLowPass and SetBandPass retune an
 * existing one between samples without clearing what it remembers.
 */
#include "platform/audio/Biquad.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Synth.h"

namespace engine {

namespace {
struct Angle {
    double cosine;
    double alpha;
};

Angle AngleOf(double hz, double q)
{
    // Kept below Nyquist so a sweep pitched up never folds over.
    double w = 2.0 * Synth::kPi * std::clamp(hz, 1.0, 0.49 * Synth::kRate) / Synth::kRate;
    // The floor on `q` keeps the division finite when it is zero or negative.
    return { std::cos(w), std::sin(w) / (2.0 * std::max(q, 0.05)) };
}
} // namespace

void Biquad::Set(double nb0, double nb1, double nb2, double a0, double na1, double na2)
{
    // Dividing by `a0` here spares Process that term.
    b0 = nb0 / a0;
    b1 = nb1 / a0;
    b2 = nb2 / a0;
    a1 = na1 / a0;
    a2 = na2 / a0;
}

Biquad Biquad::LowPass(double hz, double q)
{
    Biquad filter;
    filter.SetLowPass(hz, q);
    return filter;
}

void Biquad::SetLowPass(double hz, double q)
{
    Angle a = AngleOf(hz, q);
    Set((1 - a.cosine) / 2, 1 - a.cosine, (1 - a.cosine) / 2, 1 + a.alpha, -2 * a.cosine, 1 - a.alpha);
}

Biquad Biquad::HighPass(double hz, double q)
{
    Angle a = AngleOf(hz, q);
    Biquad filter;
    filter.Set((1 + a.cosine) / 2, -(1 + a.cosine), (1 + a.cosine) / 2, 1 + a.alpha, -2 * a.cosine, 1 - a.alpha);
    return filter;
}

Biquad Biquad::BandPass(double hz, double q)
{
    Biquad filter;
    filter.SetBandPass(hz, q);
    return filter;
}

void Biquad::SetBandPass(double hz, double q)
{
    Angle a = AngleOf(hz, q);
    Set(a.alpha, 0, -a.alpha, 1 + a.alpha, -2 * a.cosine, 1 - a.alpha);
}

Biquad Biquad::Peak(double hz, double q, double gainDb)
{
    Angle a = AngleOf(hz, q);
    // Half the decibels, because the centre gain is `amp` squared: 12 dB gives about 2 here and
    // about 4 at `hz`.
    double amp = std::pow(10.0, gainDb / 40.0);
    Biquad filter;
    filter.Set(
        1 + a.alpha * amp, -2 * a.cosine, 1 - a.alpha * amp, 1 + a.alpha / amp, -2 * a.cosine, 1 - a.alpha / amp);
    return filter;
}

float Biquad::Process(float x)
{
    // Transposed direct form II.
    double y = b0 * x + z1;
    // Needs the previous `z2`, so it must run before the next line replaces it.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return float(y);
}

} // namespace engine
