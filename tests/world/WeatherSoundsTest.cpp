/*
 * Checks the library's rain clip and two thunder clips for stereo sound and a length within the
 * given range, with the loop flag set for rain alone.
 */
#include "world/WeatherSounds.h"

#include <gtest/gtest.h>

#include "support/LibraryClipChecks.h"

namespace {

TEST(WeatherSounds, RainAndThunderSoundFromTheLibraryInStereo)
{
    const testing_support::LibraryClipCase cases[] = {
        // name, channels, length range (s), loop
        { "Rain", 2, 2.0f, 8.0f, true },
        { "Thunder1", 2, 3.0f, 10.0f, false },
        { "Thunder2", 2, 3.0f, 10.0f, false },
    };
    for (const auto& c : cases)
        testing_support::ExpectLibraryClip(c);
}

} // namespace
