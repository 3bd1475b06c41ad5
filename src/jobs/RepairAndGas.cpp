#include "jobs/RepairAndGas.h"

#include "platform/scene/Reflector.h"

namespace game {

REGISTER_COMPONENT(RepairAndGas)

engine::ObjRef<RepairAndGas> RepairAndGas::Instansh;

void RepairAndGas::Reflect(engine::Reflector& r)
{
    r.Field("Type", Type);
    r.Field("price", price);
}

void RepairAndGas::OnCreate()
{
    // Later stations never replace the first.
    if (!Instansh) Instansh = this;
}

void RepairAndGas::OnDestroy()
{
    if (Instansh == this) Instansh = nullptr;
}

} // namespace game
