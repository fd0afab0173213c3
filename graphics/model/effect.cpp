#include "graphics/model/effect.h"

#include "base/file.h"
#include "base/log.h"
#include "platform/d3d9/d3d9types.h"
#include "platform/win32/memory.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

D3DEffect* current_effect = nullptr;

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
    return a.size() == n && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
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

HRESULT D3DEffect::Begin()
{
    std::lock_guard<std::recursive_mutex> hold(resource_lock());
    if (!ps20_available()) {
        log_printf("%s: %s \"%s\"", "D3DEffect::Begin", hresult_text(D3DERR_NOTAVAILABLE), name.c_str());
        return D3DERR_NOTAVAILABLE;
    }
    current_effect = this;
    return S_OK;
}

void D3DEffect::End()
{
    std::lock_guard<std::recursive_mutex> hold(resource_lock());
    if (current_effect == this) current_effect = nullptr;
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
    return false;
}
