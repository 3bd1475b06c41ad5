#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// What the device rating knows of the hardware.
struct DeviceFacts {
    int32_t cores = 0; ///< logical processor cores
    int32_t memoryMb = 0; ///< system memory, MiB as the system reports it
    std::string gpuRenderer; ///< the GL renderer string ("Adreno (TM) 650"); empty without GL
};

} // namespace engine
