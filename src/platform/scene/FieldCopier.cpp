#include "platform/scene/FieldCopier.h"

#include "platform/scene/Component.h"
#include "platform/scene/JsonFieldReader.h"
#include "platform/scene/JsonFieldWriter.h"

namespace engine {

void FieldCopier::Copy(Component& source, Component& target, const CloneMap& map)
{
    // One Reflect serves every purpose: the source writes its fields, the copy reads them back
    // with ids pointed through the clone map.
    nlohmann::json fields = nlohmann::json::object();
    JsonFieldWriter writer(fields, JsonFieldWriter::RefStyle::Id);
    source.Reflect(writer);
    JsonFieldReader::Context context;
    context.refs = JsonFieldWriter::RefStyle::Id;
    context.map = &map;
    context.base = &target.gameObject();
    context.source = "clone";
    context.where = target.gameObject().Path() + ": " + target.Type().Name();
    JsonFieldReader reader(fields, std::move(context));
    target.Reflect(reader);
}

} // namespace engine
