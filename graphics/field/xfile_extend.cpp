#include "graphics/field/xfile_extend.h"

#include "graphics/field/keyword_reader.h"

#include <algorithm>
#include <cstring>

using halvex::graphic::keyword_reader_t;

namespace {

bool read_colors(keyword_reader_t& r, CXFileExtend::material_t& m)
{
    const std::string& k = r.keyword();
    if (k == "diffuse") return r.expect_values(1, 1) && r.read_color(0, m.diffuse) && (m.set |= CXFileExtend::DIFFUSE);
    if (k == "emissive")
        return r.expect_values(1, 1) && r.read_color(0, m.emissive) && (m.set |= CXFileExtend::EMISSIVE);
    if (k == "specular")
        return r.expect_values(2, 2) && r.read_color(0, m.specular) && r.read_float(1, m.power) &&
               (m.set |= CXFileExtend::SPECULAR);
    return false;
}

bool parse_material_line(keyword_reader_t& r, CXFileExtend::material_t& m)
{
    const std::string& k = r.keyword();
    if (k == "diffuse" || k == "emissive" || k == "specular") return read_colors(r, m);
    if (k == "alpha") {
        if (!r.expect_values(1, 1) || !r.read_float(0, m.alpha)) return false;
        m.alpha = std::clamp(m.alpha, 0.0f, 1.0f);
        m.set |= CXFileExtend::ALPHA;
        return true;
    }
    if (k == "blend") {
        int src = 0, dst = 0;
        if (!r.expect_values(2, 2) || !r.read_int(0, src) || !r.read_int(1, dst)) return false;
        // D3DBLEND_ZERO (1) to D3DBLEND_INVSRCCOLOR2 (17).
        if (src < 1 || src > 17 || dst < 1 || dst > 17) {
            r.error("blend factors run from 1 to 17");
            return false;
        }
        m.blend_src = uint32_t(src);
        m.blend_dst = uint32_t(dst);
        m.set |= CXFileExtend::BLEND;
        return true;
    }
    if (k == "alphatest") {
        if (!r.expect_values(1, 1) || !r.read_int(0, m.alpha_ref)) return false;
        m.alpha_ref = std::clamp(m.alpha_ref, 0, 255);
        m.set |= CXFileExtend::ALPHATEST;
        return true;
    }
    if (k == "cull") {
        if (!r.expect_values(1, 1)) return false;
        const std::string& v = r.value(0);
        if (v == "none")
            m.cull = 1;
        else if (v == "cw")
            m.cull = 2;
        else if (v == "ccw")
            m.cull = 3;
        else {
            r.error("cull is none, cw or ccw, not \"" + v + "\"");
            return false;
        }
        m.set |= CXFileExtend::CULL;
        return true;
    }
    if (k == "zwrite") return r.expect_values(1, 1) && r.read_bool(0, m.zwrite) && (m.set |= CXFileExtend::ZWRITE);
    if (k == "lighting")
        return r.expect_values(1, 1) && r.read_bool(0, m.lighting) && (m.set |= CXFileExtend::LIGHTING);
    if (k == "texture") {
        int stage = 0;
        if (!r.expect_values(2, 2) || !r.read_int(0, stage)) return false;
        if (stage < 0 || stage > 7) {
            r.error("texture stage " + r.value(0) + " is outside 0 to 7");
            return false;
        }
        m.textures.push_back({stage, r.value(1)});
        return true;
    }
    if (k == "uvscroll")
        return r.expect_values(2, 2) && r.read_float(0, m.uv_scroll[0]) && r.read_float(1, m.uv_scroll[1]) &&
               (m.set |= CXFileExtend::UVSCROLL);
    r.unknown_keyword();
    return true;
}

} // namespace

bool CXFileExtend::Parse(const char* text, size_t size, const char* path)
{
    keyword_reader_t r("CXFileExtend", path ? path : "", text, size);
    std::vector<material_t> out;
    while (r.next()) {
        if (r.keyword() == "material") {
            if (!r.expect_values(1, 1)) return false;
            material_t m;
            const std::string& v = r.value(0);
            if (!v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                v.size() < 6)
                m.index = std::stoi(v);
            else
                m.name = v;
            out.push_back(std::move(m));
            continue;
        }
        if (out.empty()) {
            r.error("\"" + r.keyword() + "\" before the first \"material\" line");
            return false;
        }
        if (!parse_material_line(r, out.back())) return false;
    }
    materials = std::move(out);
    return true;
}

const CXFileExtend::material_t* CXFileExtend::Find(const std::string& name, int index) const
{
    if (!name.empty())
        for (const material_t& m : materials)
            if (!m.name.empty() && m.name == name) return &m;
    for (const material_t& m : materials)
        if (m.name.empty() && m.index == index) return &m;
    return nullptr;
}

std::string ModelDescriptionPath(const char* model_path)
{
    std::string p = model_path ? model_path : "";
    const size_t slash = p.find_last_of("\\/");
    const size_t dot = p.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
    return p + ".txt";
}
