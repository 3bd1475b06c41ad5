/*
 * Checks the draw list made from a canvas: how many draw commands it needs, how masks become clips
 * and how texture positions follow the atlas. A test builds interface elements, then runs one
 * event-system pass, which prepares the frame, and hands that frame to the mesh builder. The
 * resulting vertices, indices, commands and clips are inspected directly.
 */
#include "platform/ui/UiMeshBuilder.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiTestBase.h"

namespace {

class UiMeshBuilderTest : public testing_support::UiTestBase {
protected:
    // Returns the fixture's own list, so a second call changes what an earlier reference shows.
    const engine::UiDrawList& Draw()
    {
        engine::EventSystem::Process();
        engine::UiMeshBuilder(list).Build(engine::EventSystem::frame());
        return list;
    }
    engine::UiDrawList list;
};

TEST_F(UiMeshBuilderTest, PicturesAndTextsShareOneDrawCall)
{
    for (int i = 0; i < 20; ++i) {
        engine::UiRect* rect = AddBox(nullptr, "Card", { 10.0f * i, 10.0f }, { 100, 50 });
        rect->gameObject().Add<engine::Image>()->sprite = engine::Sprites::Get(i % 2 ? "RoundedPanel" : "Disc");
        engine::UiRect* label = AddBox(&rect->gameObject(), "Text", { 0, 0 }, { 100, 50 });
        label->gameObject().Add<engine::Text>()->text = "€ 1.250";
    }
    const engine::UiDrawList& drawn = Draw();
    EXPECT_EQ(drawn.commands.size(), 1u) << "one atlas, no clipping: one batch";
    // A quad takes 6 indices and the label has 6 visible characters, as the space draws nothing:
    // 20 * (6 + 36) = 840.
    EXPECT_EQ(drawn.indices.size(), 20u * (6 + 6 * 6)) << "a quad per picture and per visible character";
}

TEST_F(UiMeshBuilderTest, AMaskGivesItsChildrenAClip)
{
    engine::UiRect* mask = AddBox(nullptr, "NavMask", { 100, 100 }, { 200, 200 });
    mask->gameObject().Add<engine::Image>()->sprite = engine::Sprites::Get("Disc");
    mask->gameObject().Add<engine::Mask>()->showMaskGraphic = false;
    // The map covers 50 to 450 on screen in both directions and so sticks out of the mask, which
    // covers 100 to 300.
    AddBox(&mask->gameObject(), "Map", { -50, -50 }, { 400, 400 })->gameObject().Add<engine::Image>();
    AddBox(nullptr, "After", { 0, 0 }, { 10, 10 })->gameObject().Add<engine::Image>();
    const engine::UiDrawList& drawn = Draw();
    ASSERT_EQ(drawn.commands.size(), 2u) << "the mask graphic itself is hidden";
    const engine::UiDrawList::Clip& clip = drawn.clips[static_cast<size_t>(drawn.commands[0].clip)];
    EXPECT_TRUE(clip.masked);
    EXPECT_EQ(clip.scissor, (engine::Rect { 100, 100, 200, 200 }));
    // The element outside the mask uses clip 0, which differs from the mask's clip and so needs a
    // second command.
    EXPECT_EQ(drawn.commands[1].clip, 0);
    // The map's bottom-left corner lies outside the mask: its mask position is below 0.
    EXPECT_LT(drawn.vertices[drawn.indices[drawn.commands[0].firstIndex]].maskUv.x, 0.0f);
}

TEST_F(UiMeshBuilderTest, AnAtlasThatStartsOverIsRebuiltInOnePass)
{
    engine::UiRect* rect = AddBox(nullptr, "Wheel", { 0, 0 }, { 100, 100 });
    auto* image = rect->gameObject().Add<engine::Image>();
    image->sprite = engine::Sprites::Get("SteeringWheel");
    // Empties the atlas after the sprite was fetched, so drawing has to put the picture in again.
    engine::UiAtlas::Main().Clear();
    uint32_t generation = engine::UiAtlas::Main().generation();
    const engine::UiDrawList& drawn = Draw();
    engine::UiAtlas::Region region = image->sprite->AtlasRegion();
    // An unchanged generation shows that the atlas did not start over again while drawing.
    EXPECT_EQ(engine::UiAtlas::Main().generation(), generation);
    ASSERT_EQ(drawn.vertices.size(), 4u);
    // Vertex 0 of a quad is the bottom-left corner and vertex 1 the top-left.
    EXPECT_EQ(drawn.vertices[1].uv, region.uvMin) << "top-left corner samples the region's top-left";
}

} // namespace
