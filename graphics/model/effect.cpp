#include "graphics/model/effect.h"

#include "base/file.h"
#include "base/log.h"
#include "graphics/camera/camera.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/memory.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

D3DEffect* current_effect = nullptr;
bool shader_enable = true;

namespace {

std::recursive_mutex& resource_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::vector<D3DEffect*>& effect_list()
{
    static std::vector<D3DEffect*> effects;
    return effects;
}

bool same_name(const std::string& a, const char* b)
{
    const size_t n = std::char_traits<char>::length(b);
    auto& lower = HALVEX_UNGUARDED(tolower, "until names share one comparison in base");
    return a.size() == n && std::equal(a.begin(), a.end(), b, [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

} // namespace

void D3DEffect::Release()
{
    std::lock_guard<std::recursive_mutex> hold(resource_lock());
    if (--ref > 0) return;
    if (current_effect == this) current_effect = nullptr;
    std::erase(effect_list(), this);
    delete this;
}

D3DEffect::~D3DEffect()
{
    if (pass_program_) EndPass();
    release_programs();
    for (auto& [param, value] : params_)
        if (value.texture) value.texture->Release();
}

void D3DEffect::release_programs()
{
    for (d3d9_program_t* p : programs_)
        if (p) p->Release();
    programs_.clear();
    device_ = nullptr;
}

bool D3DEffect::build(IDirect3DDevice9* device)
{
    const bool built = device == device_ && programs_.size() == techniques.size() &&
                       std::all_of(programs_.begin(), programs_.end(), [](d3d9_program_t* p) { return p->gl_name(); });
    if (built) return true;
    release_programs();
    for (const technique_t& t : techniques) {
        d3d9_program_t* program = nullptr;
        std::string error;
        if (FAILED(device->CreateProgram(t.vertex.c_str(), t.fragment.c_str(), &program, &error))) {
            log_printf("%s: error: file(%s): technique(%s): %s", "D3DEffect", name.c_str(), t.name.c_str(),
                       error.c_str());
            release_programs();
            return false;
        }
        programs_.push_back(program);
    }
    device_ = device;
    return true;
}

HRESULT D3DEffect::SetTechnique(int index)
{
    if (index < 0 || size_t(index) >= techniques.size()) return D3DERR_INVALIDCALL;
    technique = index;
    return S_OK;
}

HRESULT D3DEffect::SetTechnique(const char* technique_name)
{
    return SetTechnique(technique_name ? FindTechnique(technique_name) : -1);
}

HRESULT D3DEffect::Begin(UINT* passes, DWORD)
{
    std::lock_guard<std::recursive_mutex> hold(resource_lock());
    if (passes) *passes = 0;
    if (!ps20_available()) {
        log_printf("%s: %s \"%s\"", "D3DEffect::Begin", hresult_text(D3DERR_NOTAVAILABLE), name.c_str());
        return D3DERR_NOTAVAILABLE;
    }
    if (!build(scene_device)) return E_FAIL;
    current_effect = this;
    if (passes) *passes = 1;
    return S_OK;
}

HRESULT D3DEffect::BeginPass(UINT pass)
{
    if (current_effect != this || !device_ || pass != 0 || size_t(technique) >= programs_.size())
        return D3DERR_INVALIDCALL;
    d3d9_program_t* program = programs_[size_t(technique)];
    for (const auto& [param, value] : params_)
        send(program, param, value);
    const HRESULT hr = device_->SetProgram(program);
    pass_program_ = SUCCEEDED(hr) ? program : nullptr;
    return hr;
}

HRESULT D3DEffect::EndPass()
{
    if (!pass_program_) return D3DERR_INVALIDCALL;
    const d3d9_program_t* program = pass_program_;
    pass_program_ = nullptr;
    // A program without its GL name outlived its device: there is no device to tell.
    return program->gl_name() ? device_->SetProgram(nullptr) : S_OK;
}

void D3DEffect::End()
{
    std::lock_guard<std::recursive_mutex> hold(resource_lock());
    if (pass_program_) EndPass();
    if (current_effect == this) current_effect = nullptr;
}

void D3DEffect::send(d3d9_program_t* program, const std::string& param, const param_t& value) const
{
    if (value.floats.empty())
        program->SetTexture(param.c_str(), value.texture);
    else
        program->SetFloats(param.c_str(), value.floats.data(), UINT(value.floats.size()));
}

HRESULT D3DEffect::set_floats(const char* param, const float* values, UINT count)
{
    if (!param || !values) return D3DERR_INVALIDCALL;
    param_t& p = params_[param];
    if (p.texture) p.texture->Release();
    p.texture = nullptr;
    p.floats.assign(values, values + count);
    if (pass_program_) send(pass_program_, param, p);
    return S_OK;
}

HRESULT D3DEffect::SetMatrix(const char* param, const D3DXMATRIX* matrix)
{
    return matrix ? set_floats(param, &matrix->m[0][0], 16) : D3DERR_INVALIDCALL;
}

HRESULT D3DEffect::SetVector(const char* param, const D3DXVECTOR4* vector)
{
    return vector ? set_floats(param, &vector->x, 4) : D3DERR_INVALIDCALL;
}

HRESULT D3DEffect::SetFloat(const char* param, float value)
{
    return set_floats(param, &value, 1);
}

HRESULT D3DEffect::SetTexture(const char* param, IDirect3DTexture9* texture)
{
    if (!param) return D3DERR_INVALIDCALL;
    if (texture) texture->AddRef();
    param_t& p = params_[param];
    if (p.texture) p.texture->Release();
    p.texture = texture;
    p.floats.clear();
    if (pass_program_) send(pass_program_, param, p);
    return S_OK;
}

HRESULT D3DEffect::CommitChanges()
{
    return pass_program_ ? S_OK : D3DERR_INVALIDCALL;
}

int D3DEffect::FindTechnique(const std::string& technique_name) const
{
    for (size_t i = 0; i < techniques.size(); ++i)
        if (techniques[i].name == technique_name) return int(i);
    return -1;
}

bool D3DEffect::Parse(const char* text, size_t size, const char* path)
{
    std::vector<technique_t> out;
    std::string* stage = nullptr;
    int line = 0;
    auto fail = [&](const std::string& why) {
        log_printf("%s: error: file(%s): line(%d): %s", "D3DEffect", path ? path : "", line, why.c_str());
        return false;
    };
    size_t pos = 0;
    while (text && pos < size) {
        ++line;
        size_t end = pos;
        while (end < size && text[end] != '\n')
            ++end;
        std::string l(text + pos, end - pos);
        pos = end < size ? end + 1 : end;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.rfind("@technique", 0) == 0) {
            std::string n = l.substr(10);
            n.erase(0, n.find_first_not_of(" \t"));
            n.erase(n.find_last_not_of(" \t") + 1);
            if (n.empty()) return fail("a technique needs a name");
            out.push_back({n, {}, {}});
            stage = nullptr;
        } else if (l == "@vertex" || l == "@fragment") {
            if (out.empty()) return fail("\"" + l + "\" before the first \"@technique\"");
            stage = l == "@vertex" ? &out.back().vertex : &out.back().fragment;
        } else if (!l.empty() && l[0] == '@') {
            return fail("unknown section \"" + l + "\"");
        } else if (stage) {
            *stage += l;
            *stage += '\n';
        }
    }
    if (out.empty()) return fail("no technique");
    for (const technique_t& t : out)
        if (t.vertex.empty() || t.fragment.empty()) return fail("technique \"" + t.name + "\" lacks a stage");
    techniques = std::move(out);
    technique = 0;
    return true;
}

D3DEffect* D3D_FindEffect(const char* path)
{
    if (!path) return nullptr;
    std::lock_guard<std::recursive_mutex> hold(resource_lock());
    for (D3DEffect* e : effect_list())
        if (same_name(e->name, path)) return e;
    return nullptr;
}

HRESULT D3D_CreateEffect(const char* path, D3DEffect** out)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!path) return E_INVALIDARG;
    std::lock_guard<std::recursive_mutex> hold(resource_lock());
    if (D3DEffect* shared = D3D_FindEffect(path)) {
        shared->AddRef();
        *out = shared;
        return S_OK;
    }
    DWORD size = 0;
    void* bytes = LoadFileA(path, &size);
    if (!bytes) {
        log_printf("%s: %s \"%s\"", "D3D_CreateEffect", "file not found", path);
        return E_FAIL;
    }
    std::unique_ptr<void, decltype(&LocalFree)> hold_bytes(bytes, &LocalFree);
    auto effect = std::make_unique<D3DEffect>();
    effect->name = path;
    if (!effect->Parse(static_cast<const char*>(bytes), size, path)) return E_FAIL;
    effect_list().push_back(effect.get());
    *out = effect.release();
    return S_OK;
}

bool ps20_available()
{
    return shader_enable && scene_device && scene_device->programs_available();
}
