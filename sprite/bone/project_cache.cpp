#include "sprite/bone/project_cache.h"

#include "app/settings.h"
#include "base/log.h"
#include "base/path.h"
#include "base/seams.h"
#include "base/string.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"
#include "platform/win32/path.h"
#include "sprite/spritestudio/ss_xml.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace articulated::shared {
namespace {

const char* const function_name = "articulated::shared::GetProject";

std::recursive_mutex& cache_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

struct caches_t {
    std::unordered_map<std::string, std::weak_ptr<SsProject>> projects;
    std::unordered_map<std::string, std::weak_ptr<D3DTexture>> textures;
    std::size_t count_at_purge = 0;
};

caches_t& caches()
{
    static caches_t c;
    return c;
}

class shared_texture_loader_t final : public texture_loader_t {
public:
    HRESULT load(const char* path, D3DTexture** out) override { return D3D_LoadTexture(path, out, 0, 0, 1); }
};
shared_texture_loader_t shared_texture_loader;
halvex::seams::slot_t<texture_loader_t> loader_slot(shared_texture_loader);

std::string upper(const std::string& text)
{
    return halvex::basic_string_t<char>(text).upper().str();
}

std::string canonical_form(const std::string& path)
{
    std::vector<char> buffer(32768);
    if (!PathCanonicalizeA(buffer.data(), buffer.size(), path.c_str())) return upper(path);
    return upper(buffer.data());
}

// The folder of a resource kind, canonical, with its trailing separator; empty when unknown.
std::string kind_root(int kind)
{
    char buffer[MAX_PATH];
    if (!BuildPath(buffer, resource_path_table, kind, "_")) return {};
    PathRemoveFileSpecA(buffer);
    // Canonical forms drop the trailing separator: add it after.
    std::string root = canonical_form(buffer);
    if (!root.empty() && root.back() != '\\' && root.back() != '/') root += '\\';
    return root;
}

std::string combine(const std::string& folder, const std::string& file)
{
    char buffer[MAX_PATH];
    return PathCombineA(buffer, folder.c_str(), file.c_str()) ? std::string(buffer) : std::string();
}

std::string folder_of(const std::string& path)
{
    const char* name = PathFindFileNameA(path.c_str());
    return name == path.c_str() ? path : path.substr(0, static_cast<std::size_t>(name - path.c_str()));
}

std::shared_ptr<D3DTexture> load_texture(const std::string& path, bool quiet)
{
    const bool logging = log_enabled;
    if (quiet) log_enabled = false;
    D3DTexture* texture = nullptr;
    const HRESULT hr = loader_slot->load(path.c_str(), &texture);
    log_enabled = logging;
    if (FAILED(hr) || !texture) return {};
    return std::shared_ptr<D3DTexture>(texture, smart_ptr::releaser_t());
}

void link_texture(SsCellMap& map, const std::string& texture_folder)
{
    const std::string full = combine(texture_folder, map.imagePath);
    const std::string key = CacheKey(canonical_form(full));
    auto& entry = caches().textures[key];
    map.texture = entry.lock();
    if (!map.texture) {
        const int saved_levels = texture_mip_levels;
        texture_mip_levels = halvex::app::shell_settings().MipMap ? 3 : 1;
        // A picture named with a folder is first looked for beside the others, silently.
        const char* file = PathFindFileNameA(map.imagePath.c_str());
        if (file != map.imagePath.c_str()) map.texture = load_texture(combine(texture_folder, file), true);
        if (!map.texture) map.texture = load_texture(full, false);
        texture_mip_levels = saved_levels;
        if (map.texture) entry = map.texture;
    }
    map.uvScale[0] = map.uvScale[1] = 0.0f;
    const D3DTexture* t = map.texture.get();
    if (t && t->image_width && t->image_height && t->surface_width && t->surface_height) {
        map.uvScale[0] = static_cast<float>(t->usable_width) / static_cast<float>(t->image_width) /
                         static_cast<float>(t->surface_width);
        map.uvScale[1] = static_cast<float>(t->usable_height) / static_cast<float>(t->image_height) /
                         static_cast<float>(t->surface_height);
    }
}

// The part anime of the nearest animated ancestor. The climb is bounded by the number of
// parts so that parent links forming a loop end; `looped` is set when they do.
SsPartAnime* find_parent_anime(const SsAnimePack& pack, const SsAnimation& anime, const SsPart& part, bool& looped)
{
    int index = part.parentIndex;
    const std::size_t limit = pack.model.partList.size() + 1;
    for (std::size_t step = 0; index != -1; ++step) {
        if (step > limit) {
            looped = true;
            return nullptr;
        }
        for (const auto& candidate : anime.partAnimes)
            if (candidate->part && candidate->part->arrayIndex == index) return candidate.get();
        const SsPart* next = nullptr;
        for (const auto& p : pack.model.partList)
            if (p->arrayIndex == index) {
                next = p.get();
                break;
            }
        if (!next) return nullptr;
        index = next->parentIndex;
    }
    return nullptr;
}

// Part animes whose parent links lead back to themselves lose their parent.
bool break_parent_loops(const SsAnimation& anime)
{
    const std::size_t count = anime.partAnimes.size();
    std::vector<SsPartAnime*> on_loop;
    for (const auto& p : anime.partAnimes) {
        const SsPartAnime* at = p->parentAnime;
        for (std::size_t step = 0; at && at != p.get() && step < count; ++step)
            at = at->parentAnime;
        if (at == p.get()) on_loop.push_back(p.get());
    }
    for (SsPartAnime* p : on_loop)
        p->parentAnime = nullptr;
    return !on_loop.empty();
}

void link_pack(SsProject& project, SsAnimePack& pack, const std::unordered_map<std::string, SsCellMap*>& maps,
               bool& looped)
{
    project.packsByName.emplace(upper(pack.name), &pack);
    std::unordered_map<std::string, SsPart*> parts;
    for (const auto& p : pack.model.partList)
        parts.emplace(p->name, p.get());
    for (const auto& anime : pack.animeList) {
        pack.animesByName.emplace(upper(anime->name), anime.get());
        for (const auto& part_anime : anime->partAnimes) {
            auto& attributes = part_anime->attributes;
            std::stable_partition(attributes.begin(), attributes.end(),
                                  [](const std::unique_ptr<SsAttribute>& a) { return a->tag == ss::attr_cell; });
            const auto found = parts.find(part_anime->partName);
            part_anime->part = found == parts.end() ? nullptr : found->second;
        }
        for (const auto& part_anime : anime->partAnimes)
            if (part_anime->part && part_anime->part->parentIndex != -1)
                part_anime->parentAnime = find_parent_anime(pack, *anime, *part_anime->part, looped);
        if (break_parent_loops(*anime)) looped = true;
    }
    pack.cellMaps.clear();
    for (const std::string& name : pack.cellmapNames) {
        char buffer[256] = {};
        name.copy(buffer, sizeof buffer - 1);
        PathRemoveExtensionA(buffer);
        const auto found = maps.find(upper(buffer));
        pack.cellMaps.push_back(found == maps.end() ? nullptr : found->second);
    }
}

} // namespace

