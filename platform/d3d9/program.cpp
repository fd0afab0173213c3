#include "platform/d3d9/device_impl.h"

#include <cstring>

d3d9_program_t::d3d9_program_t(IDirect3DDevice9* device, unsigned gl_name) : device_(device), gl_name_(gl_name) {}

d3d9_program_t::~d3d9_program_t()
{
    for (auto& [name, v] : values_)
        if (v.texture) v.texture->Release();
    if (!device_) return;
    device_->impl().programs.erase(this);
    if (gl_name_) {
        device_->make_current();
        glDeleteProgram(gl_name_);
    }
}

int d3d9_program_t::location(const char* name) const
{
    if (!gl_name_ || !name) return -1;
    auto found = locations_.find(name);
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

HRESULT d3d9_program_t::SetFloats(const char* name, const float* values, UINT count)
{
    if (!name || !values || (!(count >= 1 && count <= 4) && count != 16)) return D3DERR_INVALIDCALL;
    value_t& v = values_[name];
    if (v.texture) v.texture->Release();
    v = value_t{};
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
    value_t& v = values_[name];
    if (v.texture) v.texture->Release();
    v = value_t{};
    v.texture = texture;
    return S_OK;
}

bool d3d9_program_t::apply()
{
    if (!gl_name_) return false;
    GLint unit = 3;
    for (const auto& [name, v] : values_) {
        const GLint at = location(name.c_str());
        if (at < 0) continue;
        switch (v.count) {
        case 0: {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindSampler(GLuint(unit), 0);
            const bool has = v.texture && v.texture->valid();
            glBindTexture(GL_TEXTURE_2D, has ? v.texture->gl_name() : 0);
            if (has) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            }
            glUniform1i(at, unit++);
            break;
        }
        case 1: glUniform1fv(at, 1, v.f); break;
        case 2: glUniform2fv(at, 1, v.f); break;
        case 3: glUniform3fv(at, 1, v.f); break;
        case 4: glUniform4fv(at, 1, v.f); break;
        default: glUniformMatrix4fv(at, 1, GL_FALSE, v.f); break;
        }
    }
    return true;
}
