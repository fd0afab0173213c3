#include "sprite/sprite/sprite.h"

#include "sound/sound_settings.h"
#include "sound/volume.h"
#include "sprite/sprite/sprite_services.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<ISprite*>& sprite_list()
{
    static std::vector<ISprite*> sprites; // in order of construction
    return sprites;
}

int next_serial = 0;
// Set while SetAnimation runs its first step: the command loop then runs exactly once.
bool starting = false;

// The walk of UpdateAll holds plain pointers; a sprite destroyed during it clears its entry.
std::vector<ISprite*>* walk = nullptr;

using namespace sprite_command;

bool is_frame(std::uint16_t word)
{
    return word <= last_frame;
}

float read_float(const std::uint16_t* words)
{
    const std::uint32_t bits = std::uint32_t(words[0]) | (std::uint32_t(words[1]) << 16);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

ISprite::ISprite() : serial(next_serial++)
{
    sprite_list().push_back(this);
}

ISprite::~ISprite()
{
    if (data) SpriteData::Release(data);
    auto& sprites = sprite_list();
    sprites.erase(std::find(sprites.begin(), sprites.end(), this));
    if (walk) std::replace(walk->begin(), walk->end(), this, static_cast<ISprite*>(nullptr));
}

ISprite* ISprite::Create(const char* name, int mip_levels)
{
    ISprite* sprite = new ISprite;
    if (!sprite->Load(name, mip_levels)) {
        delete sprite;
        return nullptr;
    }
    return sprite;
}

bool ISprite::Load(const char* name, int mip_levels)
{
    SpriteData* loaded = SpriteData::Acquire(name, mip_levels);
    if (!loaded) return false;
    if (data) SpriteData::Release(data);
    data = loaded;
    scale[0] = scale[1] = scale[2] = 1.0f;
    colour = 0xFFFFFFFFu;
    filter = 1;
    paused = 0;
    return true;
}

void ISprite::CopyTo(ISprite* target) const
{
    if (!target || target == this) return;
    if (target->data) SpriteData::Release(target->data);
    const int target_serial = target->serial;
    target->data = data;
    target->flags = flags;
    std::copy(std::begin(offset), std::end(offset), target->offset);
    std::copy(std::begin(position), std::end(position), target->position);
    std::copy(std::begin(move_step), std::end(move_step), target->move_step);
    target->rotation = rotation;
    target->pivot_height = pivot_height;
    target->elapsed = elapsed;
    target->list_duration = list_duration;
    target->list_time = list_time;
    target->frame = frame;
    target->frame_duration = frame_duration;
    target->frame_time = frame_time;
    target->move_steps = move_steps;
    target->moves_done = moves_done;
    target->list_active = list_active;
    target->animation_name = animation_name;
    target->command_start = command_start;
    target->play_cursor = play_cursor;
    target->command_cursor = command_cursor;
    target->bounds = bounds;
    target->drawn = drawn;
    target->blend_mode = blend_mode;
    std::copy(std::begin(scale), std::end(scale), target->scale);
    target->colour = colour;
    target->brightness = brightness;
    target->speed = speed;
    target->filter = filter;
    target->paused = paused;
    target->pixels_per_unit = pixels_per_unit;
    target->depth_spacing = depth_spacing;
    target->advance_callback = advance_callback;
    target->advance_user = advance_user;
    target->end_callback = end_callback;
    target->end_user = end_user;
    target->mark_callback = mark_callback;
    target->mark_user = mark_user;
    target->serial = target_serial == serial ? next_serial++ : target_serial;
    if (data) ++data->reference_count;
}

int ISprite::FindAnimation(const char* name, int length) const
{
    if (!name || !data) return -1;
    return data->FindAnimation(length < 0 ? std::string_view(name) : std::string_view(name, std::size_t(length)));
}

const SpriteAnimation* ISprite::GetAnimation(const std::string& name) const
{
    return GetAnimation(name.c_str(), int(name.size()));
}

const SpriteAnimation* ISprite::GetAnimation(const char* name, int length) const
{
    const int index = FindAnimation(name, length);
    if (index < 0 || index >= data->animation_count) return nullptr;
    return &data->animations[std::size_t(index)];
}

bool ISprite::SetAnimation(const SpriteAnimation* animation, int new_flags, double start_time)
{
    if (!data || !animation || !animation->block) return false;
    animation_name = animation->name;
    const std::size_t name_bytes = (std::strlen(animation->name) + 2) & ~std::size_t(1);
    command_start = animation->block + 1 + name_bytes / 2;
    command_cursor = command_start;
    play_cursor = nullptr;
    std::fill(std::begin(move_step), std::end(move_step), 0.0f);
    frame = -1;
    frame_duration = 20;
    speed = 1.0f;
    elapsed = list_duration = list_time = frame_time = 0.0;
    move_steps = moves_done = 0;
    list_active = 0;
    flags = new_flags;

    starting = true;
    advance(start_time); // may destroy the sprite (a mark callback said stop)
    starting = false;
    return true;
}

bool ISprite::SetAnimationByName(const char* name, int new_flags, double start_time)
{
    return SetAnimation(GetAnimation(name, -1), new_flags, start_time);
}

void ISprite::Advance(double dt)
{
    advance(dt);
}

bool ISprite::report_mark(std::uint16_t number)
{
    if (!mark_callback) return true;
    if (mark_callback(this, char(number), mark_user)) return true;
    delete this;
    return false;
}

void ISprite::play_sound(std::uint16_t index)
{
    if (!data || index >= data->sound_count || !data->sounds[index]) return;
    halvex::sprite::services().play_sound(data->sounds[index], halvex::sound::sound_effect_volume - 10000);
}

bool ISprite::take_entries(bool play_sounds)
{
    while (true) {
        const std::uint16_t word = *play_cursor;
        if (word == mark) {
            play_cursor += 2;
            if (!report_mark(play_cursor[-1])) return false;
        } else if (word == sound) {
            play_cursor += 2;
            if (play_sounds) play_sound(play_cursor[-1]);
        } else {
            return true;
        }
    }
}

void ISprite::step_move()
{
    if (moves_done < move_steps) {
        apply_moves(1);
        ++moves_done;
    }
}

void ISprite::apply_moves(std::uint32_t count)
{
    if (count == 0) return;
    if (data->sprite_flag == 1) {
        for (int i = 0; i < 3; ++i)
            offset[i] += float(count) * move_step[i];
        return;
    }
    const double sx = (flags & flag_mirror_x) ? -1.0 : 1.0;
    const double sy = (flags & flag_mirror_y) ? -1.0 : 1.0;
    position[0] += float(std::trunc(sx * count * move_step[0]));
    position[1] += float(std::trunc(sy * count * move_step[1]));
}

bool ISprite::advance(double dt)
{
    if (!data) return true;
    drawn = 0;
    if (!starting && dt == 0.0) return true;
    if (!command_start || !(flags & flag_playing)) return true;

    const double step = dt * speed;
    elapsed += step;
    list_time += step;
    frame_time += step;

    bool new_list = false;
    // An animation whose play lists take no time would wrap forever; a second wrap without
    // any time consumed stops the advance.
    bool time_since_wrap = true;
    if (starting || list_time > list_duration) {
        while (true) {
            // Finish the current list: its marks are reported and its moves applied.
            while (list_active) {
                if (!take_entries(false)) return false;
                const std::uint16_t word = *play_cursor;
                if (!is_frame(word)) {
                    list_active = 0;
                    break;
                }
                frame = word;
                ++play_cursor;
                step_move();
                if (*play_cursor == list_end) list_active = 0;
            }
            if (moves_done < move_steps) apply_moves(move_steps - moves_done);
            moves_done = 0;
            if (dt > 0.0) {
                list_time -= list_duration;
                frame_time = list_time;
            }

            // Find the next play list, wrapping at the end of the animation.
            while (true) {
                const std::uint16_t word = *command_cursor;
                if (word == end) {
                    if (!time_since_wrap) {
                        list_time = frame_time = 0.0;
                        return true;
                    }
                    time_since_wrap = false;
                    if (end_callback && !end_callback(this, list_time, end_user)) return true;
                    command_cursor = command_start;
                    frame_duration = 20;
                    elapsed = frame_time = list_time;
                    list_duration = 0.0;
                    dt = list_time;
                    if (!(flags & flag_loop)) {
                        flags &= ~flag_playing;
                        return true;
                    }
                } else if (word == set_duration) {
                    frame_duration = command_cursor[1];
                    command_cursor += 2;
                } else if (word == move) {
                    // A move that follows no play list has nothing to spread over.
                    command_cursor += data->sprite_flag == 1 ? 7 : 3;
                } else if (word == list_start) {
                    break;
                } else {
                    ++command_cursor; // not written by the compiler
                }
            }

            play_cursor = command_cursor + 1;
            std::uint32_t frames = 0;
            const std::uint16_t* at = play_cursor;
            while (*at != list_end) {
                if (*at == mark || *at == sound) {
                    at += 2;
                } else {
                    frames += is_frame(*at) ? 1 : 0;
                    ++at;
                }
            }
            command_cursor = at + 1;
            list_duration = double(frames) * frame_duration / 1000.0;
            if (list_duration > 0.0) time_since_wrap = true;
            const bool stepping = move_step[0] != 0.0f || move_step[1] != 0.0f || move_step[2] != 0.0f;
            move_steps = stepping ? frames : 0;
            list_active = 1;
            moves_done = 0;
            if (*command_cursor == move) {
                float values[3] = {0, 0, 0};
                if (data->sprite_flag == 1) {
                    for (int i = 0; i < 3; ++i)
                        values[i] = read_float(command_cursor + 1 + 2 * i);
                    command_cursor += 7;
                } else {
                    values[0] = float(std::int16_t(command_cursor[1]));
                    values[1] = float(std::int16_t(command_cursor[2]));
                    command_cursor += 3;
                }
                for (int i = 0; i < 3; ++i)
                    move_step[i] = frames ? values[i] / float(frames) : 0.0f;
                const bool moving = move_step[0] != 0.0f || move_step[1] != 0.0f || move_step[2] != 0.0f;
                move_steps = moving ? frames : 0;
            }

            new_list = true;
            if (starting) break;
            if (!(list_time > list_duration)) break;
        }
    }

    if (step > 0.0 && advance_callback && !advance_callback(this, step, advance_user)) return true;

    if (!play_cursor) return true;
    while (new_list || frame_time > frame_duration / 1000.0) {
        if (!take_entries(true)) return false;
        if (*play_cursor == list_end) list_active = 0;
        if (!new_list) frame_time -= frame_duration / 1000.0;
        if (is_frame(*play_cursor)) {
            frame = *play_cursor;
            ++play_cursor;
        }
        step_move();
        new_list = false;
        if (*play_cursor == list_end) {
            list_active = 0;
            return true;
        }
    }
    return true;
}

void ISprite::UpdateAll(double dt)
{
    auto& sprites = sprite_list();
    if (dt == 0.0) {
        for (ISprite* sprite : sprites)
            sprite->drawn = 0;
        return;
    }
    // The copy is kept between frames so that a frame allocates nothing; a walk started
    // inside another gets a copy of its own.
    static std::vector<ISprite*> kept;
    std::vector<ISprite*> nested;
    std::vector<ISprite*>& copy = walk ? nested : kept;
    copy.assign(sprites.begin(), sprites.end());
    std::vector<ISprite*>* outer = walk;
    walk = &copy;
    for (std::size_t i = 0; i < copy.size(); ++i) {
        ISprite* sprite = copy[i];
        if (sprite && sprite->paused == 0) sprite->advance(dt);
    }
    walk = outer;
}

void ISprite::GetRect(RECT* out) const
{
    if (!out) return;
    *out = data ? bounds : RECT{0, 0, -1, -1};
}

bool ISprite::IsTransformed() const
{
    return rotation != 0.0f || scale[0] != 1.0f || scale[1] != 1.0f || position[0] != std::floor(position[0]) ||
           position[1] != std::floor(position[1]);
}

int ISprite::CellBlendMode(const SpriteCell& cell) const
{
    const int texture_mode = data->texture_blend[cell.texture];
    if (blend_mode != 5 && texture_mode != 2 && texture_mode != 3) return blend_mode;
    return texture_mode;
}

std::size_t ISprite::Count()
{
    return sprite_list().size();
}
ISprite* ISprite::At(std::size_t index)
{
    return index < sprite_list().size() ? sprite_list()[index] : nullptr;
}
