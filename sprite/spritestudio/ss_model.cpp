#include "sprite/spritestudio/ss_model.h"

#include <iterator>

namespace ss {
namespace {

template <std::size_t N> int lookup(const char* const (&words)[N], const std::string& word, int first, int fallback)
{
    for (std::size_t i = 0; i < N; ++i)
        if (word == words[i]) return first + static_cast<int>(i);
    return fallback;
}

} // namespace

int PartTypeFromString(const std::string& word)
{
    static const char* const words[] = {"null", "normal", "text", "instance"};
    return lookup(words, word, 0, -1);
}

int BoundsTypeFromString(const std::string& word)
{
    static const char* const words[] = {"none", "quad", "aabb", "circle", "circle_smin", "circle_smax"};
    return lookup(words, word, 0, -1);
}

int InheritTypeFromString(const std::string& word)
{
    static const char* const words[] = {"parent", "self"};
    return lookup(words, word, 0, -1);
}

int BlendTypeFromString(const std::string& word)
{
    static const char* const words[] = {"mix", "mul", "add", "sub"};
    return lookup(words, word, 0, -1);
}

int SortModeFromString(const std::string& word)
{
    static const char* const words[] = {"prio", "z"};
    return lookup(words, word, 0, -1);
}

int WrapModeFromString(const std::string& word)
{
    static const char* const words[] = {"clamp", "repeat", "mirror"};
    return lookup(words, word, 0, -1);
}

int FilterModeFromString(const std::string& word)
{
    static const char* const words[] = {"nearest", "linear"};
    return lookup(words, word, 0, -1);
}

int InterpolationFromString(const std::string& word)
{
    // Only "invalid" gives -1; an unknown word is "none".
    static const char* const words[] = {"invalid", "none",         "linear",      "hermite",
                                        "bezier",  "acceleration", "deceleration"};
    return lookup(words, word, -1, ip_none);
}

int AttributeKindFromString(const std::string& word)
{
    static const char* const words[] = {"CELL", "POSX", "POSY", "POSZ", "ROTX", "ROTY", "ROTZ", "SCLX",
                                        "SCLY", "ALPH", "PRIO", "FLPH", "FLPV", "HIDE", "VCOL", "VERT",
                                        "PVTX", "PVTY", "ANCX", "ANCY", "SIZX", "SIZY", "IFLH", "IFLV",
                                        "UVTX", "UVTY", "UVRZ", "UVSX", "UVSY", "BNDR", "USER"};
    static_assert(std::size(words) == attr_count);
    return lookup(words, word, 0, -1);
}

} // namespace ss

SsPart::SsPart()
{
    for (float& rate : ineheritRates)
        rate = 1.0f;
    // Flips and visibility are not inherited by default.
    for (int kind : {ss::attr_flph, ss::attr_flpv, ss::attr_hide, ss::attr_iflh, ss::attr_iflv})
        ineheritRates[kind] = 0.0f;
}

void SsAttribute::RebuildTimeMap()
{
    keyframesByTime.clear();
    for (const auto& key : keyframes)
        keyframesByTime[key->time] = key.get();
}
