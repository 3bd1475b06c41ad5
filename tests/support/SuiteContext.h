#pragma once

#include <memory>

#include "platform/context/Context.h"
#include "platform/core/Random.h"

namespace testing_support {

/// Every test's random source starts here, so that a test repeats exactly (traffic, job offers,
/// weather); a clock-seeded run could meet a different traffic every time.
inline constexpr uint64_t kTestSeed = 7;

/// An engine context shared by the tests of one suite, for suites that build something slow
/// (the whole world, say) once: make it in SetUpTestSuite, enter it in each test's SetUp.
/// Each test otherwise runs in a fresh context of its own.
class SuiteContext {
public:
    /// Makes the suite's context and makes it current.
    void Open()
    {
        context = std::make_unique<engine::Context>();
        context->MakeCurrent();
    }
    /// Makes the suite's context current for one test; the test's own context comes back when
    /// the test ends.
    void Enter() const
    {
        if (!context) return;
        context->MakeCurrent();
        engine::Random::Seed(kTestSeed);
    }
    /// Destroys the suite's context with everything in it.
    void Close()
    {
        context.reset();
        engine::Context::SetCurrent(nullptr);
    }

private:
    std::unique_ptr<engine::Context> context;
};

} // namespace testing_support
