#include "battle/text/text_format.h"

#include "base/log.h"

namespace halvex::battle {
namespace {

void pad(std::string& out, const std::string& body, std::size_t width, bool left, char fill)
{
    if (body.size() >= width) {
        out += body;
        return;
    }
    const std::string padding(width - body.size(), fill);
    if (left) {
        out += body + std::string(width - body.size(), ' ');
    } else if (fill == '0' && !body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) {
        out += body[0] + padding + body.substr(1);
    } else {
        out += padding + body;
    }
}

bool fill_format(std::string_view format, std::span<const format_arg_t> args, std::string& out)
{
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            out += format[at];
            continue;
        }
        if (++at >= format.size()) return false;
        if (format[at] == '%') {
            out += '%';
            continue;
        }
        bool left = false, plus = false, space = false, zero = false;
        for (; at < format.size(); ++at) {
            const char c = format[at];
            if (c == '-')
                left = true;
            else if (c == '+')
                plus = true;
            else if (c == ' ')
                space = true;
            else if (c == '0')
                zero = true;
            else if (c != '#')
                break;
        }
        std::size_t width = 0;
        for (; at < format.size() && format[at] >= '0' && format[at] <= '9'; ++at)
            if ((width = width * 10 + std::size_t(format[at] - '0')) > 4096) return false;
        if (at >= format.size() || next >= args.size()) return false;
        const format_arg_t& arg = args[next++];
        if (format[at] == 's' && arg.is_text) {
            pad(out, arg.text, width, left, ' ');
        } else if (format[at] == 'd' && !arg.is_text) {
            std::string body = std::to_string(arg.number);
            if (arg.number >= 0 && (plus || space)) body.insert(body.begin(), plus ? '+' : ' ');
            pad(out, body, width, left, zero && !left ? '0' : ' ');
        } else if (format[at] == 'u' && !arg.is_text && arg.number >= 0) {
            pad(out, std::to_string(arg.number), width, left, zero && !left ? '0' : ' ');
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

std::string format_floor_text(std::string_view format, std::span<const format_arg_t> args)
{
    std::string out;
    if (fill_format(format, args, out)) return out;
    log_warning_at("battle\\btText", __LINE__, "battle text format not used. " + std::string(format));
    return std::string(format);
}

} // namespace halvex::battle
