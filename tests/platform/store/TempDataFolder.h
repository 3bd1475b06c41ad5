/*
 * Gives a test its own directory on disk for as long as the object lives, with static helpers to
 * write and read whole files as raw bytes. The constructor creates the directory, operator/ builds
 * paths inside it, and the destructor deletes the tree.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace engine::test {

/// A fresh, empty folder under the system's temporary folder, removed with its contents when
/// the object goes.
class TempDataFolder {
public:
    TempDataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "longhaul-test-XXXXXX").string();
        // mkdtemp replaces the X's inside pattern's own buffer, so pattern holds the real name
        // afterwards. On failure it returns null and path stays empty.
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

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

} // namespace engine::test
