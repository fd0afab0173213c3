#include "platform/d3d9/device_impl.h"

#include <cstring>

using platform::d3d9::gl_state_t;
using platform::d3d9::uniform_cache_t;

d3d9_program_t::d3d9_program_t(IDirect3DDevice9* device, unsigned gl_name)
    : device_(device), gl_name_(gl_name), cache_(std::make_unique<uniform_cache_t>())
{
    auto& at = device_locations_;
    at.world = location("u_world");
    at.view = location("u_view");
    at.projection = location("u_projection");
    at.world_view_proj = location("u_world_view_proj");
    at.viewport = location("u_viewport");
    at.pixel = location("hv_pixel");
    at.pretransformed = location("u_pretransformed");
    at.stage[0] = location("u_stage0");
    at.stage[1] = location("u_stage1");
    at.stage[2] = location("u_stage2");
    at.tex_index = location("u_tex_index");
}

d3d9_program_t::~d3d9_program_t()
{
    for (auto& [name, v] : values_)
        if (v.texture) v.texture->Release();
    if (!device_) return;
    device_->impl().programs.erase(this);
    if (gl_name_) {
        device_->make_current();
        device_->impl().gl.forget_program(gl_name_);
        glDeleteProgram(gl_name_);
    }
}

int d3d9_program_t::location(const char* name) const
{
    if (!gl_name_ || !name) return -1;
    auto found = locations_.find(std::string_view(name));
    if (found != locations_.end()) return found->second;
    const int at = glGetUniformLocation(gl_name_, name);
    locations_.emplace(name, at);
    return at;
}

bool d3d9_program_t::HasUniform(const char* name) const
{
    if (device_) device_->make_current();
    return location(name) >= 0;
}

// The value kept for `name`, emptied; its location stays known.
d3d9_program_t::value_t& d3d9_program_t::reset_value(const char* name)
{
    auto found = values_.find(std::string_view(name));
    if (found == values_.end()) found = values_.emplace(name, value_t{}).first;
    value_t& v = found->second;
    if (v.texture) v.texture->Release();
    const int at = v.location;
    v = value_t{};
    v.location = at;
    return v;
}

HRESULT d3d9_program_t::SetFloats(const char* name, const float* values, UINT count)
{
    if (!name || !values || (!(count >= 1 && count <= 4) && count != 16)) return D3DERR_INVALIDCALL;
    value_t& v = reset_value(name);
    v.count = int(count);
    std::memcpy(v.f, values, count * sizeof(float));
    return S_OK;
}

HRESULT d3d9_program_t::SetMatrix(const char* name, const D3DMATRIX* matrix)
{
    if (!matrix) return D3DERR_INVALIDCALL;
    return SetFloats(name, &matrix->m[0][0], 16);
}

HRESULT d3d9_program_t::SetTexture(const char* name, IDirect3DTexture9* texture)
{
    if (!name) return D3DERR_INVALIDCALL;
    if (texture) texture->AddRef();
    value_t& v = reset_value(name);
    v.texture = texture;
    return S_OK;
}

bool d3d9_program_t::apply(gl_state_t& gl, unsigned sampler)
{
    if (!gl_name_) return false;
    int unit = 3;
    for (auto& [name, v] : values_) {
        if (v.location == -2) v.location = location(name.c_str());
        if (v.location < 0) continue;
        switch (v.count) {
        case 0: {
            if (unit >= gl_state_t::units) break;
            const bool has = v.texture && v.texture->valid();
            gl.bind_texture(unit, has ? v.texture->gl_name() : 0);
            gl.bind_sampler(unit, sampler);
            cache_->send_1i(v.location, unit++);
            break;
        }
        case 16: cache_->send_matrices(v.location, 1, v.f); break;
        default: cache_->send_fv(v.location, v.count, 1, v.f); break;
        }
    }
    return true;
}
