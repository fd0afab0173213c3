#include "graphics/model/mesh_draw.h"

#include "base/file.h"
#include "base/log.h"
#include "graphics/camera/camera.h"
#include "graphics/field/xfile_extend.h"
#include "graphics/model/model.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "platform/d3d9/d3d9.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a mesh needs beyond the X file: its description entry and its texture.
struct mesh_look_t {
    bool has_extend = false;
    CXFileExtend::material_t extend;
    std::string folder;            // of the model file, with a trailing backslash
    D3DTexture* texture = nullptr; // from the shared texture cache
    bool texture_tried = false;
};

void release_look(void* p)
{
    auto* look = static_cast<mesh_look_t*>(p);
    if (look->texture) look->texture->Release();
    delete look;
}

mesh_look_t& look_of(D3DXMESHCONTAINER& m)
{
    if (!m.user) {
        m.user = new mesh_look_t;
        m.release_user = &release_look;
    }
    return *static_cast<mesh_look_t*>(m.user);
}

D3DCOLORVALUE colour_value(const float c[4])
{
    return {c[0], c[1], c[2], c[3]};
}
D3DCOLORVALUE colour_value(D3DCOLOR c)
{
    return {float((c >> 16) & 255) / 255, float((c >> 8) & 255) / 255, float(c & 255) / 255, float(c >> 24) / 255};
}

std::string texture_name(const D3DXMESHCONTAINER& m, const mesh_look_t& look)
{
    if (look.has_extend)
        for (const auto& t : look.extend.textures)
            if (t.stage == 0) return t.file;
    return m.mat.texture;
}

// The mesh's texture from the shared cache, looked up once; a missing one is logged once
// and the mesh draws without it.
IDirect3DTexture9* texture_of(D3DXMESHCONTAINER& m, mesh_look_t& look)
{
    if (!look.texture_tried) {
        look.texture_tried = true;
        const std::string name = texture_name(m, look);
        if (name.empty()) return nullptr;
        const bool absolute = name[0] == '\\' || name[0] == '/' || (name.size() > 2 && name[1] == ':');
        const std::string path = absolute ? name : look.folder + name;
        if (!FileExists(path.c_str())) {
            log_printf("D3DObject::Render: warning: texture not found. \"%s\"", path.c_str());
            return nullptr;
        }
        const HRESULT hr = D3D_LoadTexture(path.c_str(), &look.texture);
        if (FAILED(hr)) {
            log_printf("D3DObject::Render: warning: texture unreadable (%s). \"%s\"", hresult_text(hr), path.c_str());
            look.texture = nullptr;
        }
    }
    return look.texture ? look.texture->texture : nullptr;
}

D3DMATERIAL9 material_of(const D3DXMESHCONTAINER& m, const mesh_look_t* look)
{
    D3DMATERIAL9 mat;
    mat.Diffuse = colour_value(m.mat.diffuse);
    mat.Ambient = colour_value(m.mat.diffuse); // X files leave ambient to the diffuse colour
    mat.Specular = colour_value(m.mat.specular);
    mat.Emissive = colour_value(m.mat.emissive);
    mat.Power = m.mat.power;
    if (look && look->has_extend) {
        const auto& e = look->extend;
        if (e.set & CXFileExtend::DIFFUSE) mat.Diffuse = mat.Ambient = colour_value(e.diffuse);
        if (e.set & CXFileExtend::EMISSIVE) mat.Emissive = colour_value(e.emissive);
        if (e.set & CXFileExtend::SPECULAR) {
            mat.Specular = colour_value(e.specular);
            mat.Power = e.power;
        }
        if (e.set & CXFileExtend::ALPHA) mat.Diffuse.a = e.alpha;
    }
    return mat;
}

} // namespace

bool MeshIsTranslucent(const D3DXMESHCONTAINER* m)
{
    const auto* look = static_cast<const mesh_look_t*>(m->user);
    if (look && look->has_extend && (look->extend.set & CXFileExtend::BLEND)) return true;
    if (material_of(*m, look).Diffuse.a < 1.0f) return true;
    return std::any_of(m->colors.begin(), m->colors.end(), [](uint32_t c) { return (c >> 24) != 0xFF; });
}

