/*
 * Checks the menu tune's library clip against its expected properties through a shared helper.
 */
#include "menus/MenuMusic.h"

#include <gtest/gtest.h>

#include "support/LibraryClipChecks.h"

namespace {

TEST(MenuMusic, TheMenusTunePlaysFromTheLibraryAsAStereoLoop)
{
    testing_support::ExpectLibraryClip({ "MenuMusic", 2, 8.0f, 40.0f, true });
}

} // namespace
