#pragma once
// Test environment: every test program runs with its user folders (XDG data and config,
// documents, temp) pointed at a fresh temporary folder, never the real home.
#include <string>

namespace testing_env {
// The temporary root made for this test program.
const std::string& temp_root();
// A new empty folder below the temporary root.
std::string make_temp_dir(const std::string& name);
// The repository's source folder and the build folder.
std::string source_dir();
std::string binary_dir();
// Reads a whole file as bytes; empty when missing.
std::string read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::string& bytes);
} // namespace testing_env
