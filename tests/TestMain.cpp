#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "support/SuiteContext.h"

namespace {

/// Every test starts in an engine context of its own and leaves nothing behind: its scenes,
/// templates, physics, stores and clocks go with the context when the test ends.
class FreshContextPerTest final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        context = std::make_unique<engine::Context>();
        context->MakeCurrent();
        engine::Random::Seed(testing_support::kTestSeed);
        // Tests that expect a log line capture it; the rest of the chatter only hides failures.
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        context.reset();
        engine::Context::SetCurrent(nullptr);
    }

private:
    std::unique_ptr<engine::Context> context;
};

} // namespace

int main(int argc, char** argv)
{
    // A death test's child process runs the test again without telling the listeners, so it gets
    // its context here.
    std::unique_ptr<engine::Context> deathTestContext;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test")) {
            deathTestContext = std::make_unique<engine::Context>();
            deathTestContext->MakeCurrent();
            engine::Random::Seed(testing_support::kTestSeed);
        }
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshContextPerTest);
    return RUN_ALL_TESTS();
}
