#pragma once
// The choices the player made since the scenario started (links and select menus), so that
// the muted replay after a load can answer each with the recorded one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvex::script {

struct choice_entry_t {
    std::int32_t index = 0; // the chosen item or link; negative for a cancel
    std::int32_t value = 0; // what the script variable received
};

struct choice_log_t {
    std::vector<choice_entry_t> records;
    std::size_t next = 0; // the next record a replay answers with
};
choice_log_t& choice_log();

} // namespace halvex::script
