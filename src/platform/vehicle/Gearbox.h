#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

namespace engine {

class Reflector;

/// Ratios and shift time of the gearbox. The defaults are a 12-speed automated truck gearbox
/// with direct top gear.
struct GearboxSettings {
    /// Forward ratios, first gear first, each smaller than the one before.
    std::vector<float> forwardRatios { 14.94f, 11.73f, 9.04f, 7.09f, 5.54f, 4.35f, 3.44f, 2.70f, 2.08f, 1.63f, 1.27f,
        1.00f };
    float reverseRatio = 14.94f; ///< magnitude; reverse turns the output the other way
    float shiftDelay = 0.5f; ///< s the drive is interrupted while a gear changes
    float efficiency = 0.95f; ///< share of the torque that reaches the output shaft, 0..1

    void Reflect(Reflector& r);
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// The selected gear. Gear indices count from 0; reverse is gear index 0 with direction -1.
class Gearbox {
public:
    static constexpr int kReverse = -1; ///< the gear asked for to select reverse

    explicit Gearbox(GearboxSettings settings = {});

    const GearboxSettings& Settings() const { return settings; }
    int TotalGears() const { return static_cast<int>(settings.forwardRatios.size()); }

    int CurrentGear() const { return gear; }
    int Direction() const { return direction; }
    bool InReverse() const { return direction < 0; }
    /// True between BeginChange and FinishChange: no gear is in, the drive is interrupted.
    bool Changing() const { return changing; }
    /// The gear a change in progress goes to (as asked: -1 for reverse), else the current one.
    int PendingGear() const { return pending; }

    /// Output turns per input turn with its sign: positive forward, negative in reverse, 0 while
    /// a gear changes.
    float Ratio() const;
    /// The same for the gear `gear` would select (-1 reverse), regardless of a change.
    float RatioOf(int gear) const;

    /// Takes the gear out and remembers where it goes: -1 selects reverse, any other value that
    /// forward gear index (kept within 0..TotalGears()-1).
    void BeginChange(int targetGear);
    /// Puts the pending gear in.
    void FinishChange();
    /// BeginChange and FinishChange at once.
    void Select(int targetGear);

private:
    int Normalised(int targetGear) const;

    GearboxSettings settings;
    int gear = 0;
    int direction = 1;
    int pending = 0;
    bool changing = false;
};

} // namespace engine
