#pragma once

#include "platform/context/Context.h"

namespace engine {

/// Makes a context current for the life of the scope and then puts back the one before.
class ContextScope {
public:
    explicit ContextScope(Context& context)
        : previous(context.MakeCurrent())
    {
    }
    ~ContextScope() { Context::SetCurrent(previous); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    Context* previous;
};

} // namespace engine
