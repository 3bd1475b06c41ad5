/*
 * Checks how a device secret is made on disk and read back, working on real files in a temporary
 * folder. Creation is checked for its owner-only mode, differing contents and refusal to
 * overwrite; loading is checked for the problem it reports when the file is absent, has the wrong
 * size, is a folder or cannot be opened. Open failures are forced by handing Load a replacement
 * open function, which takes its errno from a shared variable set just before the call. The last
 * test loosens the mode by hand and expects Load to tighten it and log that once.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "platform/core/Log.h"
#include "platform/store/DeviceSecret.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using testing_support::TempDir;

TEST(DeviceSecret, CreatedOwnerOnlyWhateverTheUmaskAndLoadsBack)
{
    TempDir folder;
    // With a umask of 0 the system masks nothing off, so a file created with mode 0666 would stay
    // 0666 and fail the 0600 check below. The umask belongs to the whole process, so it is put
    // back before the first assertion can leave the test.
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
    // The existing file has the size of a valid secret, so the refusal below cannot be put down to
    // malformed contents.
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
    // The null check comes first because building a std::string from a null pointer is undefined.
    // With null contents neither branch runs and the file stays absent.
    if (c.contents && std::string(c.contents) == "<dir>")
        std::filesystem::create_directory(file);
    else if (c.contents)
        TempDir::WriteFile(file, c.contents);

    auto loaded = DeviceSecret::Load(file);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().problem, c.problem);
    EXPECT_FALSE(loaded.error().reason.empty());
}

// Short holds 10 bytes and Long 34, so a wrong size is tried on both sides of the right one. The
// case names become part of the test names, where gtest accepts no spaces.
INSTANTIATE_TEST_SUITE_P(DeviceSecret, DeviceSecretLoad,
    testing::Values(
        // name, contents, problem
        LoadCase { "Missing", nullptr, DeviceSecret::Problem::Missing },
        LoadCase { "Empty", "", DeviceSecret::Problem::Malformed },
        LoadCase { "Short", "0123456789", DeviceSecret::Problem::Malformed },
        LoadCase { "Long", "0123456789012345678901234567890123", DeviceSecret::Problem::Malformed },
        LoadCase { "Folder", "<dir>", DeviceSecret::Problem::Unavailable }),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

/// The error the failing open below gives; one case at a time.
int failingOpenError = 0;

int FailingOpen(const char*, int)
{
    errno = failingOpenError;
    return -1;
}

struct OpenErrorCase {
    const char* name;
    int error;
    DeviceSecret::Problem problem;
};

class DeviceSecretOpenError : public testing::TestWithParam<OpenErrorCase> { };

TEST_P(DeviceSecretOpenError, OnlyAMissingFileCountsAsGone)
{
    const OpenErrorCase& c = GetParam();
    TempDir folder;
    // A secret of the right size lies on disk, so a Missing result can come only from the errno of
    // the replaced open, not from the folder's real state.
    TempDir::WriteFile(folder / "device.key", std::string(DeviceSecret::kSize, 's'));
    failingOpenError = c.error;

    auto loaded = DeviceSecret::Load(folder / "device.key", &FailingOpen);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().problem, c.problem);
    EXPECT_EQ(loaded.error().errorNumber, c.error);
    if (c.problem == DeviceSecret::Problem::Unavailable) {
        EXPECT_NE(loaded.error().reason.find(std::strerror(c.error)), std::string::npos) << loaded.error().reason;
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceSecret, DeviceSecretOpenError,
    testing::Values(
        // name, errno of the open, problem
        OpenErrorCase { "NoSuchFile", ENOENT, DeviceSecret::Problem::Missing },
        OpenErrorCase { "NotPermitted", EACCES, DeviceSecret::Problem::Unavailable },
        OpenErrorCase { "InputOutput", EIO, DeviceSecret::Problem::Unavailable },
        OpenErrorCase { "TooManyOpenFiles", EMFILE, DeviceSecret::Problem::Unavailable },
        OpenErrorCase { "TooManyOpenInTheSystem", ENFILE, DeviceSecret::Problem::Unavailable }),
    [](const testing::TestParamInfo<OpenErrorCase>& info) { return info.param.name; });

TEST(DeviceSecret, ASecretOthersCanReadIsMadeOwnerOnlyWithOneLine)
{
    TempDir folder;
    const auto file = folder / "device.key";
    auto created = DeviceSecret::Create(file);
    ASSERT_TRUE(created);
    // 0644 adds read access for group and others to the 0600 that Create gave; the log line below
    // must quote this old mode.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

    LogCapture capture;
    auto loaded = DeviceSecret::Load(file);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(std::ranges::equal(loaded->Bytes(), created->Bytes()));
    struct stat info { };
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines().front(),
        "store: " + file.string() + " could be read by other users (mode 0644); made it owner-only (0600)");

    // An owner-only secret is read without a word.
    capture.Clear();
    EXPECT_TRUE(DeviceSecret::Load(file));
    EXPECT_TRUE(capture.Lines().empty());
}

} // namespace
} // namespace engine
