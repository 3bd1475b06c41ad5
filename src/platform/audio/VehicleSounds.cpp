#include "platform/audio/VehicleSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Biquad.h"
#include "platform/audio/DieselPulses.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthNoise.h"

namespace engine {

namespace {
constexpr double kIdleFirings = 36.0; ///< per second: 720 rpm × 6 cylinders / 2 revolutions / 60 s

double SmoothStep(double edge0, double edge1, double x)
{
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
} // namespace

std::vector<float> VehicleSounds::EngineLoop()
{
    // Twelve whole engine cycles, so the cylinders' pattern repeats exactly at the seam.
    const double seconds = 12.0 * DieselPulses::kCylinders / kIdleFirings;
    std::vector<float> out = DieselPulses::Render(
        seconds, [](double) { return kIdleFirings; }, [](double) { return DieselPulses::Stroke {}; }, true, 11);
    Synth::Normalize(out, 0.8f);
    // Timing-gear whine: 37 teeth on a crank turning 12 times a second.
    const double crankHz = kIdleFirings / 3.0;
    for (size_t n = 0; n < out.size(); ++n) {
        double t = double(n) / Synth::kRate;
        out[n] += 0.012f * (Synth::Sine(37 * crankHz * t) + 0.5f * Synth::Sine(74 * crankHz * t));
    }
    Synth::Normalize(out, 0.85f);
    return out;
}

std::vector<float> VehicleSounds::EngineStart()
{
    const double seconds = 2.6;
    const double catchAt = 0.95;
    auto rate = [&](double t) {
        if (t < catchAt) return 9.0 + 2.0 * t / catchAt; // cranking at about 200 rpm
        if (t < 1.35) return 11.0 + (52.0 - 11.0) * SmoothStep(catchAt, 1.35, t);
        return kIdleFirings + (52.0 - kIdleFirings) * std::exp(-(t - 1.35) / 0.3);
    };
    auto stroke = [&](double t) {
        DieselPulses::Stroke s;
        if (t < catchAt) {
            s.level = 0.7f;
            s.combustion = t > 0.75 ? 0.5f : 0.0f; // a cough or two before it catches
        } else {
            s.level = float(1.0 + 0.35 * std::exp(-(t - 1.35) * (t - 1.35) / 0.08));
        }
        return s;
    };
    std::vector<float> out = DieselPulses::Render(seconds, rate, stroke, false, 12);
    Synth::Normalize(out, 0.8f);

    // The starter: a geared electric motor whine that sags on every compression.
    std::vector<float> starter(out.size(), 0.0f);
    Biquad tone = Biquad::BandPass(900, 0.7), top = Biquad::LowPass(4000);
    double motorPhase = 0.0, crankPhase = 0.0;
    for (size_t n = 0; n < starter.size(); ++n) {
        double t = double(n) / Synth::kRate;
        if (t > 1.15) break;
        crankPhase += rate(std::min(t, catchAt)) / Synth::kRate;
        float sag = 0.5f + 0.5f * Synth::Sine(crankPhase);
        double hz = (140.0 + 40.0 * std::min(t, catchAt) / catchAt) * (1.0 - 0.06 * sag);
        motorPhase += hz / Synth::kRate;
        float whine = 0.0f;
        for (int k = 1; k <= 10; ++k)
            whine += Synth::Sine(k * motorPhase) / float(k);
        whine += 0.3f * Synth::Sine(11 * motorPhase); // the pinion's teeth
        float gate = float(SmoothStep(0.0, 0.03, t) * (1.0 - SmoothStep(catchAt, 1.1, t)));
        starter[n] = top.Process(tone.Process(whine)) * (1.0f - 0.6f * sag) * gate;
    }
    Synth::Normalize(starter, 0.3f);
    // The pinion drops out with a clunk.
    SynthNoise noise(13);
    Synth::AddRing(starter, 1.0, 180, 0.04, 0.25f);
    Synth::AddBurst(starter, 1.0, 0.002, 0.3f, Biquad::BandPass(1600, 1.0), noise);

    for (size_t n = 0; n < out.size(); ++n)
        out[n] += starter[n];
    Synth::FadeOut(out, 0.35);
    Synth::Normalize(out, 0.85f);
    return out;
}

std::vector<float> VehicleSounds::EngineStop()
{
    const double seconds = 1.8;
    const double stopAt = 1.25;
    auto rate = [&](double t) { return kIdleFirings * std::pow(std::max(0.0, 1.0 - t / stopAt), 0.6); };
    auto stroke = [&](double t) {
        DieselPulses::Stroke s;
        s.level = float(0.15 + 0.85 * std::max(0.0, 1.0 - t / 1.4));
        s.combustion = t < 0.08 ? 1.0f : 0.0f; // the last injection, then compression only
        return s;
    };
    std::vector<float> out = DieselPulses::Render(seconds, rate, stroke, false, 14);
    Synth::Normalize(out, 0.75f);
    // The engine rocks back on its mounts, and the exhaust sighs out.
    Synth::AddRing(out, stopAt, 32, 0.12, 0.45f);
    Synth::AddRing(out, stopAt, 70, 0.06, 0.25f);
    SynthNoise noise(15);
    Biquad sigh = Biquad::LowPass(900);
    for (size_t n = Synth::Frames(stopAt - 0.05); n < out.size(); ++n) {
        double t = double(n) / Synth::kRate - (stopAt - 0.05);
        out[n] += 0.08f * sigh.Process(noise.White()) * Synth::AttackDecay(t, 0.05, 0.25);
    }
    Synth::FadeOut(out, 0.2);
    Synth::Normalize(out, 0.85f);
    return out;
}

std::vector<float> VehicleSounds::Horn()
{
    // One second holds whole cycles of every tone and vibrato below: whole-hertz frequencies.
    const size_t frames = Synth::Frames(1.0);
    struct Trumpet {
        double hz;
        float gain;
        double vibratoHz;
    };
    const Trumpet trumpets[] = { { 247, 1.0f, 5 }, { 311, 0.85f, 6 }, { 370, 0.7f, 4 } };
    const double depth = 0.004; // the diaphragm wavers a little under the air pressure
    auto bell = [](double hz) {
        return 0.35 + std::exp(-std::pow((hz - 1250) / 500, 2)) + 0.6 * std::exp(-std::pow((hz - 2600) / 700, 2));
    };
    std::vector<float> out(frames, 0.0f);
    for (const Trumpet& trumpet : trumpets) {
        int harmonics = int(8000.0 / trumpet.hz);
        std::vector<float> gains(size_t(harmonics) + 1);
        for (int k = 1; k <= harmonics; ++k)
            gains[size_t(k)] = float(trumpet.gain * bell(k * trumpet.hz) / std::pow(k, 0.7));
        double swing = trumpet.hz * depth / (2.0 * Synth::kPi * trumpet.vibratoHz);
        for (size_t n = 0; n < frames; ++n) {
            double t = double(n) / Synth::kRate;
            // Starts at phase 0, so the first sample is silent and the horn does not click on.
            double cycles = trumpet.hz * t + swing * (1.0 - std::cos(2.0 * Synth::kPi * trumpet.vibratoHz * t));
            float sum = 0.0f;
            for (int k = 1; k <= harmonics; ++k)
                sum += gains[size_t(k)] * Synth::Sine(k * cycles);
            out[n] += sum;
        }
    }
    Synth::Normalize(out, 1.0f);
    for (float& x : out)
        x = Synth::SoftClip(1.4f * x); // the brassy blare of an overdriven horn
    SynthNoise noise(21);
    std::vector<float> air(frames);
    for (float& x : air)
        x = noise.White();
    Biquad hiss = Biquad::BandPass(2800, 0.8);
    Synth::FilterLoop(air, [&](float x) { return hiss.Process(x); });
    for (size_t n = 0; n < frames; ++n)
        out[n] += 0.04f * air[n];
    Synth::Normalize(out, 0.85f);
    return out;
}

std::vector<float> VehicleSounds::AirBrakeRelease(int variant)
{
    const bool second = variant == 2;
    const double seconds = second ? 0.85 : 1.15;
    const double tau = second ? 0.22 : 0.32;
    const double sweepFrom = second ? 3600 : 4200, sweepTo = second ? 2000 : 2300;
    std::vector<float> out(Synth::Frames(seconds), 0.0f);
    SynthNoise noise(second ? 32 : 31);
    Biquad cut = Biquad::HighPass(700), sweep = Biquad::BandPass(sweepFrom, 1.3), broad = Biquad::LowPass(9000);
    for (size_t n = 0; n < out.size(); ++n) {
        double t = double(n) / Synth::kRate;
        // The valve's note falls as the pressure drops.
        if (n % 32 == 0) sweep.SetBandPass(sweepFrom + (sweepTo - sweepFrom) * (t / seconds), 1.3);
        float air = cut.Process(noise.White());
        float flutter = 1.0f + 0.12f * Synth::Sine(28 * t) * Synth::Decay(t, 0.3);
        out[n] = (0.9f * sweep.Process(air) + 0.35f * broad.Process(air)) * Synth::AttackDecay(t, 0.012, tau) * flutter;
    }
    Synth::Normalize(out, 0.8f);
    // The valve pops open first.
    Synth::AddRing(out, 0.005, 140, 0.025, 0.35f);
    Synth::AddBurst(out, 0.003, 0.002, 0.5f, Biquad::BandPass(1500, 0.7), noise);
    Synth::FadeOut(out, 0.08);
    Synth::Normalize(out, 0.9f);
    return out;
}

std::vector<float> VehicleSounds::BrakeRelease()
{
    std::vector<float> out(Synth::Frames(0.5), 0.0f);
    SynthNoise noise(41);
    Synth::AddBurst(out, 0.0, 0.0012, 0.7f, Biquad::BandPass(2200, 1.5), noise);
    Synth::AddRing(out, 0.0, 620, 0.03, 0.3f);
    Synth::AddRing(out, 0.0, 160, 0.04, 0.3f);
    Biquad hiss = Biquad::BandPass(3000, 0.9);
    for (size_t n = 0; n < out.size(); ++n) {
        double t = double(n) / Synth::kRate - 0.02;
        out[n] += 0.6f * hiss.Process(noise.White()) * Synth::AttackDecay(t, 0.006, 0.085);
    }
    Synth::FadeOut(out, 0.05);
    Synth::Normalize(out, 0.8f);
    return out;
}

std::vector<float> VehicleSounds::Retarder()
{
    // Two seconds: whole cycles of the 0.5 Hz surge and of every partial.
    const size_t frames = Synth::Frames(2.0);
    std::vector<float> whoosh(frames), rumble(frames);
    SynthNoise noise(51);
    for (size_t n = 0; n < frames; ++n)
        whoosh[n] = rumble[n] = noise.Pink();
    Biquad rush = Biquad::BandPass(700, 0.7), low = Biquad::LowPass(140);
    Synth::FilterLoop(whoosh, [&](float x) { return rush.Process(x); });
    Synth::FilterLoop(rumble, [&](float x) { return low.Process(x); });
    std::vector<float> out(frames);
    for (size_t n = 0; n < frames; ++n) {
        double t = double(n) / Synth::kRate;
        // The rotor's whine: blade-pass partials of a 180 Hz turn.
        float whine = 0.5f * Synth::Sine(360 * t) + 0.35f * Synth::Sine(720 * t) + 0.2f * Synth::Sine(1080 * t)
            + 0.08f * Synth::Sine(1980 * t);
        whine *= 1.0f + 0.15f * Synth::Sine(3 * t);
        float surge = 1.0f + 0.25f * Synth::Sine(0.5 * t);
        out[n] = 0.35f * whine + (2.0f * whoosh[n] + 1.5f * rumble[n]) * surge;
    }
    Synth::Normalize(out, 0.8f);
    return out;
}

std::vector<float> VehicleSounds::GearShift()
{
    std::vector<float> out(Synth::Frames(0.5), 0.0f);
    SynthNoise noise(61);
    // The lever leaves its gate...
    Synth::AddBurst(out, 0.0, 0.0015, 0.5f, Biquad::BandPass(1800, 2.0), noise);
    Synth::AddRing(out, 0.0, 1200, 0.012, 0.25f);
    // ...the range valve puffs...
    Biquad puff = Biquad::BandPass(3600, 1.0);
    for (size_t n = 0; n < out.size(); ++n) {
        double t = double(n) / Synth::kRate - 0.05;
        out[n] += 0.35f * puff.Process(noise.White()) * Synth::AttackDecay(t, 0.004, 0.05);
    }
    // ...and the next gear goes in.
    Synth::AddRing(out, 0.13, 75, 0.05, 0.8f);
    Synth::AddRing(out, 0.13, 210, 0.03, 0.4f);
    Synth::AddRing(out, 0.13, 930, 0.02, 0.2f);
    Synth::AddBurst(out, 0.13, 0.001, 0.3f, Biquad::BandPass(2500, 1.0), noise);
    Synth::FadeOut(out, 0.05);
    Synth::Normalize(out, 0.85f);
    return out;
}

} // namespace engine
