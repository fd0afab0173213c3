// `_patch`: pastes a difference picture into the texture of a layer. A marker file in the
// user data folder stays behind only when a paste did not complete.
#include "app/settings.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "graphics/texture/texture.h"
#include "platform/d3d9/d3dx9tex.h"
#include "script/stage/layers.h"

#include <algorithm>

namespace halvex::script {

namespace {

constexpr const wchar_t* marker_name = L"LimitDifferenceCGCheck.dat";

// Removes the marker however the paste ends.
struct marker_t {
    std::wstring path;
    ~marker_t()
    {
        if (!path.empty()) DeleteFileW(path.c_str());
    }
};

} // namespace

RECT ClipPatchRect(const RECT& rect, UINT width, UINT height)
{
    RECT r = rect;
    r.left = std::clamp<LONG>(r.left, 0, LONG(width));
    r.top = std::clamp<LONG>(r.top, 0, LONG(height));
    r.right = std::clamp<LONG>(r.right, r.left, LONG(width));
    r.bottom = std::clamp<LONG>(r.bottom, r.top, LONG(height));
    return r;
}

void ScriptCmdPatch(const char* picture, int x, int y)
{
    const std::string path = std::string("visual\\") + (picture ? picture : "");
    if (app::shell_settings().LimitDifferenceCG && (x >= 512 || y >= 512)) return;
    CLayer* plane = FindLayerPlane(path.c_str());
    if (!plane || !plane->texture) return;
    marker_t marker;
    if (const wchar_t* where = ResourcePathW(user_path_table, 0, marker_name)) {
        marker.path = where;
        const DWORD one = 1;
        if (!SaveBuffer(where, &one, sizeof one)) marker.path.clear();
    }
    const char* file = ResourcePath(resource_path_table, 18, path.c_str());
    const file_buffer_t bytes = file ? load_file(file) : file_buffer_t();
    if (!bytes) {
        log_printf("ScriptCmdPatch: error: picture \"%s\" not read.", path.c_str());
        return;
    }
    D3DXIMAGE_INFO info;
    if (FAILED(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info))) {
        log_printf("ScriptCmdPatch: error: picture \"%s\" has a damaged header.", path.c_str());
        return;
    }
    D3DTexture* t = plane->texture;
    // A rectangle from the header that leaves the texture is cut to it, so nothing is written past it.
    const RECT wanted{x, y, LONG(x + LONG(info.Width)), LONG(y + LONG(info.Height))};
    const RECT r = ClipPatchRect(wanted, t->surface_width, t->surface_height);
    if (r.left != wanted.left || r.top != wanted.top || r.right != wanted.right || r.bottom != wanted.bottom)
        log_printf("ScriptCmdPatch: warning: \"%s\" (%u x %u at %d, %d) is cut to the texture of %u x %u.",
                   path.c_str(), info.Width, info.Height, x, y, t->surface_width, t->surface_height);
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The loader places the picture's corner at the rectangle's and writes only inside the texture.
    const HRESULT hr = t->Load(bytes.data(), bytes.size(), &wanted);
    if (FAILED(hr)) log_printf("ScriptCmdPatch: error: %s", hresult_text(hr));
}

} // namespace halvex::script
