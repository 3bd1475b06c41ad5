#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv)
{
    // Tests that expect a log line capture it; the rest of the chatter only hides failures.
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
