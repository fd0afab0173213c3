#pragma once
// The path each short resource name of one kind makes, kept so that a resource asked for again
// is found by its name without building its path (and looking for its files) again. Effects
// run on the main thread only. The paths lie below the program folder: a new one empties the
// table.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct D3DTexture;

class effect_resource_paths_t {
public:
    struct entry_t {
        std::string path;
        // For pictures: the texture the path found last, no reference held, and the texture
        // index's revision then; it is the path's texture while the revision stays the same.
        D3DTexture* texture = nullptr;
        std::uint64_t textureRevision = 0;
    };

    explicit effect_resource_paths_t(int kind) : kind_(kind) {}
    // Null when the name makes no path.
    const std::string* find(const char* name)
    {
        const entry_t* e = find_entry(name);
        return e ? &e->path : nullptr;
    }
    entry_t* find_entry(const char* name);

private:
    struct hash_t {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    int kind_;
    std::unordered_map<std::string, entry_t, hash_t, std::equal_to<>> paths_;
    std::uint64_t revision_ = 0;
};
