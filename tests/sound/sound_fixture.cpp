#include "sound_fixture.h"

#include "base/path.h"
#include "base/text.h"
#include "sound/buffer_cache.h"
#include "sound/music.h"
#include "sound/sound_settings.h"
#include "sound/voice.h"
#include "testing/temp_env.h"
#include "testing/wave_bytes.h"

#include <filesystem>

namespace sound_testing {

std::string wave_bytes(int channels, int bits, int rate, const std::vector<std::int16_t>& samples)
{
    return testing_env::pcm_wave(channels, bits, rate, samples);
}

std::string constant_wave(int channels, int rate, std::uint32_t frames, std::int16_t value)
{
    return wave_bytes(channels, 16, rate, std::vector<std::int16_t>(std::size_t(frames) * channels, value));
}

std::string fixture_bytes(const std::string& name)
{
    return testing_env::read_file_bytes(testing_env::source_dir() + "/tests/fixtures/sound/" + name);
}

void sound_fixture::SetUp()
{
    program_dir = testing_env::make_temp_dir("program");
    halvex::paths::set_program_folder(to_wide(program_dir));
    halvex::sound::sound_settings() = {};
    halvex::sound::refresh_sound_levels();
    halvex::sound::clear_buffer_cache();
    halvex::sound::reset_voice_table();
    halvex::sound::seed_sound_random(12345);
    platform::dsound::use_loopback_device(true, 44100);
    ASSERT_EQ(DirectSound::Initialize(), S_OK) << "the loopback sound device opens";
}

void sound_fixture::TearDown()
{
    halvex::sound::MusicRelease();
    halvex::sound::clear_buffer_cache();
    DirectSound::Shutdown();
    platform::dsound::use_loopback_device(false);
}

void sound_fixture::write(const std::string& name, const std::string& bytes)
{
    std::string path = program_dir + "/" + name;
    for (auto& c : path)
        if (c == '\\') c = '/';
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testing_env::write_file_bytes(path, bytes);
}

std::vector<float> sound_fixture::render(std::uint32_t frames)
{
    std::vector<float> out(std::size_t(frames) * 2);
    EXPECT_TRUE(platform::dsound::render_loopback(out.data(), frames));
    return out;
}

} // namespace sound_testing
