/*
 * Gives a test its own folder on disk for the lifetime of one object: the constructor makes the
 * folder, the destructor deletes it, and the helpers write and read files in between. Write
 * resolves its name against the folder, while the static ReadFile and WriteFile take the path as
 * given. The streams are binary, so bytes pass through unchanged.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace testing_support {

/// A fresh, empty folder under the system's temporary folder, removed with everything in it
/// when the object goes.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable string; path
        // stays empty if the call fails.
        std::string pattern = (std::filesystem::temp_directory_path() / "longhaul-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir()
    {
        // The error_code overload reports a failure instead of throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would remove the same folder a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& relative) const { return path / relative; }

    /// Writes `text` to `relative`, creating folders on the way.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::path file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        WriteFile(file, text);
        return file;
    }

    static std::string ReadFile(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteFile(const std::filesystem::path& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

private:
    std::filesystem::path path;
};

} // namespace testing_support
