#include "sprite/bone/keyframes.h"

#include "sprite/bone/pose.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <sstream>

namespace articulated::detail {

void key_selection_t::curve(float out[6]) const
{
    for (int i = 0; i < 6; ++i)
        out[i] = left->curve[i];
    if (left->ipType == ss::ip_bezier && right) {
        out[4] = static_cast<float>(left->time);
        out[5] = static_cast<float>(right->time);
    }
}

bool SelectKeys(const SsAttribute& attribute, int frame, key_selection_t& keys)
{
    const auto& by_time = attribute.keyframesByTime;
    if (by_time.empty()) return false;
    const auto after = by_time.upper_bound(frame);
    keys.left = after == by_time.begin() ? by_time.begin()->second : std::prev(after)->second;
    keys.right = after == by_time.end() ? nullptr : after->second;
    keys.in_range = frame >= keys.left->time;
    keys.t = 0.0f;
    if (keys.right && keys.left->ipType != ss::ip_none) {
        if (keys.left->time < keys.right->time)
            keys.t = std::min(1.0f, static_cast<float>(frame - keys.left->time) /
                                        static_cast<float>(keys.right->time - keys.left->time));
        else
            keys.t = 1.0f;
    }
    return true;
}

bool RealOf(const any::CAny& value, float& out)
{
    if (value.tag() == any::CAny::tag_real) {
        out = value.real_value();
        return true;
    }
    const any::CAny converted = value.as_float();
    if (converted.tag() != any::CAny::tag_real) return false;
    out = converted.real_value();
    return true;
}

namespace {

bool integer_of(const any::CAny& value, int& out)
{
    if (value.tag() == any::CAny::tag_int64 || value.tag() == any::CAny::tag_uint64) {
        out = value.low32();
        return true;
    }
    return false;
}

void parse_rgba(const any::CAny& value, SsColorAnime::color_t& color)
{
    std::uint32_t argb = 0;
    if (value.tag() == any::CAny::tag_int64 || value.tag() == any::CAny::tag_uint64)
        argb = static_cast<std::uint32_t>(value.low32());
    else if (value.tag() == any::CAny::tag_string)
        argb = static_cast<std::uint32_t>(std::strtoul(value.string_value().c_str(), nullptr, 16));
    else
        return;
    const float unit = 0.003921569f;
    color.r = static_cast<float>((argb >> 16) & 0xFF) * unit;
    color.g = static_cast<float>((argb >> 8) & 0xFF) * unit;
    color.b = static_cast<float>(argb & 0xFF) * unit;
    color.a = static_cast<float>(argb >> 24) * unit;
}

void read_color(const any::CAny& entry, SsColorAnime::color_t& color)
{
    if (entry.tag() != any::CAny::tag_object) return;
    parse_rgba(entry["rgba"], color);
    RealOf(entry["rate"], color.rate);
}

// An integer member, or a word looked up in a table of {word, code} pairs.
template <std::size_t N> void read_code(const any::CAny& value, const std::pair<const char*, int> (&table)[N], int& out)
{
    if (integer_of(value, out)) return;
    if (value.tag() != any::CAny::tag_string) return;
    for (const auto& [word, code] : table)
        if (value.string_value() == word) out = code;
}

const char* const corner_names[4] = {"LT", "RT", "LB", "RB"};

} // namespace

float CPose::InterpolateValue(const key_selection_t& keys)
{
    float curve[6];
    keys.curve(curve);
    float end = 0.0f, start = 0.0f;
    const bool has_end = RealOf(keys.right->value, end);
    if (!RealOf(keys.left->value, start)) start = end;
    // A right key that is no number: hold the left value.
    if (!has_end) end = start;
    return SsInterpolate(keys.left->ipType, curve, keys.t, start, end);
}

SsColorAnime CPose::DecodeColorKey(const any::CAny& value)
{
    static const std::pair<const char*, int> targets[] = {{"whole", 0}, {"vertex", 1}};
    static const std::pair<const char*, int> blends[] = {{"mix", 1}, {"add", 2}, {"sub", 3}, {"mul", 4}};
    SsColorAnime record;
    read_code(value["target"], targets, record.target);
    read_code(value["blendType"], blends, record.blend);
    if (record.target == 0)
        read_color(value["color"], record.colors[0]);
    else if (record.target == 1)
        for (int i = 0; i < 4; ++i)
            read_color(value[corner_names[i]], record.colors[i]);
    return record;
}

SsColorAnime CPose::InterpolateColor(const key_selection_t& keys)
{
    const SsColorAnime left = DecodeColorKey(keys.left->value);
    SsColorAnime right = DecodeColorKey(keys.right->value);
    const int n = left.target == 0 ? 1 : left.target == 1 ? 4 : 0;
    if (left.target != right.target) {
        if (right.target == 1) {
            SsColorAnime::color_t most{0, 0, 0, 0, 0};
            for (const auto& c : right.colors) {
                most.r = std::max(most.r, c.r);
                most.g = std::max(most.g, c.g);
                most.b = std::max(most.b, c.b);
                most.a = std::max(most.a, c.a);
                most.rate = std::max(most.rate, c.rate);
            }
            for (int i = 0; i < n; ++i)
                right.colors[i] = most;
        } else if (right.target == 0) {
            for (int i = 1; i < 4; ++i)
                right.colors[i] = right.colors[0];
        }
    }
    float curve[6];
    keys.curve(curve);
    const int kind = keys.left->ipType;
    SsColorAnime out;
    out.target = left.target;
    out.blend = left.blend;
    for (int i = 0; i < n; ++i) {
        const auto& s = left.colors[i];
        const auto& e = right.colors[i];
        out.colors[i] = {SsInterpolate(kind, curve, keys.t, s.r, e.r), SsInterpolate(kind, curve, keys.t, s.g, e.g),
                         SsInterpolate(kind, curve, keys.t, s.b, e.b), SsInterpolate(kind, curve, keys.t, s.a, e.a),
                         SsInterpolate(kind, curve, keys.t, s.rate, e.rate)};
    }
    return out;
}

SsVertexAnime CPose::DecodeVertexKey(const any::CAny& value)
{
    SsVertexAnime out{};
    out.offsets[0] = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 4; ++i) {
        const any::CAny& corner = value[corner_names[i]];
        float x = 0.0f, y = 0.0f;
        if (corner.tag() == any::CAny::tag_array) {
            if (!RealOf(corner[0], x)) x = 0.0f;
            if (corner.size() > 1 && RealOf(corner[1], y)) y = -y;
        } else if (corner.tag() == any::CAny::tag_string) {
            const char* text = corner.string_value().c_str();
            char* rest = nullptr;
            x = static_cast<float>(std::strtod(text, &rest));
            y = -static_cast<float>(std::strtod(rest, nullptr));
        } else {
            continue;
        }
        out.offsets[i * 2] = x;
        out.offsets[i * 2 + 1] = y;
    }
    return out;
}

