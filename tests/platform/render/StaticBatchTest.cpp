/*
 * Builds a small section of boxes, lets the batch merge the static ones, and judges the result by
 * counting draw items and index ranges instead of rendering pixels. The fixture loads the scene
 * and runs one frame, and the tests read the batch's groups after that. A test then switches a
 * child off, changes its material or narrows the view, and asks again through Draws() or
 * VisibleRanges() without running another frame. The expected counts therefore depend on the
 * layout in the fixture: the order of the walls, their positions and their shared size.
 */
#include "platform/render/StaticBatch.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/SceneRenderer.h"
#include "platform/scene/Scene.h"

namespace {

using engine::MeshRenderer;
using engine::SceneRenderer;
using engine::StaticBatch;

/// A map section: four static boxes of two materials and one moving box, seen by a camera.
class StaticBatchTest : public testing_support::RenderTestScene {
protected:
    // The roots come back in document order, so index 0 is the camera and index 1 the section.
    StaticBatchTest()
    {
        roots = Build(R"([
          {"name": "Camera", "position": [0, 5, -30], "components": [{"type": "Camera"}]},
          {"name": "Section", "position": [0, 0, 10], "components": [{"type": "StaticBatch"}], "children": [
            {"name": "Wall1", "position": [-6, 1, 0], "components": [{"type": "MeshRenderer", "static": true,
              "shape": {"kind": "box", "size": [2, 2, 2]}, "materials": [{"name": "T/Brick"}]}]},
            {"name": "Wall2", "position": [-2, 1, 0], "components": [{"type": "MeshRenderer", "static": true,
              "shape": {"kind": "box", "size": [2, 2, 2]}, "materials": ["T/Brick"]}]},
            {"name": "Grass", "position": [2, 1, 0], "components": [{"type": "MeshRenderer", "static": true,
              "shape": {"kind": "box", "size": [2, 2, 2]}, "materials": [{"name": "T/Grass"}]}]},
            {"name": "Wall3", "position": [6, 1, 0], "components": [{"type": "MeshRenderer", "static": true,
              "shape": {"kind": "box", "size": [2, 2, 2]}, "materials": ["T/Brick"]}]},
            {"name": "Barrier", "position": [0, 4, 0], "components": [{"type": "MeshRenderer",
              "shape": {"kind": "box", "size": [2, 2, 2]}, "materials": ["T/Brick"]}]}
          ]}
        ])");
        RunFrame();
        batch = roots[1]->Get<StaticBatch>();
        camera = roots[0]->Get<engine::Camera>();
    }

    // Collect replaces what both lists held, so repeated calls don't add up. A test may inspect
    // `opaque` afterwards to see which items made up the count.
    size_t Draws()
    {
        SceneRenderer::Collect(SceneRenderer::MakeView(*camera, 16.0f / 9.0f), opaque, transparent);
        return opaque.size() + transparent.size();
    }

    std::vector<engine::GameObject*> roots;
    StaticBatch* batch = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<SceneRenderer::DrawItem> opaque, transparent;
};

TEST_F(StaticBatchTest, StaticChildrenMergeIntoOneDrawPerMaterial)
{
    ASSERT_EQ(batch->Groups().size(), 2u);
    EXPECT_EQ(batch->MergedCount(), 4u);
    // Two merged draws (brick, grass) and the moving barrier.
    EXPECT_EQ(Draws(), 3u);
    // The order of the groups is not relied on: with two groups, whichever is not first must be
    // the second.
    const auto& bricks = batch->Groups()[0].material->name == "T/Brick" ? batch->Groups()[0] : batch->Groups()[1];
    EXPECT_EQ(bricks.parts.size(), 3u);
    // Wall1 reaches from x = -7 to -5 and Wall3 from 5 to 7, so the merged bounds are 7 - (-7) =
    // 14 wide.
    EXPECT_NEAR(bricks.mesh->bounds().size().x, 14.0f, 1e-4f) << "merged in the section's space";
}

