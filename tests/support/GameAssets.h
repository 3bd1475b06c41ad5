#pragma once

#include <gtest/gtest.h>

#include "platform/core/Paths.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Templates.h"

namespace testing_support {

/// The game's layer names and a fresh template cache for one test.
struct GameAssets {
    GameAssets()
    {
        EXPECT_TRUE(engine::Layers::LoadConfig(engine::Paths::Asset("config/layers.json")));
    }
};

} // namespace testing_support
