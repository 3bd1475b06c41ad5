/*
 * Checks that four clips for the cab's controls come from the library in mono and within a length
 * range, and that only the beeper and the wiper loop.
 */
#include "driving/CabSounds.h"

#include <gtest/gtest.h>

#include "support/LibraryClipChecks.h"

namespace {

TEST(CabSounds, TheCabsControlsSoundFromTheLibrary)
{
    const testing_support::LibraryClipCase cases[] = {
        // name, channels, length range (s), loop
        { "BlinkerTick", 1, 0.02f, 0.3f, false },
        { "LeverClick", 1, 0.02f, 0.3f, false },
        { "ReverseBeeper", 1, 0.5f, 2.0f, true },
        { "Wiper", 1, 0.8f, 2.0f, true },
    };
    for (const auto& c : cases)
        testing_support::ExpectLibraryClip(c);
}

} // namespace
