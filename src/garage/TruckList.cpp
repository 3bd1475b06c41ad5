#include "garage/TruckList.h"

#include "platform/scene/Reflector.h"

namespace game {

REGISTER_COMPONENT(TruckList)

void TruckList::Truck::Reflect(engine::Reflector& r)
{
    r.Field("Name", Name);
    r.Field("Price", Price);
    r.Field("Hp", Hp);
    r.Field("Image", Image);
    r.Field("Level", Level);
}

void TruckList::Reflect(engine::Reflector& r)
{
    r.Field("Trucks", Trucks);
    r.Field("Trailers", Trailers);
    r.Field("sampleTruck", sampleTruck);
    r.Field("sampleTrailer", sampleTrailer);
    r.Field("title", title);
}

} // namespace game
