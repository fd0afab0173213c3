#pragma once
// Which pages of each script the player has read, and which choices of each select menu
// were taken: user files 900 and 901, kept across runs and independent of save slots.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct read_pages_t {
    std::string script; // file name without folder and extension
    std::vector<std::uint8_t> bitmap;
};
struct choice_record_t {
    std::string script;
    std::vector<std::vector<std::uint32_t>> selects;
};

// File readers: false (with a log line) when a count or name runs past the bytes; the
// output is then empty.
bool ParseReadPages(std::span<const std::uint8_t> bytes, std::vector<read_pages_t>& out);
bool ParseChoiceRecords(std::span<const std::uint8_t> bytes, std::vector<choice_record_t>& out);
std::vector<std::uint8_t> WriteReadPages(const std::vector<read_pages_t>& records);
std::vector<std::uint8_t> WriteChoiceRecords(const std::vector<choice_record_t>& records);

// True when the page was unread. Loads file 900 on first use.
bool MarkPageRead(const char* script_path, int page);
// Writes file 900; false when it could not be written.
bool SaveReadPages();
bool MarkChoiceTaken(const char* script_path, int select, std::uint32_t value);
void ClearReadPages();
void ClearChoiceRecords();

// Set by MarkPageRead for a new page, cleared once the file is written.
bool read_pages_modified();
void set_read_pages_modified(bool modified);
// Both records forgotten and marked not loaded (tests, a new user folder).
void ForgetReadRecords();
const std::vector<read_pages_t>& read_pages();
const std::vector<choice_record_t>& choice_records();
