/*
 * Makes a uniquely named folder, moves the process into it and undoes both on destruction. The
 * current directory belongs to the whole process, so nested objects must end in reverse order.
 */
#include "testing/scratch_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

ScratchDirectory::ScratchDirectory() {
    // mkdtemp overwrites the X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "orbit-test-XXXXXX").string();
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    previous = std::filesystem::current_path().string();
    std::filesystem::current_path(path);
}

ScratchDirectory::~ScratchDirectory() {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    // A test may have taken away the folder's own permissions, which would keep remove_all from
    // emptying it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

void ScratchDirectory::writeFile(const std::string& name, const std::string& contents) const {
    std::ofstream(path + "/" + name, std::ios::binary) << contents;
}

std::string ScratchDirectory::readFile(const std::string& name) const {
    std::ifstream in(path + "/" + name, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
