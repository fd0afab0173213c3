#include "sprite/sprite/sprite_stand_ins.h"

#include "sprite/sprite/sprite_services.h"

#include <string>

namespace halvex::sprite {
namespace {
alignas(16) char placeholders[2];

// The real paths, settings and scene; placeholders for textures and sounds.
class stand_in_services_t final : public real_services_t {
public:
    HRESULT load_texture(const char*, int, D3DTexture** out) override
    {
        *out = reinterpret_cast<D3DTexture*>(placeholders);
        return S_OK;
    }
    void release_texture(D3DTexture*) override {}
    DSSound* load_sound(const char*) override { return reinterpret_cast<DSSound*>(placeholders + 1); }
    void release_sound(DSSound*) override {}
    void play_sound(DSSound*, int) override {}
    std::string sound_path(const char* name) override { return name ? name : ""; }
};

stand_in_services_t stand_in_services;
} // namespace

void install_stand_in_services()
{
    set_sprite_services(&stand_in_services);
}

} // namespace halvex::sprite
