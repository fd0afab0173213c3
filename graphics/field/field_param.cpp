#include "graphics/field/field_param.h"

#include "graphics/field/keyword_reader.h"

#include <cmath>
#include <cstring>

using halvex::graphic::keyword_reader_t;

SFieldParam field_param;

SFieldParam::SFieldParam()
{
    for (D3DLIGHT9& l : lights) {
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1, 1, 1, 1};
        l.Direction = {0, -1, 1};
        l.Range = 1000;
        l.Attenuation0 = 1;
    }
}

namespace {

bool parse_light(keyword_reader_t& r, SFieldParam& p)
{
    if (!r.expect_values(8, 12)) return false;
    int index = 0;
    if (!r.read_int(0, index)) return false;
    if (index < 0 || index >= SFieldParam::kLights) {
        r.error("light index " + r.value(0) + " is outside 0 to 7");
        return false;
    }
    D3DLIGHT9 l = p.lights[index];
    const std::string& type = r.value(1);
    if (type == "directional")
        l.Type = D3DLIGHT_DIRECTIONAL;
    else if (type == "point")
        l.Type = D3DLIGHT_POINT;
    else if (type == "spot")
        l.Type = D3DLIGHT_SPOT;
    else {
        r.error("unknown light type \"" + type + "\"");
        return false;
    }
    float v[10] = {};
    for (size_t i = 2; i < r.value_count(); ++i)
        if (!r.read_float(i, v[i - 2])) return false;
    l.Diffuse = {v[0], v[1], v[2], 1};
    // A point light is placed, the others point.
    if (l.Type == D3DLIGHT_POINT)
        l.Position = {v[3], v[4], v[5]};
    else
        l.Direction = {v[3], v[4], v[5]};
    if (r.value_count() > 8) l.Range = v[6];
    if (r.value_count() > 9) l.Attenuation0 = v[7];
    if (r.value_count() > 10) l.Attenuation1 = v[8];
    if (r.value_count() > 11) l.Attenuation2 = v[9];
    p.lights[index] = l;
    p.light_enable[index] = true;
    return true;
}

bool parse_fog(keyword_reader_t& r, SFieldParam& p)
{
    if (!r.expect_values(8, 8)) return false;
    SFieldParam::fog_t f;
    const std::string& mode = r.value(0);
    if (mode == "none")
        f.mode = D3DFOG_NONE;
    else if (mode == "linear")
        f.mode = D3DFOG_LINEAR;
    else if (mode == "exp")
        f.mode = D3DFOG_EXP;
    else if (mode == "exp2")
        f.mode = D3DFOG_EXP2;
    else {
        r.error("unknown fog mode \"" + mode + "\"");
        return false;
    }
    f.enable = f.mode != D3DFOG_NONE;
    if (!r.read_color(1, f.color) || !r.read_float(2, f.start) || !r.read_float(3, f.end) ||
        !r.read_float(4, f.density))
        return false;
    if (r.value(5) == "table")
        f.table = true;
    else if (r.value(5) == "vertex")
        f.table = false;
    else {
        r.error("fog is \"table\" or \"vertex\", not \"" + r.value(5) + "\"");
        return false;
    }
    if (r.value(6) != "range") {
        r.error("expected \"range\" before the range fog switch");
        return false;
    }
    if (!r.read_bool(7, f.range)) return false;
    p.fog = f;
    return true;
}

struct pass_name_t {
    const char* name;
    unsigned flag;
};
constexpr pass_name_t kPassNames[] = {{"reflect", SFieldParam::PASS_REFLECT},
                                      {"water", SFieldParam::PASS_WATER},
                                      {"glare", SFieldParam::PASS_GLARE},
                                      {"shadow", SFieldParam::PASS_SHADOW},
                                      {"normalmap", SFieldParam::PASS_NORMALMAP}};

bool parse_line(keyword_reader_t& r, SFieldParam& p)
{
    const std::string& k = r.keyword();
    if (k == "camera") {
        SFieldParam::view_t v;
        if (!r.expect_values(6, 6)) return false;
        float* dst[] = {&v.x, &v.y, &v.z, &v.yaw, &v.pitch, &v.distance};
        for (size_t i = 0; i < 6; ++i)
            if (!r.read_float(i, *dst[i])) return false;
        p.camera = v;
        return true;
    }
    if (k == "follow") {
        if (!r.expect_values(6, 6)) return false;
        float f[6];
        for (size_t i = 0; i < 6; ++i)
            if (!r.read_float(i, f[i])) return false;
        std::memcpy(p.follow, f, sizeof f);
        return true;
    }
    if (k == "angle") return r.expect_values(1, 1) && r.read_float(0, p.angle);
    if (k == "aspect") {
        float a = 0;
        if (!r.expect_values(1, 1) || !r.read_float(0, a)) return false;
        if (!(a > 0)) {
            r.error("the aspect must be above 0");
            return false;
        }
        p.aspect = a;
        return true;
    }
    if (k == "ambient") return r.expect_values(1, 1) && r.read_color(0, p.ambient);
    if (k == "specular") return r.expect_values(1, 1) && r.read_bool(0, p.specular);
    if (k == "light") return parse_light(r, p);
    if (k == "fog") return parse_fog(r, p);
    for (const pass_name_t& pass : kPassNames) {
        if (k != pass.name) continue;
        bool on = true;
        if (!r.expect_values(0, 1) || (r.value_count() == 1 && !r.read_bool(0, on))) return false;
        p.passes = on ? p.passes | pass.flag : p.passes & ~pass.flag;
        return true;
    }
    r.unknown_keyword();
    return true;
}

} // namespace

bool SFieldParam::Parse(const char* text, size_t size, const char* path)
{
    keyword_reader_t r("SFieldParam::Load", path ? path : "", text, size);
    SFieldParam p = *this;
    while (r.next())
        if (!parse_line(r, p)) return false;
    *this = p;
    return true;
}

bool SFieldParam::MoveCamera(const view_t& target, double t, double step)
{
    if (step == 0) {
        camera = target;
        return false;
    }
    float* cur[] = {&camera.x, &camera.y, &camera.z, &camera.yaw, &camera.pitch, &camera.distance};
    const float dst[] = {target.x, target.y, target.z, target.yaw, target.pitch, target.distance};
    bool moving = false;
    for (int i = 0; i < 6; ++i) {
        const double s = follow[i];
        if (s <= 1) {
            *cur[i] = dst[i];
        } else if (t > 0) {
            *cur[i] += float((dst[i] - *cur[i]) / (s / (t / step) + 1));
        }
        if (std::fabs(dst[i] - *cur[i]) > 0.01f) moving = true;
    }
    return moving;
}
