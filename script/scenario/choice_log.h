#pragma once
// The choices the player made since the scenario started, select menus and links alike in
// the order they were decided, so that the muted replay after a load answers each with the
// recorded one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvex::script {

struct choice_entry_t {
    std::int32_t index = 0; // "Result": the chosen item or link; negative for a cancel
    std::int32_t value = 0; // "Code": the chosen choice's code
    bool operator==(const choice_entry_t&) const = default;
};

struct choice_log_t {
    std::vector<choice_entry_t> records;
    std::size_t next = 0; // the next record a replay answers with
};
choice_log_t& choice_log();

void record_choice(std::int32_t index, std::int32_t value);
// The next recorded choice of a replay, or null (logged with `what`) when the log is used up.
const choice_entry_t* next_replayed_choice(const char* what);

} // namespace halvex::script