TEST_F(StaticBatchTest, AMergedObjectSwitchedOffDropsOutOfTheMergedDraw)
{
    const auto& bricks = batch->Groups()[0].material->name == "T/Brick" ? batch->Groups()[0] : batch->Groups()[1];
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    batch->VisibleRanges(bricks, ranges);
    ASSERT_EQ(ranges.size(), 1u) << "neighbouring parts join into one range";
    // Wall2 lies between Wall1 and Wall3 in the merged mesh, so leaving it out splits one range
    // into two.
    roots[1]->Find("Wall2")->SetActive(false);
    batch->VisibleRanges(bricks, ranges);
    EXPECT_EQ(ranges.size(), 2u);
    // Each range costs a draw: two for brick, one for grass and one for the barrier. Without the
    // grass below, three remain.
    EXPECT_EQ(Draws(), 4u);
    roots[1]->Find("Grass")->Get<MeshRenderer>()->SetEnabled(false);
    EXPECT_EQ(Draws(), 3u);
}

TEST_F(StaticBatchTest, AMergedObjectGivenAnotherMaterialIsDrawnOnItsOwn)
{
    auto* wall = roots[1]->Find("Wall3")->Get<MeshRenderer>();
    auto other = std::make_shared<engine::Material>();
    wall->SetSharedMaterial(other);
    EXPECT_FALSE(wall->CoveredByBatch(0));
    // Wall1 and Wall2 still form one range because Wall3 was last in the mesh. With grass, the
    // barrier and Wall3 on its own that makes four.
    EXPECT_EQ(Draws(), 4u);
    bool drawnAlone = false;
    for (const auto& item : opaque)
        drawnAlone |= item.material == other.get() && item.mesh == wall->mesh().get();
    EXPECT_TRUE(drawnAlone);
}

TEST_F(StaticBatchTest, PartsOutsideAViewAreLeftOutOfTheMergedDraw)
{
    const auto& bricks = batch->Groups()[0].material->name == "T/Brick" ? batch->Groups()[0] : batch->Groups()[1];
    // The boxes have equal sizes, so one part's index count serves for each wall.
    uint32_t perWall = bricks.parts[0].indexCount;
    struct Case {
        float x; ///< where a 4 m wide view along +z looks
        float halfWidth;
        size_t ranges;
        uint32_t indices;
    };
    // The section sits at x = 0, so local and world x agree. Looking at -4 with half width 1.5
    // covers -5.5 to -2.5, which touches Wall1 (ends at -5) and Wall2 (starts at -3).
    const Case cases[] = {
        // x    half  ranges  indices
        { -6.0f, 1.5f, 1, perWall }, // Wall1 alone
        { -4.0f, 1.5f, 1, 2 * perWall }, // Wall1 and Wall2, neighbours in the mesh: one range
        { 2.0f, 0.5f, 0, 0 }, // only the grass
        { 0.0f, 20.0f, 1, 3 * perWall }, // the whole section
    };
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (const Case& c : cases) {
        glm::mat4 view = glm::lookAtLH(glm::vec3(c.x, 1.0f, -20.0f), glm::vec3(c.x, 1.0f, 0.0f), glm::vec3(0, 1, 0));
        glm::mat4 projection = glm::orthoLH_NO(-c.halfWidth, c.halfWidth, -2.0f, 2.0f, 0.1f, 100.0f);
        batch->VisibleRanges(bricks, engine::Frustum(projection * view), ranges);
        uint32_t indices = 0;
        for (auto [first, count] : ranges)
            indices += count;
        EXPECT_EQ(ranges.size(), c.ranges) << c.x;
        EXPECT_EQ(indices, c.indices) << c.x;
    }
    // A part switched off stays out whatever the view.
    roots[1]->Find("Wall1")->SetActive(false);
    // This is the view of the first case, which held Wall1 alone, so nothing is left to draw.
    glm::mat4 view = glm::lookAtLH(glm::vec3(-6, 1, -20), glm::vec3(-6, 1, 0), glm::vec3(0, 1, 0));
    batch->VisibleRanges(
        bricks, engine::Frustum(glm::orthoLH_NO(-1.5f, 1.5f, -2.0f, 2.0f, 0.1f, 100.0f) * view), ranges);
    EXPECT_TRUE(ranges.empty());
}

TEST_F(StaticBatchTest, ASwitchedOffSectionDrawsNothingOfItsOwn)
{
    roots[1]->SetActive(false);
    // The barrier is a child of the section too, so it disappears along with the merged draws.
    EXPECT_EQ(Draws(), 0u);
    roots[1]->SetActive(true);
    EXPECT_EQ(Draws(), 3u);
}

} // namespace
