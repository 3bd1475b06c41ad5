#include "platform/ui/RawImage.h"

#include "platform/scene/Reflector.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiRect.h"

namespace engine {

REGISTER_COMPONENT(RawImage)

void RawImage::Reflect(Reflector& r)
{
    Graphic::Reflect(r);
    r.Field("texture", texture);
    r.Field("uvRect", uvRect);
}

void RawImage::Populate(UiMeshBuilder& builder)
{
    UiRect* rect = rectTransform();
    if (!rect) return;
    Rect area = rect->rect();
    if (!texture) {
        builder.SetTexture(0);
        builder.Quad(area.min(), area.max(), UiMeshBuilder::AtlasFrame(UiAtlas::Main().White()), drawColor());
        return;
    }
    unsigned glTexture = texture->GlTexture();
    if (!glTexture) return; // no context, nothing rendered into it yet
    // Render targets keep GL's bottom-up rows, so their frame runs as the fractions do.
    UiMeshBuilder::UvFrame frame { { uvRect.x, uvRect.y }, { uvRect.x + uvRect.z, uvRect.y + uvRect.w } };
    builder.SetTexture(glTexture, true);
    builder.Quad(area.min(), area.max(), frame, drawColor());
}

} // namespace engine