void ApplyModelDescription(D3DObject* object, const CXFileExtend* desc, const char* model_path)
{
    if (!object) return;
    std::string folder = model_path ? model_path : "";
    const size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    int index = 0;
    platform::d3dx::for_each_mesh_container(object->root, [&](D3DXFRAME&, D3DXMESHCONTAINER& m) {
        mesh_look_t& look = look_of(m);
        look.folder = folder;
        const CXFileExtend::material_t* e = desc ? desc->Find(m.mat.name, index) : nullptr;
        look.has_extend = e != nullptr;
        if (e) look.extend = *e;
        ++index;
    });
}

bool MeshDrawsInPass(const D3DXMESHCONTAINER& m, const model_pass_t& pass)
{
    if (m.indices.empty()) return false;
    const bool shadow = pass.kind == MODEL_PASS_SHADOW && !pass.geometry_only;
    if (shadow || pass.kind == MODEL_PASS_REFLECT || pass.geometry_only) return true;
    return MeshIsTranslucent(&m) == (pass.kind == MODEL_PASS_TRANSLUCENT);
}

DWORD MeshVertexFormat(const D3DXMESHCONTAINER& m)
{
    // The colour slot is left out when the mesh has no colours (the material is used).
    return D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 | (m.colors.empty() ? 0 : D3DFVF_DIFFUSE);
}

UINT MeshVertexStride(DWORD fvf)
{
    return UINT(8 * sizeof(float) + ((fvf & D3DFVF_DIFFUSE) ? sizeof(DWORD) : 0));
}

