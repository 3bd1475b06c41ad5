/*
 * Synthesises the menu tune from a score held in tables. Loop() sizes a Mix, then has Pass() write
 * the whole score into it twice; each instrument function builds a small voice, a function of time
 * with its own decaying envelopes, and Mix::Add samples it into the left, right and reverb-send
 * buffers. Loop() then adds the room, filters and soft-clips the sum, and keeps only the second
 * pass. The result is registered as a named clip recipe, so nothing is rendered until that clip is
 * wanted.
 */
#include "menus/MenuMusic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/AudioClips.h"
#include "platform/audio/Biquad.h"
#include "platform/audio/Reverb.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthNoise.h"

namespace game {

using engine::Biquad;
using engine::Reverb;
using engine::Synth;
using engine::SynthNoise;

namespace {
constexpr double kBeat = 60.0 / MenuMusic::kBeatsPerMinute; ///< seconds
constexpr double kLoop = MenuMusic::kBars * 4 * kBeat; ///< seconds
// Loop() renders this stretch and throws it away. It must outlast the reverb and the longest note
// tail, or the start of the loop would lack part of what its end runs into.
constexpr double kLeadIn = 3.0; ///< seconds of the previous pass rendered for its tails and echoes
// At 0.625 s a beat this is 0.05 s.
constexpr double kSwing = 0.08; ///< beats the off-beat hats lag

using Chord = std::array<int, 4>; // MIDI notes
constexpr Chord kFmaj7 { 53, 57, 60, 64 }, kG6 { 55, 59, 62, 64 }, kEm7 { 52, 55, 59, 62 }, kAm7 { 57, 60, 64, 67 },
    kDm7 { 53, 57, 60, 62 }, kG7sus4 { 55, 60, 62, 65 }, kG7 { 55, 59, 62, 65 };
// One chord a bar. An entry left out after raising kBars would be filled with note 0, not rejected
// by the compiler; kTune has fixed beats and does not follow kBars either.
constexpr Chord kBars[MenuMusic::kBars] = { kFmaj7, kG6, kEm7, kAm7, kFmaj7, kG6, kDm7, kG7sus4 };
// Bass notes, bar for bar with kBars, so a changed chord needs its root changed here too.
constexpr int kRoots[MenuMusic::kBars] = { 41, 43, 40, 45, 41, 43, 38, 43 };

struct Note {
    double beat; ///< from the start of the loop
    int note; ///< MIDI
    double beats; ///< held
};
// bar × 4 + beat, note, length: a tune that stays on the chord tones and steps between them.
constexpr Note kTune[] = {
    { 0 + 1.0, 69, 0.5 },
    { 0 + 1.5, 72, 0.5 },
    { 0 + 2.0, 76, 1.0 },
    { 0 + 3.0, 74, 0.5 },
    { 0 + 3.5, 72, 0.5 },
    { 4 + 0.0, 74, 1.5 },
    { 4 + 1.5, 71, 0.5 },
    { 4 + 2.0, 67, 1.0 },
    { 4 + 3.0, 69, 0.5 },
    { 4 + 3.5, 71, 0.5 },
    { 8 + 0.0, 67, 1.0 },
    { 8 + 1.0, 71, 0.5 },
    { 8 + 1.5, 74, 0.5 },
    { 8 + 2.0, 76, 1.0 },
    { 8 + 3.0, 79, 1.0 },
    { 12 + 0.0, 76, 2.0 },
    { 12 + 2.0, 74, 0.5 },
    { 12 + 2.5, 72, 0.5 },
    { 12 + 3.0, 69, 1.0 },
    { 16 + 0.0, 72, 0.5 },
    { 16 + 0.5, 69, 0.5 },
    { 16 + 1.0, 72, 0.5 },
    { 16 + 1.5, 77, 1.0 },
    { 16 + 2.5, 76, 0.5 },
    { 16 + 3.0, 72, 1.0 },
    { 20 + 0.0, 74, 1.0 },
    { 20 + 1.0, 76, 0.5 },
    { 20 + 1.5, 74, 0.5 },
    { 20 + 2.0, 71, 1.0 },
    { 20 + 3.0, 67, 1.0 },
    { 24 + 0.0, 69, 0.5 },
    { 24 + 0.5, 72, 0.5 },
    { 24 + 1.0, 77, 1.0 },
    { 24 + 2.0, 76, 0.5 },
    { 24 + 2.5, 74, 0.5 },
    { 24 + 3.0, 72, 1.0 },
    { 28 + 0.0, 74, 2.0 },
    { 28 + 2.0, 71, 1.0 },
};

/// The dry mix of the window being rendered, and the reverb's send.
struct Mix {
    // Times passed to Add count from the start of the first pass, not from the window. The three
    // buffers must be sized alike before the first Add, because only the length of `left` is
    // checked.
    double origin = 0.0; ///< seconds of sample 0
    std::vector<float> left, right, send;

