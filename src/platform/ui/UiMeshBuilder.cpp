/*
 * Converts the graphics of a UiFrame into vertices, indices and draw commands. Build copies the
 * clips first, then lets each drawn graphic emit its shapes through Quad, Vertex and Triangle,
 * which read the matrix, clip and texture set by BeginGraphic and SetTexture. Clip indices are the
 * same in the frame, the draw list and screenToMask.
 */
#include "platform/ui/UiMeshBuilder.h"

#include <cmath>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiRect.h"

namespace engine {

UiMeshBuilder::UvFrame UiMeshBuilder::AtlasFrame(const UiAtlas::Region& region)
{
    // Atlas rows run from the top; the frame's bottom is the region's last row.
    return { { region.uvMin.x, region.uvMax.y }, { region.uvMax.x, region.uvMin.y } };
}

UiMeshBuilder::UiMeshBuilder(UiDrawList& out)
    : out(out)
{
}

void UiMeshBuilder::Build(const UiFrame& frame)
{
    UiAtlas& atlas = UiAtlas::Main();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Read before AddClips, which already asks for atlas regions. A different number at the
        // end means coordinates written earlier point into an atlas layout that is gone.
        uint32_t generation = atlas.generation();
        out.Clear();
        // The commands were just cleared, so Command must not look at the last one.
        open = false;
        AddClips(frame);
        for (const UiFrame::Entry& entry : frame.entries()) {
            if (!entry.drawn) continue;
            BeginGraphic(entry.graphic->transform().localToWorld(), entry.clip);
            entry.graphic->Populate(*this);
        }
        if (atlas.generation() == generation) return;
    }
}

void UiMeshBuilder::AddClips(const UiFrame& frame)
{
    screenToMask.clear();
    UvFrame white = AtlasFrame(UiAtlas::Main().White());
    for (const UiFrame::Clip& source : frame.clips()) {
        UiDrawList::Clip clip;
        clip.scissor = source.screenBounds;
        clip.masked = source.mask != nullptr;
        UvFrame shape = source.shape ? AtlasFrame(source.shape->AtlasRegion()) : white;
        clip.maskUvRect = glm::vec4(shape.bottomLeft, shape.topRight);
        glm::mat4 toMask(1.0f);
        if (source.mask) {
            Rect area = source.mask->rect();
            // Keeps a mask of zero size from dividing by zero.
            glm::vec2 size = glm::max(area.size(), glm::vec2(1e-6f));
            glm::mat4 toFraction(1.0f);
            toFraction[0][0] = 1.0f / size.x;
            toFraction[1][1] = 1.0f / size.y;
            // Shifts and scales local units to 0..1 across the mask: with x -50 and width 100 the
            // offset is 0.5, so local -50 gives 0 and local 50 gives 1.
            toFraction[3] = glm::vec4(-area.x / size.x, -area.y / size.y, 0.0f, 1.0f);
            toMask = toFraction * glm::inverse(source.mask->transform().localToWorld());
        }
        // Unmasked clips store the identity, which keeps the indices in step with the frame's
        // clips.
        screenToMask.push_back(toMask);
        out.clips.push_back(clip);
    }
}

void UiMeshBuilder::BeginGraphic(const glm::mat4& localToScreen, int graphicClip)
{
    toScreen = localToScreen;
    clip = graphicClip;
    // Back to the atlas, so a texture set by the previous graphic does not carry over.
    texture = 0;
    opaque = false;
}

void UiMeshBuilder::SetTexture(unsigned glTexture, bool opaqueTexture)
{
    texture = glTexture;
    opaque = opaqueTexture;
}

uint32_t UiMeshBuilder::Vertex(glm::vec2 local, glm::vec2 uv, const glm::vec4& color)
{
    glm::vec4 screen = toScreen * glm::vec4(local, 0.0f, 1.0f);
    UiDrawList::Vertex vertex;
    vertex.position = glm::vec2(screen);
    vertex.uv = uv;
    // Adding 0.5 turns the truncating conversion into rounding: 0.5 becomes 128, and 1.0 becomes
    // 255.5 and then 255. The clamp keeps the result inside a byte.
    glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
    vertex.color = glm::u8vec4(c);
    vertex.maskUv = clip > 0
        ? glm::vec2(screenToMask[static_cast<size_t>(clip)] * glm::vec4(glm::vec2(screen), 0.0f, 1.0f))
        : glm::vec2(0.5f);
    out.vertices.push_back(vertex);
    return static_cast<uint32_t>(out.vertices.size() - 1);
}

void UiMeshBuilder::Command()
{
    if (open) {
        // Only the latest command can be extended. Joining an earlier one would draw this shape
        // before the commands in between and change what covers what.
        const UiDrawList::Command& last = out.commands.back();
        if (last.texture == texture && last.opaqueTexture == opaque && last.clip == clip) return;
    }
    UiDrawList::Command command;
    command.texture = texture;
    command.opaqueTexture = opaque;
    command.clip = clip;
    command.firstIndex = static_cast<uint32_t>(out.indices.size());
    out.commands.push_back(command);
    open = true;
}

void UiMeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c)
{
    // Must come before the indices are added, because a new command takes the current end of the
    // list as its firstIndex.
    Command();
    out.indices.insert(out.indices.end(), { a, b, c });
    out.commands.back().indexCount += 3;
}

void UiMeshBuilder::Quad(glm::vec2 min, glm::vec2 max, const UvFrame& uv, const glm::vec4& color)
{
    uint32_t a = Vertex(min, uv.At({ 0.0f, 0.0f }), color);
    uint32_t b = Vertex({ min.x, max.y }, uv.At({ 0.0f, 1.0f }), color);
    uint32_t c = Vertex(max, uv.At({ 1.0f, 1.0f }), color);
    uint32_t d = Vertex({ max.x, min.y }, uv.At({ 1.0f, 0.0f }), color);
    Triangle(a, b, c);
    Triangle(a, c, d);
}

} // namespace engine
