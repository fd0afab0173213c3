#include "effect/core/resource_paths.h"

#include "base/path.h"

effect_resource_paths_t::entry_t* effect_resource_paths_t::find_entry(const char* name)
{
    const std::uint64_t revision = halvex::paths::program_folder_revision();
    if (revision != revision_) {
        paths_.clear();
        revision_ = revision;
    }
    if (const auto found = paths_.find(std::string_view(name)); found != paths_.end()) return &found->second;
    const char* made = ResourcePath(resource_path_table, kind_, name);
    if (!made) return nullptr;
    return &paths_.emplace(name, entry_t{made}).first->second;
}
