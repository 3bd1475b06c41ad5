#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/store/DeviceSecret.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using testing_support::TempDir;

TEST(DeviceSecret, CreatedOwnerOnlyWhateverTheUmaskAndLoadsBack)
{
    TempDir folder;
    mode_t previous = ::umask(0);
    auto created = DeviceSecret::Create(folder / "device.key");
    ::umask(previous);
    ASSERT_TRUE(created) << created.error();

    struct stat info { };
    ASSERT_EQ(::stat((folder / "device.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, static_cast<off_t>(DeviceSecret::kSize));

    auto loaded = DeviceSecret::Load(folder / "device.key");
    ASSERT_TRUE(loaded) << loaded.error().reason;
    EXPECT_TRUE(std::ranges::equal(loaded->Bytes(), created->Bytes()));
}

TEST(DeviceSecret, TwoInstallationsGetDifferentSecrets)
{
    TempDir first, second;
    auto a = DeviceSecret::Create(first / "device.key");
    auto b = DeviceSecret::Create(second / "device.key");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(std::ranges::equal(a->Bytes(), b->Bytes()));
}

TEST(DeviceSecret, CreateNeverReplacesAnExistingFile)
{
    TempDir folder;
    const std::string original(DeviceSecret::kSize, 'k');
    TempDir::WriteFile(folder / "device.key", original);

    EXPECT_FALSE(DeviceSecret::Create(folder / "device.key"));
    EXPECT_EQ(TempDir::ReadFile(folder / "device.key"), original);
}

struct LoadCase {
    const char* name;
    const char* contents; // nullptr: no file; "<dir>": a folder in its place
    DeviceSecret::Problem problem;
};

class DeviceSecretLoad : public testing::TestWithParam<LoadCase> { };

TEST_P(DeviceSecretLoad, ReportsWhyTheSecretCannotBeUsed)
{
    const LoadCase& c = GetParam();
    TempDir folder;
    const auto file = folder / "device.key";
    if (c.contents && std::string(c.contents) == "<dir>")
        std::filesystem::create_directory(file);
    else if (c.contents)
        TempDir::WriteFile(file, c.contents);

    auto loaded = DeviceSecret::Load(file);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().problem, c.problem);
    EXPECT_FALSE(loaded.error().reason.empty());
}

INSTANTIATE_TEST_SUITE_P(DeviceSecret, DeviceSecretLoad,
    testing::Values(
        // name, contents, problem
        LoadCase { "Missing", nullptr, DeviceSecret::Problem::Missing },
        LoadCase { "Empty", "", DeviceSecret::Problem::Unreadable },
        LoadCase { "Short", "0123456789", DeviceSecret::Problem::Unreadable },
        LoadCase { "Long", "0123456789012345678901234567890123", DeviceSecret::Problem::Unreadable },
        LoadCase { "Folder", "<dir>", DeviceSecret::Problem::Unreadable }),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

} // namespace
} // namespace engine
