// The process-wide cache of sprite data, keyed by resolved path (compared by the name rule).
#include "base/file.h"
#include "base/name.h"
#include "platform/win32/memory.h"
#include "sprite/sprite/sprite_data.h"
#include "sprite/sprite/sprite_services.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>

namespace {

std::list<std::unique_ptr<SpriteData>>& cache()
{
    static std::list<std::unique_ptr<SpriteData>> entries; // in order of creation
    return entries;
}

} // namespace

SpriteData* SpriteData::Acquire(const char* name, int mip_levels)
{
    auto& svc = halvex::sprite::services();
    const std::string path = svc.sprite_path(name);
    if (path.empty()) return nullptr;
    for (auto& entry : cache()) {
        if (halvex::names::equal(entry->path, path)) {
            ++entry->reference_count;
            return entry.get();
        }
    }
    cache().push_back(std::make_unique<SpriteData>());
    SpriteData* data = cache().back().get();
    data->path = path;
    const bool mipmap = svc.mipmap_enabled();
    if (!Read(path.c_str(), data, mipmap ? mip_levels : 1)) {
        data->ReleaseResources();
        Destroy(data);
        return nullptr;
    }
    return data;
}

bool SpriteData::Read(const char* path, SpriteData* data, int mip_levels)
{
    const halvex::file_buffer_t image = halvex::load_file(path);
    if (!image) return false; // the loader logged it
    return Parse(image.data(), image.size(), path, data, mip_levels);
}

int SpriteData::Release(SpriteData* data)
{
    if (!data) return 0;
    if (--data->reference_count > 0) return data->reference_count;
    data->ReleaseResources();
    Destroy(data);
    return 0;
}

void SpriteData::Destroy(SpriteData* data)
{
    auto& entries = cache();
    const auto found =
        std::find_if(entries.begin(), entries.end(), [data](const auto& entry) { return entry.get() == data; });
    if (found != entries.end())
        entries.erase(found);
    else
        delete data;
}

std::size_t SpriteData::CacheSize()
{
    return cache().size();
}
