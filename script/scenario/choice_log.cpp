#include "script/scenario/choice_log.h"

#include "base/log.h"

#include <string>

namespace halvex::script {

choice_log_t& choice_log()
{
    static choice_log_t log;
    return log;
}

void record_choice(std::int32_t index, std::int32_t value)
{
    choice_log().records.push_back({index, value});
}

const choice_entry_t* next_replayed_choice(const char* what)
{
    auto& log = choice_log();
    const std::size_t at = log.next++;
    if (at < log.records.size()) return &log.records[at];
    log_write_line(("Script Loading Error. " + std::string(what) + "\r\n").c_str());
    return nullptr;
}

} // namespace halvex::script
