#include "effect/scene/sprite_obj.h"

#include "effect/scene/motion_name.h"
#include "effect/scene/texture_reduction.h"
#include "graphics/field/field_param.h"
#include "sprite/sprite/sprite.h"

#include <cmath>

namespace tarquen {
namespace {

constexpr float full_turn = 2.0f * D3DX_PI;

// Snaps a directional view (degrees) to the middle of its sector; the sectors' edges move
// with the previous choice `p` (whole degrees).
float snap_view(int d, int p)
{
    if (d < 21 || d >= 340) return p < 180 ? 1.0f : 359.0f;
    const bool p45 = p >= 45 && p < 225, p135 = p >= 135 && p < 315;
    if (d >= 70 && d < 111) return 91.0f;
    if (d >= 160 && d < 201) return p < 180 ? 179.0f : 181.0f;
    if (d >= 250 && d < 291) return 269.0f;
    if (d >= 25 && d < 66) return p45 ? 46.0f : 44.0f;
    if (d >= 115 && d < 156) return p135 ? 136.0f : 134.0f;
    if (d >= 205 && d < 246) return p45 ? 224.0f : 226.0f;
    if (d >= 295 && d < 336) return p135 ? 314.0f : 316.0f;
    return -1.0f;
}

void direction_of(float a, int directions, SpriteView& v)
{
    const int s = int(std::trunc((a + 22.5f) / 45.0f)) - 1;
    const int quarter = int(std::trunc(a / 90.0f));
    const bool left = a < 180.0f;
    switch (directions) {
    case 1: v.direction = 1; break;
    case 2:
        v.direction = 1;
        v.mirror = left;
        break;
    case 4:
        v.direction = quarter == 1 || quarter == 2 ? 1 : 3;
        v.mirror = left;
        break;
    case 8: {
        static constexpr int by_sector[] = {3, 2, 1, 0, 1, 2, 3};
        v.direction = s >= 0 && s <= 6 ? by_sector[s] : 4;
        v.mirror = left && v.direction != 0 && v.direction != 4;
        break;
    }
    case -8: {
        static constexpr int by_sector[] = {5, 6, 7, 0, 1, 2, 3};
        v.direction = s >= 0 && s <= 6 ? by_sector[s] : 4;
        break;
    }
    case -4: v.direction = quarter == 1 ? 7 : quarter == 2 ? 1 : quarter == 3 ? 3 : 5; break;
    case -2: v.direction = int(std::trunc(a / 180.0f)) == 1 ? 7 : 1; break;
    default: v.direction = 0; break;
    }
}

bool keep_going(ISprite*, double, void*)
{
    return true;
}
bool ignore_mark(ISprite*, char, void*)
{
    return true;
}

} // namespace

SpriteView ChooseSpriteView(float relative, float previous, int directions, bool directional)
{
    SpriteView v;
    const float degrees = D3DXToDegree(relative);
    if (!directional) {
        v.angle = relative;
        v.mirror = degrees < 180.0f;
        return v;
    }
    const int d = int(std::trunc(degrees));
    const int p = int(std::trunc(D3DXToDegree(previous)));
    float chosen = snap_view(d, p);
    if (chosen < 0) chosen = degrees;
    v.angle = D3DXToRadian(chosen);
    direction_of(WrapAngle(chosen, 360.0f), directions, v);
    return v;
}

void CSpriteObj::Release()
{
    sprite.reset();
}

bool CSpriteObj::Load(const char* path)
{
    Release();
    ISprite* loaded = nullptr;
    {
        TextureReductionScope reduction;
        loaded = ISprite::Create(path ? path : "", 1);
    }
    if (!loaded) return false;
    sprite = std::shared_ptr<ISprite>(loaded, [](ISprite* s) { delete s; });
    // The object advances and draws the sprite itself: the frame's sprite pass leaves it alone.
    loaded->paused = 1;
    loaded->pixels_per_unit = pixels_per_unit;
    layer = 1;
    return true;
}

void CSpriteObj::SetMotion(const char* name, bool loop, double time)
{
    request = name ? name : "";
    if (sprite) sprite->flags = ISprite::flag_auto_draw | ISprite::flag_playing | (loop ? ISprite::flag_loop : 0);
    Update(-time);
}

double CSpriteObj::GetMotionLength(const char* name)
{
    if (!sprite || !sprite->data) return 0.0;
    const SpriteAnimation* a = name ? sprite->GetAnimation(name, -1) : sprite->GetAnimation(sprite->animation_name);
    return a ? a->total_duration * 0.001 : 0.0;
}

void CSpriteObj::Update(double dt)
{
    if (!(flags & flag_update) || !sprite) return;
    const double t = speed * std::max(dt, 0.0);
    const double seek = std::fabs(dt);

    const float camera_yaw = D3DXToRadian(field_param.camera.yaw);
    const float relative = WrapAngle(WrapAngle(GetYaw(), full_turn) - WrapAngle(camera_yaw, full_turn), full_turn);
    const bool directional = IsDirectionalMotion(request);
    const SpriteView view = ChooseSpriteView(relative, viewAngle, desc.directions, directional);
    viewAngle = view.angle;
    const std::string name = directional ? FormatMotionName(request, view.direction) : request;

    if (!request.empty() && !SameMotionName(name, motion)) {
        // Another direction of the same motion goes on from where it was.
        const std::size_t k = directional ? 2 : 0;
        const bool same_motion = !motion.empty() && name.size() >= k && SameMotionPrefix(motion, name, name.size() - k);
        sprite->SetAnimationByName(name.c_str(), sprite->flags, same_motion ? sprite->elapsed : seek);
        motion = name;
    }
    sprite->end_callback = keep_going;
    sprite->mark_callback = ignore_mark;
    if (view.mirror)
        sprite->flags |= ISprite::flag_mirror_x;
    else
        sprite->flags &= ~ISprite::flag_mirror_x;
    sprite->Advance(t);

    sprite->position[0] = position.x + offset.x;
    sprite->position[1] = position.y + offset.y + desc.footOffset;
    sprite->position[2] = position.z + offset.z;
    sprite->scale[0] = scale.x * desc.size;
    sprite->scale[1] = scale.y * desc.size;
    sprite->scale[2] = scale.z;
    sprite->colour = PackColor(colour);
    sprite->rotation = rotation.z;
}

void CSpriteObj::DrawPass(int pass, int draw_layer)
{
    if (!(flags & flag_draw) || !sprite || draw_layer != layer) return;
    if ((sprite->colour >> 24) == 255) {
        sprite->Draw3D(pass);
        return;
    }
    // A translucent sprite draws after the opaque ones, both of its blend passes together.
    if (pass == 0) return;
    if (pass == 1) {
        sprite->Draw3D(0);
        sprite->Draw3D(1);
        return;
    }
    sprite->Draw3D(pass);
}

} // namespace tarquen
