#include "platform/scene/Object.h"

#include "platform/context/Context.h"
#include "platform/scene/ObjectTable.h"

namespace engine {

Object::Object()
    : id(Context::Current().Objects().Add(this))
{
}

// An object always dies in the context it was made in; the context is current while it tears down.
Object::~Object() { Context::Current().Objects().Remove(id); }

Object* Object::Resolve(ObjectId id)
{
    Context* context = Context::CurrentOrNull();
    return context ? context->Objects().Resolve(id) : nullptr;
}

size_t Object::LiveCount() { return Context::Current().Objects().Live(); }

} // namespace engine
