#pragma once
// Whole-file reads and writes for tests that look at what the game stored, or plant a file for it.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test {

// The file's bytes, or "" when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the bytes, making the folder first.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace test
