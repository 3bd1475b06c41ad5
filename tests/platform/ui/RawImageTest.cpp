/*
 * Checks how a RawImage is drawn without a texture and with a render target that has no GL texture
 * yet. Draw processes the events and builds the mesh into the fixture's list, so a Raycast made
 * afterwards sees the same layout.
 */
#include "platform/ui/RawImage.h"

#include <gtest/gtest.h>

#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiTestBase.h"

namespace {

/// The mirror's picture "UI/Mirror": a render target shown in the interface.
class RawImageTest : public testing_support::UiTestBase {
protected:
    RawImageTest()
    {
        engine::UiRect* rect = AddBox(nullptr, "Mirror", { 400, 600 }, { 480, 120 });
        image = rect->gameObject().Add<engine::RawImage>();
    }
    const engine::UiDrawList& Draw()
    {
        engine::EventSystem::Process();
        engine::UiMeshBuilder(list).Build(engine::EventSystem::frame());
        return list;
    }

    engine::RawImage* image = nullptr;
    engine::UiDrawList list;
};

TEST_F(RawImageTest, WithoutATextureItIsPlainColour)
{
    image->color = glm::vec4(0, 0, 0, 1);
    const engine::UiDrawList& drawn = Draw();
    ASSERT_EQ(drawn.commands.size(), 1u);
    // Texture 0 stands for no texture, which leaves the image's own colour to fill the box.
    EXPECT_EQ(drawn.commands[0].texture, 0u);
    EXPECT_EQ(drawn.vertices[0].color, glm::u8vec4(0, 0, 0, 255));
}

TEST_F(RawImageTest, ATargetNotYetOnTheGpuDrawsNothingButStillCatchesTheFinger)
{
    image->texture = std::make_shared<engine::RenderTexture>(512, 128);
    EXPECT_TRUE(Draw().indices.empty()) << "headless: no GL texture to show";
    // The point lies inside the box, which spans x 400 to 880 and y 600 to 720. The hit comes from
    // that area and not from drawn triangles, as there are none.
    EXPECT_EQ(engine::EventSystem::Raycast({ 500, 650 }), &image->gameObject());
}

} // namespace
