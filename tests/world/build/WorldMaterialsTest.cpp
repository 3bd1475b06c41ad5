/*
 * Checks that the world's shared materials belong to the current engine context: within one
 * context Get returns the same set, and entering a second context gives another set, with that
 * context's own shaders and registered names.
 */
#include "world/build/WorldMaterials.h"

#include <gtest/gtest.h>

#include "platform/context/Context.h"
#include "platform/context/ContextScope.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace {

using game::WorldMaterials;

TEST(WorldMaterials, EachRunHasItsOwnMadeWithItsOwnShaders)
{
    const WorldMaterials& mine = WorldMaterials::Get();
    EXPECT_EQ(&WorldMaterials::Get(), &mine) << "one set per run";
    EXPECT_EQ(mine.road->shader(), engine::Shader::Find("Standard"));
    EXPECT_EQ(engine::Material::Find("World/Road"), mine.road) << "registered by name for scene data";
    engine::Context other;
    // From here to the end of the test, Get and Find answer for the second context, while mine
    // still refers to the first.
    engine::ContextScope scope(other);
    const WorldMaterials& theirs = WorldMaterials::Get();
    EXPECT_NE(theirs.road, mine.road);
    // A shader of the first run would be freed with it while the second still draws.
    EXPECT_EQ(theirs.road->shader(), engine::Shader::Find("Standard"));
    EXPECT_EQ(theirs.terrain->shader(), engine::Shader::Find("Legacy Shaders/Diffuse"));
    EXPECT_EQ(engine::Material::Find("World/Road"), theirs.road);
}

} // namespace
