#include "sprite_fixture.h"

#include <algorithm>
#include <cstring>

namespace sprite_test {
namespace {
// Stand-ins for texture and sound objects; only their addresses are used.
alignas(16) char texture_slots[1024];
alignas(16) char sound_slots[1024];

fake_layers_services_t fake_layers_services;
} // namespace

HRESULT fake_layers_services_t::load_texture(const char* path, int, D3DTexture** out)
{
    auto& l = layers();
    const std::string name = path;
    if (std::find(l.missing.begin(), l.missing.end(), name) != l.missing.end()) return E_FAIL;
    *out = reinterpret_cast<D3DTexture*>(texture_slots + l.textures_loaded.size() % 1024);
    l.textures_loaded.push_back(name);
    return S_OK;
}
void fake_layers_services_t::release_texture(D3DTexture*)
{
    ++layers().textures_released;
}
DSSound* fake_layers_services_t::load_sound(const char* path)
{
    auto& l = layers();
    const std::string name = path;
    if (std::find(l.missing.begin(), l.missing.end(), name) != l.missing.end()) return nullptr;
    l.sounds_loaded.push_back(name);
    return reinterpret_cast<DSSound*>(sound_slots + l.sounds_loaded.size() - 1);
}
void fake_layers_services_t::release_sound(DSSound*)
{
    ++layers().sounds_released;
}
std::string fake_layers_services_t::sound_path(const char* name)
{
    return std::string("sound\\") + name + ".ogg";
}
void fake_layers_services_t::play_sound(DSSound* sound, int attenuation)
{
    layers().plays.emplace_back(int(reinterpret_cast<char*>(sound) - sound_slots), attenuation);
}

fake_layers& layers()
{
    static fake_layers l;
    return l;
}

void install_fakes()
{
    layers() = fake_layers{};
    halvex::sprite::set_sprite_services(&fake_layers_services);
}

std::vector<std::uint8_t> build(const std::string& description)
{
    spritemake::description_t d;
    std::string error;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(spritemake::parse_description(description, d, error)) << error;
    EXPECT_TRUE(spritemake::write_file(d, bytes, error)) << error;
    return bytes;
}

SpriteData* parse(const std::vector<std::uint8_t>& bytes, const char* path)
{
    auto* data = new SpriteData;
    if (SpriteData::Parse(bytes.data(), bytes.size(), path, data, 1)) return data;
    data->ReleaseResources();
    SpriteData::Destroy(data);
    return nullptr;
}

std::unique_ptr<ISprite> make_sprite(const std::string& description)
{
    SpriteData* data = parse(build(description));
    if (!data) return nullptr;
    auto sprite = std::make_unique<ISprite>();
    sprite->data = data;
    sprite->scale[0] = sprite->scale[1] = sprite->scale[2] = 1.0f;
    sprite->colour = 0xFFFFFFFFu;
    sprite->filter = 1;
    return sprite;
}

std::vector<std::uint16_t> commands_of(const SpriteData& data, int animation)
{
    const SpriteAnimation& a = data.animations[std::size_t(animation)];
    const std::size_t name_words = (std::strlen(a.name) + 2) / 2;
    const std::size_t words = a.block[0] / 2;
    return std::vector<std::uint16_t>(a.block + 1 + name_words, a.block + words);
}

} // namespace sprite_test
