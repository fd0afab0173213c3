#include "camp/keycfg/pad_key_text.h"

#include "battle/text/bt_text.h"

namespace halvex::camp {

namespace {

constexpr std::string_view separator = " / ";
// The buttons that have names of their own.
constexpr int named_buttons = 10;

std::string pad_name(std::string_view name)
{
    if (name.empty()) return {};
    for (int id = 0; id < named_buttons; ++id) {
        if (battle::bt_text_get(6, id).view() != name) continue;
        const battle::bt_text_t own = battle::bt_text_get(7, id);
        if (!own.empty()) return own.str();
        break;
    }
    return std::string(name);
}

} // namespace

std::string pad_key_text(std::string_view text)
{
    std::string out;
    for (;;) {
        const std::size_t end = text.find(separator);
        out += pad_name(text.substr(0, end));
        if (end == std::string_view::npos) return out;
        out += separator;
        text.remove_prefix(end + separator.size());
    }
}

} // namespace halvex::camp
