#pragma once

#include "platform/scene/CloneMap.h"

namespace engine {

class Component;

/// Copies the reflected fields of one component onto another of the same type, pointing
/// references through `map` (references to objects outside it are kept).
class FieldCopier {
public:
    static void Copy(Component& source, Component& target, const CloneMap& map);
};

} // namespace engine