SsVertexAnime CPose::InterpolateVertex(const key_selection_t& keys)
{
    const SsVertexAnime left = DecodeVertexKey(keys.left->value);
    const SsVertexAnime right = DecodeVertexKey(keys.right->value);
    if (!left.valid() || !right.valid()) return left.valid() ? left : right;
    float curve[6];
    keys.curve(curve);
    SsVertexAnime out;
    for (int i = 0; i < 8; ++i)
        out.offsets[i] = SsInterpolate(keys.left->ipType, curve, keys.t, left.offsets[i], right.offsets[i]);
    return out;
}

void CPose::DecodeCellKey(const any::CAny& value, int& map_index, std::string& name)
{
    map_index = -1;
    name.clear();
    if (value.tag() != any::CAny::tag_object) return;
    const any::CAny& id = value["mapId"];
    if (!integer_of(id, map_index)) {
        const any::CAny converted = id.as_int64();
        if (!integer_of(converted, map_index)) map_index = -1;
    }
    const any::CAny& text = value["name"];
    if (text.tag() == any::CAny::tag_real) {
        // A stream's default form: six significant digits, so 1.0 reads "1".
        std::ostringstream out;
        out << text.real_value();
        name = out.str();
    } else {
        name = hvdl_value_to_text(text);
    }
}

} // namespace articulated::detail

float SsInterpolate(int kind, const float curve[6], float t, float s, float e)
{
    switch (kind) {
    case ss::ip_linear: return s + (e - s) * t;
    case ss::ip_hermite: {
        const float t2 = t * t, t3 = t2 * t;
        const float h00 = 2 * t3 - 3 * t2 + 1, h01 = 3 * t2 - 2 * t3, h10 = t3 - 2 * t2 + t, h11 = t3 - t2;
        return h00 * s + h01 * e + h10 * (curve[1] - s) + h11 * (curve[3] - e);
    }
    case ss::ip_bezier: return SsBezier(curve, t, s, e);
    case ss::ip_acceleration: return s + (e - s) * (t * t);
    case ss::ip_deceleration: return s + (e - s) * (1 - (1 - t) * (1 - t));
    default: return s;
    }
}

float SsBezier(const float curve[6], float t, float s, float e)
{
    const float p0 = curve[4], p1 = curve[4] + curve[0], p2 = curve[5] + curve[2], p3 = curve[5];
    const float x = p0 + (p3 - p0) * t;
    float u = (0.125f * p0 + 0.375f * p1 + 0.375f * p2 + 0.125f * p3) > x ? 0.25f : 0.75f;
    float step = 0.125f;
    for (int i = 0; i < 7; ++i, step *= 0.5f) {
        const float v = 1 - u;
        const float b = v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3;
        u += b > x ? -step : step;
    }
    const float v = 1 - u;
    return v * v * v * s + 3 * v * v * u * (s + curve[1]) + 3 * v * u * u * (e + curve[3]) + u * u * u * e;
}
