// Sprite sounds through the real sound layer on a loopback device.
#include "base/path.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/file.h"
#include "sound/device.h"
#include "sound/sound_settings.h"
#include "sprite_fixture.h"
#include "testing/temp_env.h"

#include <cstring>
#include <filesystem>

namespace sprite_test {
namespace {

// A mono 16-bit wave of `frames` frames at 22,050 Hz, every sample 1000.
std::string short_wave(std::uint32_t frames)
{
    std::string out(44, '\0');
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&out[at], &v, 2); };
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
    std::memcpy(&out[0], "RIFF", 4);
    put32(4, 36 + frames * 2);
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, 22050);
    put32(28, 44100);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&out[36], "data", 4);
    put32(40, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        out += std::string("\xE8\x03", 2);
    return out;
}

class SpriteSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::sprite::reset_services();
        const std::string program = testing_env::make_temp_dir("program");
        std::filesystem::create_directories(program + "/sprite");
        std::filesystem::create_directories(program + "/sound");
        std::filesystem::copy_file(std::string(HALVEX_BINARY_DIR) + "/data/sprite/hero.spr",
                                   program + "/sprite/hero.spr");
        testing_env::write_file_bytes(program + "/sound/sc004.wav", short_wave(2205));
        halvex::paths::set_program_folder(platform::wide_from_utf8(program));
        // Textures are not what this test is about.
        struct placeholder_textures_t final : halvex::sprite::real_services_t {
            HRESULT load_texture(const char*, int, D3DTexture** out) override
            {
                static char placeholder;
                *out = reinterpret_cast<D3DTexture*>(&placeholder);
                return S_OK;
            }
            void release_texture(D3DTexture*) override {}
        };
        static placeholder_textures_t services;
        halvex::sprite::set_sprite_services(&services);
        platform::dsound::use_loopback_device(true, 44100);
        ASSERT_EQ(DirectSound::Initialize(), S_OK);
    }
    void TearDown() override
    {
        DirectSound::Shutdown();
        platform::dsound::use_loopback_device(false);
        halvex::paths::set_program_folder(L"");
        halvex::sprite::reset_services();
        halvex::sound::sound_effect_volume = 10000;
    }
};

TEST_F(SpriteSoundTest, TheAttackPlaysItsSoundAtTheEffectVolume)
{
    ISprite* hero = ISprite::Create("hero", 1);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->data->sound_count, 1) << "\"sc004\" falls back from .ogg to .wav";
    DSSound* swing = hero->data->sounds[0];
    EXPECT_EQ(swing->GetStatus() & DSBSTATUS_PLAYING, 0u);

    halvex::sound::sound_effect_volume = 6680;
    hero->SetAnimationByName("ATTACK", ISprite::flag_playing, 0.0);
    hero->Advance(0.061);
    EXPECT_EQ(swing->GetStatus() & DSBSTATUS_PLAYING, 0u) << "the sound follows frame 1";
    hero->Advance(0.061);
    EXPECT_NE(swing->GetStatus() & DSBSTATUS_PLAYING, 0u) << "the sound plays with frame 2";
    EXPECT_EQ(swing->volume, -3320) << "level 6680 is an attenuation of 33.2 dB";
    delete hero;
}

} // namespace
} // namespace sprite_test
