#pragma once
// The process-wide caches of bone-sprite projects and of their cell-map textures. Both hold
// weak references: a project lives while a bone sprite holds it, a texture while a cell map
// holds it; the caches only find them again while they are alive. Loading links the model for
// playback (name maps, cell maps of the packs, part and parent links, CELL attributes first).
#include "platform/win32/types.h"
#include "sprite/spritestudio/ss_model.h"

#include <memory>
#include <string>

struct D3DTexture;

namespace articulated::shared {

// The project path in the cache's form: a relative path is taken as an articulated resource,
// then made canonical and upper-cased (CP932 aware).
std::string CanonicalPath(const char* path);
// The part of a canonical path the caches key on: the path below the articulated folder or
// the program folder, or the whole path.
std::string CacheKey(const std::string& canonical);

// The project of a canonical path, loaded and linked once while something holds it; empty
// after a log line when it cannot be loaded. Runs under the project cache lock.
std::shared_ptr<SsProject> GetProject(const char* path);
// Erases the expired entries of both caches.
void PurgeCaches();
// Number of project cache entries, expired ones included.
std::size_t ProjectCacheSize();

// Texture loads of the cache; the default shares textures through the graphics layer's cache.
class texture_loader_t {
public:
    virtual HRESULT load(const char* path, D3DTexture** out) = 0;

protected:
    ~texture_loader_t() = default;
};
// The caller keeps it alive; null puts the graphics layer's loader back.
void set_texture_loader(texture_loader_t* loader);

} // namespace articulated::shared
