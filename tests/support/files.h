// Whole files for tests: written byte for byte into folders made on the way,
// read back the same way.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tavro::testing {

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be read reads as empty.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tavro::testing