void WriteMeshVertices(const D3DXMESHCONTAINER& m, const platform::d3dx::vec3* positions,
                       const platform::d3dx::vec3* normals, size_t normal_count, const D3DXMATRIX* to_world,
                       uint8_t* out)
{
    const bool colour = !m.colors.empty();
    const UINT stride = MeshVertexStride(MeshVertexFormat(m));
    platform::d3dx::matrix place;
    if (to_world) std::memcpy(place.m, to_world->m, sizeof(place.m));
    for (size_t i = 0; i < m.positions.size(); ++i) {
        uint8_t* dst = out + i * stride;
        platform::d3dx::vec3 p = positions[i], n{0, 1, 0};
        if (i < normal_count) n = normals[i];
        if (to_world) {
            p = platform::d3dx::transform_coord(p, place);
            // The device normalises normals after its own turn, so the length may stay.
            if (i < normal_count) n = platform::d3dx::transform_normal(n, place);
        }
        float uv[2] = {0, 0};
        if (m.uvs.size() >= (i + 1) * 2) {
            uv[0] = m.uvs[i * 2];
            uv[1] = m.uvs[i * 2 + 1];
        }
        const float head[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
        std::memcpy(dst, head, sizeof(head));
        dst += sizeof(head);
        if (colour) {
            const DWORD c = i < m.colors.size() ? m.colors[i] : 0xFFFFFFFF;
            std::memcpy(dst, &c, sizeof(c));
            dst += sizeof(c);
        }
        std::memcpy(dst, uv, sizeof(uv));
    }
}

bool SameMeshLook(D3DXMESHCONTAINER& a, D3DXMESHCONTAINER& b)
{
    if (MeshVertexFormat(a) != MeshVertexFormat(b)) return false;
    mesh_look_t &la = look_of(a), &lb = look_of(b);
    if (texture_of(a, la) != texture_of(b, lb)) return false;
    const D3DMATERIAL9 ma = material_of(a, &la), mb = material_of(b, &lb);
    if (std::memcmp(&ma, &mb, sizeof(ma)) != 0) return false;
    if (MeshIsTranslucent(&a) != MeshIsTranslucent(&b) || la.has_extend != lb.has_extend) return false;
    if (!la.has_extend) return true;
    const auto &x = la.extend, &y = lb.extend;
    return x.set == y.set && x.blend_src == y.blend_src && x.blend_dst == y.blend_dst && x.alpha_ref == y.alpha_ref &&
           x.cull == y.cull && x.zwrite == y.zwrite && x.lighting == y.lighting && x.uv_scroll[0] == y.uv_scroll[0] &&
           x.uv_scroll[1] == y.uv_scroll[1];
}

bool MeshHidesTwin(D3DXMESHCONTAINER& later, D3DXMESHCONTAINER& earlier)
{
    if (MeshIsTranslucent(&later) || later.positions.size() != earlier.positions.size() ||
        later.indices != earlier.indices)
        return false;
    for (size_t i = 0; i < later.positions.size(); ++i) {
        const auto &a = later.positions[i], &b = earlier.positions[i];
        if (a.x != b.x || a.y != b.y || a.z != b.z) return false;
    }
    // The later mesh must cover every pixel the earlier one drew, with the same faces.
    const mesh_look_t &x = look_of(later), &y = look_of(earlier);
    const unsigned faces = CXFileExtend::CULL | CXFileExtend::ALPHATEST | CXFileExtend::ZWRITE;
    const unsigned xs = x.has_extend ? x.extend.set & faces : 0, ys = y.has_extend ? y.extend.set & faces : 0;
    if (xs != ys || (xs & CXFileExtend::ALPHATEST)) return false;
    if ((xs & CXFileExtend::CULL) && x.extend.cull != y.extend.cull) return false;
    return !(xs & CXFileExtend::ZWRITE) || x.extend.zwrite == y.extend.zwrite;
}

IDirect3DTexture9* MeshTexture(D3DXMESHCONTAINER& m)
{
    return texture_of(m, look_of(m));
}

void BeginMeshPass(state_saver_t& states, const model_pass_t& pass)
{
    if (pass.kind != MODEL_PASS_SHADOW || pass.geometry_only) return;
    // Flat, unlit, one colour; the stencil lets each pixel darken once.
    states.render(D3DRS_LIGHTING, FALSE);
    states.render(D3DRS_ALPHABLENDENABLE, TRUE);
    states.render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    states.render(D3DRS_ZWRITEENABLE, FALSE);
    states.render(D3DRS_CULLMODE, D3DCULL_NONE);
    states.render(D3DRS_TEXTUREFACTOR, pass.shadow_colour);
    states.render(D3DRS_STENCILENABLE, TRUE);
    states.render(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    states.render(D3DRS_STENCILREF, 0);
    states.render(D3DRS_STENCILMASK, 0xFFFFFFFF);
    states.render(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    states.render(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    states.stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    states.stage(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    states.stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    states.stage(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
}

void SetMeshStates(IDirect3DDevice9* device, state_saver_t& mesh_states, D3DXMESHCONTAINER& m, const model_pass_t& pass)
{
    const bool shadow = pass.kind == MODEL_PASS_SHADOW && !pass.geometry_only;
    if (shadow || pass.geometry_only) {
        device->SetTexture(0, nullptr);
        return;
    }
    const bool mirrored = pass.kind == MODEL_PASS_REFLECT;
    mesh_look_t& look = look_of(m);
    const D3DMATERIAL9 mat = material_of(m, &look);
    device->SetMaterial(&mat);
    IDirect3DTexture9* texture = texture_of(m, look);
    device->SetTexture(0, texture);
    const DWORD op = texture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
    mesh_states.stage(0, D3DTSS_COLOROP, op);
    mesh_states.stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    mesh_states.stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    mesh_states.stage(0, D3DTSS_ALPHAOP, op);
    mesh_states.stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    mesh_states.stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // A mirror turns clockwise faces anticlockwise.
    if (mirrored) mesh_states.render(D3DRS_CULLMODE, D3DCULL_CW);
    const bool blended = pass.kind == MODEL_PASS_TRANSLUCENT || (mirrored && MeshIsTranslucent(&m));
    mesh_states.render(D3DRS_ALPHABLENDENABLE, blended);
    if (blended) {
        const bool own = look.has_extend && (look.extend.set & CXFileExtend::BLEND);
        mesh_states.render(D3DRS_SRCBLEND, own ? look.extend.blend_src : D3DBLEND_SRCALPHA);
        mesh_states.render(D3DRS_DESTBLEND, own ? look.extend.blend_dst : D3DBLEND_INVSRCALPHA);
        mesh_states.render(D3DRS_ZWRITEENABLE, FALSE);
    }
    if (!look.has_extend) return;
    const auto& e = look.extend;
    if (e.set & CXFileExtend::CULL)
        mesh_states.render(D3DRS_CULLMODE, mirrored && e.cull != D3DCULL_NONE ? (e.cull ^ 1u) : e.cull);
    if (e.set & CXFileExtend::ZWRITE) mesh_states.render(D3DRS_ZWRITEENABLE, e.zwrite);
    if (e.set & CXFileExtend::LIGHTING) mesh_states.render(D3DRS_LIGHTING, e.lighting);
    if (e.set & CXFileExtend::ALPHATEST) {
        mesh_states.render(D3DRS_ALPHATESTENABLE, TRUE);
        mesh_states.render(D3DRS_ALPHAREF, DWORD(e.alpha_ref));
        mesh_states.render(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    }
    if (e.set & CXFileExtend::UVSCROLL) {
        const double t = CModel::GlobalClock();
        D3DXMATRIX scroll(1, 0, 0, 0, 0, 1, 0, 0, float(e.uv_scroll[0] * t), float(e.uv_scroll[1] * t), 1, 0, 0, 0, 0,
                          1);
        device->SetTransform(D3DTS_TEXTURE0, &scroll);
        mesh_states.stage(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    }
}

D3DXMATRIX MeshPassWorld(const D3DXMATRIX& world, const model_pass_t& pass)
{
    if (pass.kind == MODEL_PASS_SHADOW && !pass.geometry_only) return world * pass.shadow;
    if (pass.kind == MODEL_PASS_REFLECT) return world * pass.mirror;
    return world;
}

HRESULT DrawObjectMeshes(IDirect3DDevice9* device, D3DObject* object, const model_pass_t& pass)
{
    if (!device || !object) return E_INVALIDARG;
    D3D_RunObjectWorkers();
    state_saver_t states(device);
    BeginMeshPass(states, pass);
    const bool shadow = pass.kind == MODEL_PASS_SHADOW && !pass.geometry_only;
    // Scratch kept between draws: a frame of animated models makes no allocation once warm.
    static std::vector<platform::d3dx::vec3> positions, normals;
    static std::vector<uint8_t> vertices;
    HRESULT result = S_OK;
    platform::d3dx::for_each_mesh_container(object->root, [&](D3DXFRAME& f, D3DXMESHCONTAINER& m) {
        if (FAILED(result) || !MeshDrawsInPass(m, pass)) return;
        if (m.positions.size() > 0xFFFF) {
            log_printf("%s: %s (more than 65535 vertices in \"%s\")", "D3DObject::Render", hresult_text(E_FAIL),
                       m.name.c_str());
            result = E_FAIL;
            return;
        }
        const bool skinned = !m.bones.empty();
        const platform::d3dx::vec3* p = m.positions.data();
        const platform::d3dx::vec3* n = m.normals.data();
        size_t normal_count = m.normals.size();
        if (skinned) {
            platform::d3dx::skin_mesh(m, positions, &normals);
            p = positions.data();
            n = normals.data();
            // Without a normal per vertex the skinning leaves the scratch as it was.
            normal_count = m.normals.size() == m.positions.size() ? normals.size() : 0;
        }
        const DWORD fvf = MeshVertexFormat(m);
        const UINT stride = MeshVertexStride(fvf);
        vertices.resize(m.positions.size() * stride);
        WriteMeshVertices(m, p, n, normal_count, nullptr, vertices.data());
        // Skinned positions already include every frame matrix.
        const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        const D3DXMATRIX world = MeshPassWorld(skinned ? identity : FrameMatrix(&f), pass);
        device->SetTransform(D3DTS_WORLD, &world);
        state_saver_t mesh_states(device);
        SetMeshStates(device, mesh_states, m, pass);
        device->SetFVF(fvf);
        const HRESULT hr =
            device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(m.positions.size()), UINT(m.indices.size() / 3),
                                           m.indices.data(), D3DFMT_INDEX32, vertices.data(), stride);
        if (!shadow) device->SetTexture(0, nullptr);
        if (FAILED(hr)) {
            log_printf("%s: %s", "D3DObject::Render", hresult_text(hr));
            result = hr;
        }
    });
    return result;
}

HRESULT D3DObject::Render()
{
    if (!scene_device) {
        log_printf("%s: %s", "D3DObject::Render", hresult_text(E_FAIL));
        return E_FAIL;
    }
    model_pass_t scene;
    HRESULT hr = DrawObjectMeshes(scene_device, this, scene);
    if (SUCCEEDED(hr)) {
        scene.kind = MODEL_PASS_TRANSLUCENT;
        hr = DrawObjectMeshes(scene_device, this, scene);
    }
    return hr;
}
