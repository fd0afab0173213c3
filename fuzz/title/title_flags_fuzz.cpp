// Reading the title's seen-flag file over the sample's catalogue (and an entry of more
// variants than an entry's flag byte holds): a flag is set only for a variant an entry has,
// the seen names are names of the catalogue, and the file written for them reads back to the
// same flags.
#include "base/log.h"
#include "base/name.h"
#include "script/functions/title_data.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace halvex::script;

// data/script/src/title_names.json and title_key.json.
void set_catalogue()
{
    auto& t = title_lists();
    t = {};
    t.names = {"cg_harbour+cg_harbour_night", "*cg_locked+cg_bell", "ev_meeting", "a+b+c+d+e+f+g+h+i", "+a++"};
    t.key = 2654435769u;
}

bool in_catalogue(const std::string& name)
{
    for (const std::string& entry : title_lists().names)
        for (const std::string& variant : title_variants(entry))
            if (halvex::names::equal(variant, name)) return true;
    return false;
}

void check_state()
{
    const auto& t = title_lists();
    if (t.flags.size() != t.names.size()) __builtin_trap();
    for (std::size_t i = 0; i < t.names.size(); ++i) {
        const std::size_t variants = std::min<std::size_t>(title_variants(t.names[i]).size(), 8);
        if (variants < 8 && (t.flags[i] >> variants)) __builtin_trap();
    }
    if (!t.seen.empty() && t.seen.back() != '\0') __builtin_trap();
    for (std::size_t at = 0; at < t.seen.size();) {
        const std::size_t end = t.seen.find('\0', at);
        if (end == at || !in_catalogue(t.seen.substr(at, end - at))) __builtin_trap();
        at = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    set_catalogue();
    const std::vector<std::uint8_t> bytes(data, data + size); // exact size: reads past the end are caught
    if (!title_read_flag_data(bytes)) {
        if (!title_lists().seen.empty()) __builtin_trap();
        return 0;
    }
    check_state();
    const std::vector<std::uint8_t> flags = title_lists().flags;
    const std::string seen = title_lists().seen;
    (void)title_find_flag("cg_bell");
    (void)title_check_full_comp_flag();

    // What was read, written as the title writes it, reads back the same.
    const std::vector<std::uint8_t> written = title_flag_file_bytes(size ? data[0] * 0x01010101u : 0);
    if (!title_read_flag_data(written)) __builtin_trap();
    if (title_lists().flags != flags || title_lists().seen != seen) __builtin_trap();
    return 0;
}
