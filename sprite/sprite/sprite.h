#pragma once
// One playing instance of a sprite or animation file. Every ISprite is registered in a
// process-wide list from construction to destruction; ISprite::UpdateAll advances them once
// per frame and the frame driver draws those with flag 0x1.
#include "platform/win32/types.h"
#include "sprite/sprite/sprite_data.h"

#include <cstdint>
#include <limits>
#include <string>

class ISprite {
public:
    // Flag bits.
    static constexpr int flag_auto_draw = 0x1;
    static constexpr int flag_mirror_x = 0x2;
    static constexpr int flag_mirror_y = 0x4;
    static constexpr int flag_playing = 0x8;
    static constexpr int flag_loop = 0x10;
    static constexpr int flag_tilted = 0x400;
    static constexpr int flag_lighting = 0x800;
    static constexpr int flag_mip_point = 0x1000;
    static constexpr int flag_ignore_depth_range = 0x10000;
    static constexpr int flag_use_depth = 0x20000;
    static constexpr int flag_fractional = 0x40000; // on the screen; in the scene: tilted + ground depth

    // The Draw3D pass that draws every cell whose texture blends in modes 0 to 4, each with its
    // texture's own mode; passes 0 to 4 draw the cells of that one mode.
    static constexpr int pass_all_blends = 5;

    // Callbacks answer true to go on.
    using advance_callback_t = bool (*)(ISprite* sprite, double step, void* user);
    using end_callback_t = bool (*)(ISprite* sprite, double overrun, void* user);
    using mark_callback_t = bool (*)(ISprite* sprite, char mark, void* user);

    ISprite();
    virtual ~ISprite();
    ISprite(const ISprite&) = delete;
    ISprite& operator=(const ISprite&) = delete;

    // A new sprite bound to the file, or null when it cannot be loaded.
    static ISprite* Create(const char* name, int mip_levels);
    bool Load(const char* name, int mip_levels);
    // Copies every field into a freshly constructed target, which shares the data.
    void CopyTo(ISprite* target) const;

    int FindAnimation(const char* name, int length = -1) const;
    const SpriteAnimation* GetAnimation(const std::string& name) const;
    const SpriteAnimation* GetAnimation(const char* name, int length) const;
    bool SetAnimation(const SpriteAnimation* animation, int flags, double start_time);
    bool SetAnimationByName(const char* name, int flags, double start_time);

    void Advance(double dt);
    static void UpdateAll(double dt);

    // Draws the current frame on the screen; `apply_blend` sets each cell's blend factors.
    void Draw(bool apply_blend);
    // Draws the cells of the current frame that belong to the blend pass in the 3-D scene.
    void Draw3D(int pass);
    // Draws every registered sprite that asks for it and has not been drawn this frame.
    static void DrawAll();

    void GetRect(RECT* out) const;
    bool IsTransformed() const;

    // The blend mode a cell is drawn with: its texture's unless the sprite chooses one.
    int CellBlendMode(const SpriteCell& cell) const;

    // Living sprites in order of construction.
    static std::size_t Count();
    static ISprite* At(std::size_t index);

    SpriteData* data = nullptr;
    int flags = 0;
    float offset[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};
    float move_step[3] = {0, 0, 0};
    float rotation = 0.0f;
    float pivot_height = std::numeric_limits<float>::quiet_NaN();
    double elapsed = 0.0;
    double list_duration = 0.0;
    double list_time = 0.0;
    int frame = 0;
    int frame_duration = 0;
    double frame_time = 0.0;
    std::uint32_t move_steps = 0;
    std::uint32_t moves_done = 0;
    int list_active = 0;
    std::string animation_name;
    const std::uint16_t* command_start = nullptr;
    const std::uint16_t* play_cursor = nullptr;
    const std::uint16_t* command_cursor = nullptr;
    RECT bounds{0, 0, 0, 0};
    int drawn = 0;
    int blend_mode = 5;
    float scale[3] = {0, 0, 0};
    std::uint32_t colour = 0;
    float brightness = 1.0f;
    float speed = 0.0f;
    int filter = 0;
    int paused = 0;
    float pixels_per_unit = 64.0f;
    float depth_spacing = 1.0f;
    advance_callback_t advance_callback = nullptr;
    void* advance_user = nullptr;
    end_callback_t end_callback = nullptr;
    void* end_user = nullptr;
    mark_callback_t mark_callback = nullptr;
    void* mark_user = nullptr;
    int serial = 0;

private:
    // False when the sprite destroyed itself (a mark callback said stop).
    bool report_mark(std::uint16_t number);
    // Reports the marks (and plays the sounds, when asked) at the play cursor up to the next
    // frame number or the end of the list. False when the sprite destroyed itself.
    bool take_entries(bool play_sounds);
    void play_sound(std::uint16_t index);
    // Applies one move step while the list has steps left.
    void step_move();
    void apply_moves(std::uint32_t count);
    // One advance; false when the sprite no longer exists.
    bool advance(double dt);
};
