#pragma once

#include <memory>

#include "platform/store/Database.h"
#include "platform/store/ObscuredStore.h"
#include "platform/store/PlainStore.h"

namespace engine {

/// The stores of one run, kept in the engine context's slot: Stores::Open fills it, Stores::Close
/// and the end of the context empty it.
struct OpenStores {
    // Declared first so it closes last, after the statements of the stores are finalised.
    std::unique_ptr<Database> db;
    std::unique_ptr<PlainStore> plain;
    std::unique_ptr<ObscuredStore> obscured;

    /// The current context's stores, or null when none are open there.
    static OpenStores* Find();
};

} // namespace engine
