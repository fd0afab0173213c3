// Feeds arbitrary bytes to the sprite file reader: it must fail cleanly, never crash or read
// outside the input.
#include <cstddef>
#include <cstdint>

#include "sprite/sprite/sprite_data.h"
#include "sprite/sprite/sprite_services.h"

namespace {
alignas(16) char slots[512];

HRESULT load_texture(const char*, int, D3DTexture** out)
{
    *out = reinterpret_cast<D3DTexture*>(slots);
    return S_OK;
}
void release_texture(D3DTexture*) {}
DSSound* load_sound(const char*) { return reinterpret_cast<DSSound*>(slots + 256); }
void release_sound(DSSound*) {}

bool install()
{
    auto& s = halvex::sprite::services();
    s.load_texture = load_texture;
    s.release_texture = release_texture;
    s.load_sound = load_sound;
    s.release_sound = release_sound;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static const bool installed = install();
    (void)installed;
    auto* data = new SpriteData;
    SpriteData::Parse(bytes, size, "sprite\\fuzz.spr", data, 1);
    data->ReleaseResources();
    SpriteData::Destroy(data);
    return 0;
}
