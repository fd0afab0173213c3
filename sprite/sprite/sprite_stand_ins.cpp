#include "sprite/sprite/sprite_stand_ins.h"

#include "sprite/sprite/sprite_services.h"

#include <string>

namespace halvex::sprite {
namespace {
alignas(16) char placeholders[2];

HRESULT load_texture(const char*, int, D3DTexture** out)
{
    *out = reinterpret_cast<D3DTexture*>(placeholders);
    return S_OK;
}
void release_texture(D3DTexture*) {}
DSSound* load_sound(const char*)
{
    return reinterpret_cast<DSSound*>(placeholders + 1);
}
void release_sound(DSSound*) {}
void play_sound(DSSound*, int) {}
std::string sound_path(const char* name)
{
    return name ? name : "";
}
} // namespace

void install_stand_in_services()
{
    auto& s = services();
    s.load_texture = load_texture;
    s.release_texture = release_texture;
    s.load_sound = load_sound;
    s.release_sound = release_sound;
    s.play_sound = play_sound;
    s.sound_path = sound_path;
}

} // namespace halvex::sprite
