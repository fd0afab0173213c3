#pragma once
// Fakes for the texture and sound layers, and sprite files built from readable descriptions.
#include "sprite/sprite/sprite.h"
#include "sprite/sprite/sprite_data.h"
#include "sprite/sprite/sprite_services.h"
#include "tools/spritemake/sprite_format.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sprite_test {

struct fake_layers {
    std::vector<std::string> textures_loaded;
    int textures_released = 0;
    std::vector<std::string> sounds_loaded;
    int sounds_released = 0;
    std::vector<std::pair<int, int>> plays; // sound number, attenuation
    std::vector<std::string> missing;       // names that fail to load
};

fake_layers& layers();
// The real paths and settings; textures and sounds recorded in layers().
class fake_layers_services_t : public halvex::sprite::real_services_t {
public:
    HRESULT load_texture(const char* path, int mip_levels, D3DTexture** out) override;
    void release_texture(D3DTexture* texture) override;
    DSSound* load_sound(const char* path) override;
    void release_sound(DSSound* sound) override;
    std::string sound_path(const char* name) override;
    void play_sound(DSSound* sound, int attenuation) override;
};
// Installs fake_layers_services_t as the sprite services and clears their records.
void install_fakes();

std::vector<std::uint8_t> build(const std::string& description);
// A SpriteData parsed from memory (not cached); null when parsing failed.
SpriteData* parse(const std::vector<std::uint8_t>& bytes, const char* path = "sprite\\test.spr");
// A sprite bound to a parsed description; null when parsing failed.
std::unique_ptr<ISprite> make_sprite(const std::string& description);
// The command words of an animation block after its name, up to and including the end word.
std::vector<std::uint16_t> commands_of(const SpriteData& data, int animation);

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override { install_fakes(); }
    void TearDown() override { halvex::sprite::reset_services(); }
};

} // namespace sprite_test