    /// Adds `length` seconds of `voice(t)` from `start`, panned -1..1, with a share to the room.
    template <class Voice> void Add(double start, double length, float pan, float reverb, Voice&& voice)
    {
        if (start + length < origin || start >= origin + double(left.size()) / Synth::kRate) return;
        // Equal-power panning: -1 gives angle 0, all left; 0 gives 45 degrees, 0.707 on each side;
        // so a sound keeps its loudness wherever it sits. The reverb send ignores the pan.
        double angle = (pan + 1.0) * Synth::kPi / 4.0;
        auto toLeft = float(std::cos(angle)), toRight = float(std::sin(angle));
        auto first = int64_t(std::llround((start - origin) * Synth::kRate));
        auto count = int64_t(length * Synth::kRate);
        for (int64_t j = 0; j < count; ++j) {
            int64_t n = first + j;
            // The voice is called even for samples before the window, because its envelopes,
            // filters and noise advance by one step per call. The tune's note at beat 27 starts at
            // 16.875 s, 0.125 s before the window opens at 17 s, and must enter it already partly
            // faded.
            float value = voice(double(j) / Synth::kRate);
            if (n < 0 || n >= int64_t(left.size())) continue;
            left[size_t(n)] += toLeft * value;
            right[size_t(n)] += toRight * value;
            send[size_t(n)] += reverb * value;
        }
    }
};

/// exp(-t / tau) sample by sample, without an exp per sample.
struct Fall {
    explicit Fall(double tau)
        : factor(float(std::exp(-1.0 / (tau * Synth::kRate))))
    {
    }
    // Returns the value before lowering it, so the first call gives exactly 1. Time passes only
    // through calls: one per sample, or the fall runs at the wrong speed.
    float Next()
    {
        float now = value;
        value *= factor;
        return now;
    }
    float value = 1.0f;
    float factor;
};

/// 1 while the key is held, then a fall with time constant `tau`.
struct Hold {
    Hold(double held, double tau)
        : held(held)
        , fall(tau)
    {
    }
    // The fall is not advanced while the key is held, so the release starts from 1 without a jump,
    // however long the note was.
    float Next(double t) { return t <= held ? 1.0f : fall.Next(); }
    double held;
    Fall fall;
};

void ElectricPiano(Mix& mix, double start, double held, int note, float velocity, float pan)
{
    double hz = Synth::NoteHz(note);
    Fall body(1.6), bark(0.4), tineFall(0.03);
    Hold key(held, 0.15);
    // The extra 0.6 s is four release constants of 0.15 s, by which time the key envelope is down
    // to about 2 % and the cut does not click.
    mix.Add(start, held + 0.6, pan, 0.35f, [=](double t) mutable {
        // Two-operator FM: the bright bark of the tine fades into a mellow tone.
        double index = 1.8 * bark.Next() + 0.25;
        // Sine takes its argument in turns while `index` is in radians, hence the division by 2
        // pi. The index falls from 1.8 + 0.25 = 2.05 towards 0.25, which leaves a little colour in
        // the held note.
        float tone = Synth::Sine(hz * t + index / (2 * Synth::kPi) * Synth::Sine(hz * t));
        float tine = 0.06f * Synth::Sine(14 * hz * t) * tineFall.Next();
        float envelope = float(std::min(1.0, t / 0.004)) * body.Next() * key.Next(t);
        return 0.16f * velocity * envelope * (tone + tine);
    });
}

void Bass(Mix& mix, double start, double held, int note, float velocity)
{
    double hz = Synth::NoteHz(note);
    Fall body(0.7), second(0.08), third(0.05);
    Hold key(held, 0.06);
    mix.Add(start, held + 0.15, 0.0f, 0.05f, [=](double t) mutable {
        float tone = Synth::Sine(hz * t) + 0.35f * second.Next() * Synth::Sine(2 * hz * t)
            + 0.12f * third.Next() * Synth::Sine(3 * hz * t);
        float envelope = float(std::min(1.0, t / 0.003)) * body.Next() * key.Next(t);
        return 0.32f * velocity * envelope * tone;
    });
}

void Mallet(Mix& mix, double start, double held, int note, float velocity, float pan)
{
    double hz = Synth::NoteHz(note);
    Fall body(0.5), overtone(0.04), strike(0.01);
    Hold key(held, 0.12);
    mix.Add(start, held + 0.5, pan, 0.4f, [=](double t) mutable {
        // A struck bar: the fundamental and its fourth-harmonic overtone, which dies fast.
        float tone = Synth::Sine(hz * t) + 0.35f * overtone.Next() * Synth::Sine(4 * hz * t)
            + 0.1f * strike.Next() * Synth::Sine(10 * hz * t);
        float envelope = float(std::min(1.0, t / 0.002)) * body.Next() * key.Next(t);
        return 0.2f * velocity * envelope * tone;
    });
}

void Kick(Mix& mix, double start, float velocity)
{
    // The phase is summed sample by sample because the pitch moves, from 48 + 62 = 110 Hz down
    // towards 48 Hz; multiplying the current pitch by the time would bend it wrongly.
    double phase = 0.0;
    Fall sweep(0.035), body(0.2);
    mix.Add(start, 0.4, 0.0f, 0.03f, [=](double) mutable {
        // The drum's pitch drops as the head settles.
        phase += (48.0 + 62.0 * sweep.Next()) / Synth::kRate;
        return 0.45f * velocity * Synth::Sine(phase) * body.Next();
    });
}

void Snare(Mix& mix, double start, float velocity, uint64_t seed)
{
    SynthNoise noise(seed);
    Biquad snares = Biquad::BandPass(1800, 0.8);
    Fall shell(0.06), wires(0.07);
    mix.Add(start, 0.35, -0.1f, 0.25f, [=](double t) mutable {
        float body = 0.5f * Synth::Sine(190 * t) * shell.Next();
        float rattle = 0.7f * snares.Process(noise.White()) * wires.Next();
        return 0.25f * velocity * (body + rattle);
    });
}

void Hat(Mix& mix, double start, float velocity, bool open, uint64_t seed)
{
    SynthNoise noise(seed);
    Biquad metal = Biquad::HighPass(7000);
    // The sound lasts seven time constants, down to about 0.1 %: 0.84 s for an open hat, 0.154 s
    // for a closed one.
    double tau = open ? 0.12 : 0.022;
    Fall ring(tau);
    mix.Add(start, 7 * tau, 0.25f, 0.1f,
        [=](double) mutable { return 0.12f * velocity * metal.Process(noise.White()) * ring.Next(); });
}

void Pass(Mix& mix, double offset)
{
    // Restarting from the same seed gives both passes identical noise, so a hat or snare ringing
    // over the end of the loop matches the tail heard at its start. Each bar uses ten seeds, two
    // snares and eight hats.
    uint64_t seed = 1000;
    for (int bar = 0; bar < MenuMusic::kBars; ++bar) {
        double barStart = offset + bar * 4 * kBeat;
        // Chords on one, the and of two, and four; the last bar's suspension resolves on four.
        const Chord& chord = kBars[bar];
        const Chord& last = bar == MenuMusic::kBars - 1 ? kG7 : chord;
        const struct {
            double beat, beats;
            const Chord* notes;
            float velocity;
        } hits[] = { { 0.0, 1.5, &chord, 1.0f }, { 1.5, 1.5, &chord, 0.8f }, { 3.0, 1.0, &last, 0.7f } };
        // The notes of a chord start 6 ms apart, a light strum of 18 ms over four notes, and
        // alternate between left and right.
        for (const auto& hit : hits)
            for (size_t i = 0; i < hit.notes->size(); ++i)
                ElectricPiano(mix, barStart + hit.beat * kBeat + 0.006 * double(i), hit.beats * kBeat, (*hit.notes)[i],
                    hit.velocity, i % 2 ? 0.25f : -0.25f);

        int root = kRoots[bar];
        const struct {
            double beat, beats;
            // Root, root again, the fifth above (+7) and the octave (+12): 41, 41, 48, 53 in the
            // first bar.
            int note;
        } bass[] = { { 0.0, 1.25, root }, { 1.5, 0.45, root }, { 2.5, 0.7, root + 7 }, { 3.5, 0.4, root + 12 } };
        for (const auto& b : bass)
            Bass(mix, barStart + b.beat * kBeat, b.beats * kBeat, b.note, 1.0f);

        Kick(mix, barStart, 1.0f);
        Kick(mix, barStart + 2.5 * kBeat, 0.8f);
        Snare(mix, barStart + 1.0 * kBeat, 1.0f, seed++);
        Snare(mix, barStart + 3.0 * kBeat, 1.0f, seed++);
        for (int eighth = 0; eighth < 8; ++eighth) {
            bool offBeat = eighth % 2 == 1;
            // Only the last eighth of bars four and eight is open. In bar eight it starts at about
            // 19.74 s and rings past the 20 s mark, over the seam.
            bool open = eighth == 7 && bar % 4 == 3;
            double beat = eighth * 0.5 + (offBeat ? kSwing : 0.0);
            Hat(mix, barStart + beat * kBeat, offBeat ? 0.9f : 0.6f, open, seed++);
        }
    }
    for (const Note& note : kTune)
        Mallet(mix, offset + note.beat * kBeat, note.beats * kBeat, note.note, 1.0f, 0.15f);
}
} // namespace

std::vector<float> MenuMusic::Loop()
{
    // Two passes, keeping the second: it starts with the first pass's tails and echoes, exactly
    // what it runs into at its own end.
    Mix mix;
    // The window runs from 17 s to 40 s: the last 3 s of the first pass, then the whole second
    // pass.
    mix.origin = kLoop - kLeadIn;
    size_t frames = Synth::Frames(kLoop + kLeadIn);
    mix.left.assign(frames, 0.0f);
    mix.right.assign(frames, 0.0f);
    mix.send.assign(frames, 0.0f);
    Pass(mix, 0.0);
    Pass(mix, kLoop);

    Reverb room(0.8f, 0.3f);
    Biquad warmLeft = Biquad::LowPass(10000), warmRight = Biquad::LowPass(10000);
    size_t skip = Synth::Frames(kLeadIn);
    size_t loopFrames = Synth::Frames(kLoop);
    std::vector<float> out(loopFrames * 2);
    for (size_t n = 0; n < frames; ++n) {
        float wetLeft, wetRight;
        // The reverb and the filters also run through the lead-in, so their memory is already
        // filled when the kept part begins. Each channel has its own filter for that reason.
        room.Process(mix.send[n], wetLeft, wetRight);
        float left = Synth::SoftClip(1.1f * warmLeft.Process(mix.left[n] + 0.5f * wetLeft));
        float right = Synth::SoftClip(1.1f * warmRight.Process(mix.right[n] + 0.5f * wetRight));
        // The first test also keeps the unsigned subtraction from wrapping. The second guards the
        // end of `out`, as the separately converted lengths need not add up to `frames`.
        if (n < skip || n - skip >= loopFrames) continue;
        out[2 * (n - skip)] = left;
        out[2 * (n - skip) + 1] = right;
    }
    Synth::Normalize(out, 0.75f);
    return out;
}

// The library makes them the first time a scene asks for them by name.
namespace {
// The name is the one MenuEnable::song holds by default; a change here must be made there too.
constexpr engine::AudioRecipe kRecipes[] = {
    { "MenuMusic", 2, true, &MenuMusic::Loop },
};
// Nothing reads this flag: its initialiser is what registers the recipe, during static
// initialisation.
[[maybe_unused]] const bool kRegistered = engine::AudioClips::Register(kRecipes);
} // namespace

} // namespace game
