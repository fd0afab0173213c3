#include "effect/scene/motion_name.h"

#include "base/ascii.h"

namespace tarquen {

bool IsDirectionalMotion(std::string_view name)
{
    return name.size() >= 2 && name.substr(name.size() - 2) == "%d";
}

std::string FormatMotionName(std::string_view name, int number)
{
    std::string out(name);
    if (IsDirectionalMotion(name)) {
        out.resize(out.size() - 2);
        out += std::to_string(number);
    }
    if (out.size() > motion_name_limit) out.resize(motion_name_limit);
    return out;
}

bool SameMotionPrefix(std::string_view a, std::string_view b, std::size_t count)
{
    if (a.size() < count || b.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (halvex::ascii_lower(a[i]) != halvex::ascii_lower(b[i])) return false;
    return true;
}

bool SameMotionName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && SameMotionPrefix(a, b, a.size());
}

} // namespace tarquen
