#pragma once

namespace engine {

/// A second-order filter for the synthesised clips, at Synth::kRate.
/// Coefficients after R. Bristow-Johnson, "Cookbook formulae for audio EQ biquad filter coefficients".
class Biquad {
public:
    static Biquad LowPass(double hz, double q = 0.7071);
    static Biquad HighPass(double hz, double q = 0.7071);
    /// Unity gain at `hz`.
    static Biquad BandPass(double hz, double q);
    /// A bell of `gainDb` decibels around `hz`.
    static Biquad Peak(double hz, double q, double gainDb);

    float Process(float x);
    /// New tuning with the state kept, for sweeps.
    void SetLowPass(double hz, double q = 0.7071);
    void SetBandPass(double hz, double q);

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
};

} // namespace engine
