#pragma once

#include <gtest/gtest.h>

#include "platform/store/ObscuredStore.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Stores.h"
#include "support/TempDir.h"

namespace testing_support {

/// Both stores open on a fresh data folder for each test.
class StoresFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::Stores::Open(folder.Path())); }
    void TearDown() override { engine::Stores::Close(); }
    /// Closes and opens again, as a new run of the game does.
    void Reopen()
    {
        engine::Stores::Close();
        ASSERT_TRUE(engine::Stores::Open(folder.Path()));
    }
    static engine::ObscuredStore& Store() { return engine::ObscuredStore::Main(); }
    static engine::PlainStore& Plain() { return engine::PlainStore::Main(); }

    TempDir folder;
};

} // namespace testing_support
