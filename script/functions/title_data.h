#pragma once
// The title's catalogue: entry names (variants joined by "+"), one flag byte per entry (bit k:
// variant k seen), the seen names as the flag file stores them, scrambled with a key from a
// data file, and the tooltip texts of the title items.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace halvex::script {

struct title_lists_t {
    std::vector<std::string> names;
    std::vector<std::uint8_t> flags;
    std::string seen; // each name followed by a NUL
    std::uint32_t key = 0;
    std::wstring flag_path;
    std::vector<std::string> balloons;
    int variant_entry = -1; // set by the variant menu
};
title_lists_t& title_lists();

// The names of 64-byte records, each bounded by its record: a record without a NUL gives
// its 64 bytes.
std::vector<std::string> ParseTitleRecords(std::span<const std::uint8_t> bytes);
// Scrambles or unscrambles `words` (whole little-endian words of `length` bytes; the tail is
// left) with the header's mode and start; the header's mode becomes 0. False for a mode
// other than 0, 1 and 2, or without data.
bool title_flag_data_scramble(std::uint32_t header[2], std::size_t length, std::uint8_t* words, std::uint32_t key);

// An entry's variant names: its text split at "+", empty pieces skipped.
std::vector<std::string> title_variants(const std::string& name);

// Reads the flag file of user file `number` (a missing one: nothing seen) and writes it back.
bool title_load_flag_data(int number);
// The data files of the catalogue (data-file resources): the entry names, the tooltip texts
// (a missing file is no error) and the scramble key. Each logs its error line and answers
// false when it cannot use the file.
bool title_load_name_data(const char* name);
bool title_load_balloon_data(const char* name);
bool title_load_scramble_code(const char* name);
// The flags and seen names of a flag file's bytes, from none seen; false (and nothing seen)
// without names or key, or for a header of an unknown mode. Bytes too short for a name mean
// nothing seen; names no entry has are left out.
bool title_read_flag_data(std::span<const std::uint8_t> file);
// The flag file's bytes for the seen names: the header (mode 2 and `start`), then the names
// scrambled.
std::vector<std::uint8_t> title_flag_file_bytes(std::uint32_t start);
bool title_write_flag_file();
bool title_set_me_flag(const std::string& file, bool write);
bool title_find_flag(const std::string& file);
bool title_set_full_comp_flag(bool write);
bool title_check_full_comp_flag();
// `text` with `number` put in place of each "%d" (flags and a width allowed) and "%%" made
// "%"; a text with any other conversion is left as it is, with a warning line.
std::string FormatTitleText(const std::string& text, std::int32_t number);

void install_title_data_functions();

} // namespace halvex::script