std::string CanonicalPath(const char* path)
{
    std::string resolved = path ? path : "";
    if (PathIsRelativeA(resolved.c_str())) {
        const char* full = ResourcePath(resource_path_table, 15, resolved.c_str());
        if (full) resolved = full;
    }
    return canonical_form(resolved);
}

std::string CacheKey(const std::string& canonical)
{
    // Asked every time: the program folder is a setting (and a test's own), not a constant.
    const std::string articulated_root = kind_root(15);
    const std::string program_root = kind_root(0);
    for (const std::string* root : {&articulated_root, &program_root})
        if (!root->empty() && canonical.compare(0, root->size(), *root) == 0) return canonical.substr(root->size());
    return canonical;
}

std::shared_ptr<SsProject> GetProject(const char* path)
{
    std::lock_guard<std::recursive_mutex> hold(cache_lock());
    const std::string canonical = path ? path : "";
    auto& entry = caches().projects[CacheKey(canonical)];
    if (auto alive = entry.lock()) return alive;

    std::shared_ptr<SsProject> project(LoadSsProject(canonical.c_str()));
    if (!project) {
        log_printf("%s: error: %s \"%s\"", function_name, "Articulated project load error.", canonical.c_str());
        return {};
    }

    const std::string texture_folder = upper(combine(folder_of(canonical), project->imageBaseDirectory));
    std::unordered_map<std::string, SsCellMap*> maps;
    for (const auto& map : project->cellmapList) {
        maps.emplace(upper(map->name), map.get());
        for (const auto& cell : map->cells)
            map->cellsByName.emplace(cell->name, cell.get());
        link_texture(*map, texture_folder);
    }
    bool looped = false;
    for (const auto& pack : project->animeList)
        link_pack(*project, *pack, maps, looped);
    if (looped)
        log_printf("%s: error: %s \"%s\"", function_name, "Articulated part parents form a loop.", canonical.c_str());

    entry = project;
    caches_t& c = caches();
    const std::size_t count = c.projects.size();
    if ((count > c.count_at_purge ? count - c.count_at_purge : c.count_at_purge - count) >= 16) PurgeCaches();
    return project;
}

void PurgeCaches()
{
    std::lock_guard<std::recursive_mutex> hold(cache_lock());
    caches_t& c = caches();
    std::erase_if(c.projects, [](const auto& e) { return e.second.expired(); });
    std::erase_if(c.textures, [](const auto& e) { return e.second.expired(); });
    c.count_at_purge = c.projects.size();
}

std::size_t ProjectCacheSize()
{
    std::lock_guard<std::recursive_mutex> hold(cache_lock());
    return caches().projects.size();
}

void set_texture_loader(texture_loader_t* loader)
{
    std::lock_guard<std::recursive_mutex> hold(cache_lock());
    loader_slot.install("set_texture_loader", loader);
}

} // namespace articulated::shared
