#include "base/file.h"
#include "base/log.h"
#include "graphics/collision/collision.h"
#include "platform/win32/memory.h"

#include <memory>

HRESULT Collision_Load(CCollision** out, const char* path)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!path || !*path) {
        log_printf("Collision_Load: %s", "no file name.");
        return E_INVALIDARG;
    }
    DWORD size = 0;
    void* bytes = LoadFileA(path, &size);
    if (!bytes) {
        log_printf("Collision: %s: %s", path, "file not found");
        return E_FAIL;
    }
    std::unique_ptr<void, decltype(&LocalFree)> hold(bytes, &LocalFree);
    return Collision_LoadFromMemory(out, bytes, size, path);
}
