#pragma once
// The shared contents of one sprite file ("SPX0/3/4/5") or animation file ("SPA2/3/4/5"):
// textures, cells cut from them, and named animations compiled into 16-bit command words.
// Every ISprite that plays the same file shares one SpriteData through a process-wide cache.
#include "platform/win32/types.h"
#include "sprite/sprite/sprite_atlas.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct D3DTexture;
class DSSound;

struct SpriteCell {
    std::uint16_t id = 0; // frame number; every cell whose id equals the frame is drawn
    std::uint32_t texture = 0;
    int offset_x = 0; // left and top edge relative to the sprite's origin, pixels
    int offset_y = 0;
    RECT source;                                 // pixels in the texture; right = left + width
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f; // radians, about the cell's centre
    float scale_x = 1.0f, scale_y = 1.0f;
    float spare = 1.0f;

    int width() const { return source.right - source.left; }
    int height() const { return source.bottom - source.top; }
    bool rotated() const { return pitch != 0.0f || yaw != 0.0f || roll != 0.0f; }
};

struct SpriteAnimation {
    const char* name = nullptr;           // inside the compiled block
    const std::uint16_t* block = nullptr; // length word, name, commands, 0xFFFF
    std::uint32_t total_duration = 0;     // milliseconds over every frame of every play list
    std::uint32_t frame_count = 0;
};

// Command words of a compiled animation block.
namespace sprite_command {
constexpr std::uint16_t last_frame = 0xFEFF; // frame numbers are 0 .. 0xFEFF
constexpr std::uint16_t list_end = 0xFF01;
constexpr std::uint16_t mark = 0xFF03;  // + letter number 0..25
constexpr std::uint16_t sound = 0xFF04; // + sound index
constexpr std::uint16_t move = 0xFFFC;  // + SPX: 3 float32 (6 words), SPA: 2 int16
constexpr std::uint16_t list_start = 0xFFFD;
constexpr std::uint16_t set_duration = 0xFFFE; // + milliseconds
constexpr std::uint16_t end = 0xFFFF;
} // namespace sprite_command

struct SpriteData {
    static constexpr int max_textures = 256;
    static constexpr int max_sounds = 64;
    static constexpr std::size_t command_buffer_bytes = 65536;
    static constexpr std::size_t max_sound_name = 63;
    static constexpr std::size_t max_path = 260;

    int reference_count = 1;
    std::string path; // resolved path; the cache key (compared without case)
    int texture_count = 0;
    int cell_count = 0;
    int list_count = 0;
    int animation_count = 0;
    int sound_count = 0;
    int sprite_flag = 0;                          // 1 for SPX (3-D float moves), 0 for SPA (whole-pixel moves)
    int version = 0;                              // the digit of the magic
    std::vector<std::vector<std::int32_t>> lists; // versions 3 to 5; kept, not read by playing
    D3DTexture* textures[max_textures] = {};
    int texture_blend[max_textures] = {};
    DSSound* sounds[max_sounds] = {};
    std::vector<SpriteCell> cells;
    std::vector<std::uint16_t> commands;
    std::vector<SpriteAnimation> animations;
    std::unordered_map<std::string, int> name_index; // upper-cased name → first animation
    halvex::sprite::sprite_atlas_t atlas;            // the textures in one, for the 3-D scene

    // Shared data for the sprite file of that resource name with one more reference, or null.
    static SpriteData* Acquire(const char* name, int mip_levels);
    // Fills `data` from the file at `path`. False (after a log line naming the file) on failure.
    static bool Read(const char* path, SpriteData* data, int mip_levels);
    // Parses a file image already in memory. Textures and sounds are loaded through the
    // sprite services; on failure whatever was loaded stays in `data` for ReleaseResources.
    static bool Parse(const std::uint8_t* bytes, std::size_t size, const char* path, SpriteData* data, int mip_levels);
    // Drops one reference; at zero frees everything and leaves the cache. The remaining count.
    static int Release(SpriteData* data);
    // Removes the entry from the cache and frees it.
    static void Destroy(SpriteData* data);

    // Releases the textures (and their atlas) and sounds held.
    void ReleaseResources();
    // The animation with that name (compared upper-cased), -1 when absent.
    int FindAnimation(std::string_view name) const;

    // Cached entries, for tests and diagnostics.
    static std::size_t CacheSize();
};

// Compiles one animation's command text into `out` (appending the command words, not the
// block header or end word). Exposed for the tools and tests.
struct sprite_compile_result {
    std::uint32_t total_duration = 0;
    std::uint32_t frame_count = 0;
    bool ok = true; // false when the text breaks a limit of the format
    std::string error;
};
class sprite_sound_sink {
public:
    virtual ~sprite_sound_sink() = default;
    // Index of the loaded sound named in the text, or -1 when it is left out.
    virtual int load(std::string_view name) = 0;
};
sprite_compile_result compile_sprite_commands(std::string_view text, bool sprite_file, sprite_sound_sink* sounds,
                                              std::vector<std::uint16_t>& out, std::size_t word_limit);

// Upper-cases ASCII letters, leaving the trail byte of a CP932 double-byte character alone.
std::string sprite_upper(std::string_view text);
