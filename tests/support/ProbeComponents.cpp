/*
 * Registers the test components in one source file, not in each includer.
 */
#include "support/ProbeComponents.h"

namespace testing_support {

REGISTER_COMPONENT(Probe)
REGISTER_COMPONENT(Idle)

} // namespace testing_support
