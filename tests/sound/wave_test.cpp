#include "base/log.h"
#include "platform/win32/memory.h"
#include "sound/wave.h"
#include "sound_fixture.h"
#include "testing/temp_env.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using sound_testing::constant_wave;
using sound_testing::fixture_bytes;
using sound_testing::sound_fixture;
using sound_testing::wave_bytes;

struct loaded {
    DWORD size = 0;
    WAVEFORMATEX format{};
    std::string bytes;
};

loaded load(const char* name, DWORD limit = 0, float gain = 1.0f)
{
    loaded out;
    void* data = nullptr;
    out.size = DirectSound::LoadWaveData(name, &out.format, &data, limit, gain);
    if (data != nullptr) {
        out.bytes.assign(static_cast<const char*>(data), out.size);
        LocalFree(data);
    }
    return out;
}

std::int16_t sample16(const std::string& bytes, std::size_t index)
{
    std::int16_t v;
    std::memcpy(&v, bytes.data() + 2 * index, 2);
    return v;
}

// Captures the log lines written while it lives.
struct log_capture {
    std::string path;
    explicit log_capture(const std::string& dir)
    {
        path = dir + "/sound.log";
        set_log_file_path(std::wstring(path.begin(), path.end()));
        log_enabled = true;
    }
    ~log_capture() { set_log_file_path(L""); }
    std::string text() const { return testing_env::read_file_bytes(path); }
};

using SoundData = sound_fixture;

TEST_F(SoundData, WaveWithALimitIsPaddedWithZeros)
{
    write("a.wav", wave_bytes(1, 16, 22050, std::vector<std::int16_t>(500, 1234)));
    auto w = load("a.wav", 4096);
    ASSERT_EQ(w.size, 4096u);
    EXPECT_EQ(sample16(w.bytes, 499), 1234);
    EXPECT_EQ(sample16(w.bytes, 500), 0);
    EXPECT_EQ(sample16(w.bytes, 2047), 0);
    EXPECT_EQ(w.format.nChannels, 1);
    EXPECT_EQ(w.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(w.format.nAvgBytesPerSec, 44100u) << "block align x rate, not the stored value";
}

TEST_F(SoundData, SizeQueryReadsTheHeaderOnly)
{
    std::string file = constant_wave(2, 44100, 100, 5);
    std::uint32_t claimed = 123456;
    std::memcpy(&file[40], &claimed, 4);
    write("q.wav", file);
    WAVEFORMATEX f{};
    EXPECT_EQ(DirectSound::LoadWaveData("q.wav", &f, nullptr, 0, 1.0f), 123456u);
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.wBitsPerSample, 16);
}

TEST_F(SoundData, TruncatedAndShortWavesNeverReadPastTheFile)
{
    log_capture log(program_dir);
    // The header claims a megabyte; only 100 bytes follow it.
    std::string file = wave_bytes(1, 16, 44100, std::vector<std::int16_t>(50, 77));
    std::uint32_t claimed = 1 << 20;
    std::memcpy(&file[40], &claimed, 4);
    write("cut.wav", file);
    auto w = load("cut.wav");
    EXPECT_EQ(w.size, 100u) << "the data ends where the file ends";
    EXPECT_EQ(sample16(w.bytes, 49), 77);
    auto limited = load("cut.wav", 400);
    ASSERT_EQ(limited.size, 400u);
    EXPECT_EQ(sample16(limited.bytes, 49), 77);
    EXPECT_EQ(sample16(limited.bytes, 50), 0);
    write("short.wav", "RIFF1234WAVE");
    EXPECT_EQ(load("short.wav").size, 0u);
    EXPECT_NE(log.text().find("dslib: error: the file is shorter than a wave header. \"short.wav\""), std::string::npos)
        << log.text();
}

TEST_F(SoundData, AnAdpcmWaveIsRefusedWithItsFormatTag)
{
    log_capture log(program_dir);
    write("adpcm.wav", fixture_bytes("adpcm_mono.wav"));
    EXPECT_EQ(load("adpcm.wav").size, 0u) << "not read as 4-bit PCM";
    WAVEFORMATEX f{};
    EXPECT_EQ(DirectSound::LoadWaveData("adpcm.wav", &f, nullptr, 0, 1.0f), 0u) << "nor measured";
    DSSound* s = nullptr;
    EXPECT_EQ(DirectSound::CreateWaveBuffer("adpcm.wav", &s, 0, 0, 1.0f), E_FAIL);
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(log.text().find("dslib: error: the wave format tag 2 is not PCM. \"adpcm.wav\""), std::string::npos)
        << log.text();
}

TEST_F(SoundData, Id3TagLongerThanTheFileIsReadAsWave)
{
    std::string file = constant_wave(1, 8000, 10, 9);
    file[0] = 'I', file[1] = 'D', file[2] = '3';
    file[6] = 0x7F; // a tag of hundreds of megabytes
    write("id3.wav", file);
    auto w = load("id3.wav");
    EXPECT_EQ(w.size, 20u);
    EXPECT_EQ(w.format.nSamplesPerSec, 8000u);
}

TEST_F(SoundData, GainScalesAndClampsSamples)
{
    write("g16.wav", wave_bytes(1, 16, 8000, {20000, -20000, 100}));
    auto w = load("g16.wav", 0, 2.0f);
    EXPECT_EQ(sample16(w.bytes, 0), 32767);
    EXPECT_EQ(sample16(w.bytes, 1), -32768);
    EXPECT_EQ(sample16(w.bytes, 2), 200);
    write("g8.wav", wave_bytes(1, 8, 8000, {200, 100, 128}));
    auto b = load("g8.wav", 0, 2.0f);
    ASSERT_EQ(b.size, 3u);
    EXPECT_EQ(std::uint8_t(b.bytes[0]), 255);
    EXPECT_EQ(std::uint8_t(b.bytes[1]), 72);
    EXPECT_EQ(std::uint8_t(b.bytes[2]), 128);
    auto same = load("g16.wav", 0, 1.0f);
    EXPECT_EQ(sample16(same.bytes, 0), 20000) << "a gain of 1 leaves the data alone";
}

TEST_F(SoundData, OggDecodesAndStopsWhenTheBlockIsFull)
{
    write("t.ogg", fixture_bytes("tone_stereo.ogg"));
    auto whole = load("t.ogg");
    EXPECT_EQ(whole.format.nChannels, 2);
    EXPECT_EQ(whole.format.nSamplesPerSec, 44100u);
    EXPECT_EQ(whole.size, 22050u * 4) << "half a second of 16-bit stereo";
    int peak = 0;
    for (std::size_t i = 0; i < whole.size / 2; ++i)
        peak = std::max(peak, std::abs(int(sample16(whole.bytes, i))));
    EXPECT_GT(peak, 10000) << "the tone is audible";
    // A caller's block of 20000 bytes gets exactly 20000 of the 88200 the stream holds.
    std::vector<char> block(20000 + 64, 'x');
    void* data = block.data();
    WAVEFORMATEX f{};
    EXPECT_EQ(DirectSound::LoadWaveData("t.ogg", &f, &data, 20000, 1.0f), 20000u);
    EXPECT_EQ(block[20000], 'x') << "nothing was written past the block";
    EXPECT_EQ(std::memcmp(block.data(), whole.bytes.data(), 20000), 0);
}

TEST_F(SoundData, BrokenOggIsReportedAndYieldsNothing)
{
    log_capture log(program_dir);
    write("bad.ogg", "OggS" + std::string(200, '\x01'));
    EXPECT_EQ(load("bad.ogg").size, 0u);
    EXPECT_NE(log.text().find("dslib:Ogg/Vorbis Error(bad.ogg): "), std::string::npos) << log.text();
    std::string cut = fixture_bytes("tone_stereo.ogg");
    cut.resize(cut.size() / 2);
    write("cut.ogg", cut);
    auto half = load("cut.ogg");
    EXPECT_LE(half.size, 22050u * 4);
}

TEST_F(SoundData, Mp3DecodesMonoAndStereo)
{
    write("m.mp3", fixture_bytes("tone_mono.mp3"));
    write("s.mp3", fixture_bytes("tone_stereo.mp3")); // with ID3v2 and ID3v1 tags
    auto mono = load("m.mp3");
    EXPECT_EQ(mono.format.nChannels, 1);
    EXPECT_EQ(mono.format.wBitsPerSample, 16);
    EXPECT_GT(mono.size, 0u);
    auto stereo = load("s.mp3");
    EXPECT_EQ(stereo.format.nChannels, 2);
    EXPECT_NEAR(double(stereo.size) / stereo.format.nAvgBytesPerSec, 0.3, 0.06);
    auto limited = load("s.mp3", 2000);
    EXPECT_EQ(limited.size, 2000u);
}

TEST_F(SoundData, MpegHeaderWithoutFramesFailsCleanly)
{
    log_capture log(program_dir);
    write("x.mp3", std::string("\xFF\xFB\x90\x00", 4) + std::string(40, '\0') + "TAG");
    EXPECT_EQ(load("x.mp3").size, 0u);
    EXPECT_NE(log.text().find("dslib:ACM Error(x.mp3): "), std::string::npos) << log.text();
}

TEST_F(SoundData, CreateWaveBufferRefusesNamesLongerThanAPath)
{
    log_capture log(program_dir);
    const std::string name(400, 'a');
    DSSound* s = nullptr;
    EXPECT_EQ(DirectSound::CreateWaveBuffer(name.c_str(), &s, 0, 0, 1.0f), E_FAIL);
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(log.text().find("DirectSound::CreateWaveBuffer: "), std::string::npos);
    write("ok.wav", constant_wave(2, 44100, 100, 3));
    EXPECT_EQ(DirectSound::CreateWaveBuffer("ok.wav", &s, 0, 4096, 1.0f), S_OK);
    double seconds = 0;
    s->GetLength(&seconds);
    EXPECT_DOUBLE_EQ(seconds, 4096.0 / 176400.0) << "the buffer takes the larger of data and limit";
    s->Release();
}

TEST_F(SoundData, PlayWaveKeepsItsEndedBufferForTheNextPlayOfTheSameSize)
{
    write("p.wav", constant_wave(2, 44100, 1000, 3000));
    ASSERT_EQ(DS_PlayWave("p.wav", -600, 0, 1.0f), S_OK);
    ASSERT_EQ(direct_sound->buffers.size(), 1u);
    DSSound* s = direct_sound->buffers.front();
    auto out = render(500);
    EXPECT_NEAR(out[400], 3000 / 32768.0 * std::pow(10.0, -600 / 2000.0), 1e-3);
    render(1000);
    halvex::sound::testing::fire_buffer_timer(s);
    ASSERT_EQ(direct_sound->kept.size(), 1u) << "the ended buffer waits for the next play";
    EXPECT_EQ(direct_sound->kept.front(), s);
    EXPECT_FALSE(halvex::sound::testing::fire_buffer_timer(s)) << "a kept buffer polls no more";

    // Another sound of the same format and size plays its own samples from the kept buffer.
    write("q.wav", constant_wave(2, 44100, 1000, -2000));
    ASSERT_EQ(DS_PlayWave("q.wav", 0, 0, 1.0f), S_OK);
    ASSERT_EQ(direct_sound->buffers.size(), 1u) << "no new buffer";
    EXPECT_TRUE(direct_sound->kept.empty());
    out = render(500);
    EXPECT_NEAR(out[400], -2000 / 32768.0, 1e-3) << "the first sample heard after the reuse";
    EXPECT_NEAR(out[0], -2000 / 32768.0, 1e-3) << "the reused buffer starts from its beginning";

    // One of another size takes a buffer of its own while the first still plays.
    write("r.wav", constant_wave(2, 44100, 500, 1000));
    ASSERT_EQ(DS_PlayWave("r.wav", 0, 0, 1.0f), S_OK);
    EXPECT_EQ(direct_sound->buffers.size(), 2u);
    render(2000);
    for (DSSound* b : std::vector<DSSound*>(direct_sound->buffers.begin(), direct_sound->buffers.end()))
        halvex::sound::testing::fire_buffer_timer(b);
    EXPECT_EQ(direct_sound->kept.size(), 2u);
    DirectSound::ReleaseAllBuffers();
    EXPECT_TRUE(direct_sound->kept.empty()) << "the device lets its kept buffers go";
    EXPECT_TRUE(direct_sound->buffers.empty());
}

TEST_F(SoundData, APlayTakesAnEndedBufferWhosePollHasNotComeYet)
{
    write("p.wav", constant_wave(2, 44100, 1000, 3000));
    ASSERT_EQ(DS_PlayWave("p.wav", 0, 0, 1.0f), S_OK);
    DSSound* first = direct_sound->buffers.front();
    render(2000); // ended, but its once-a-second poll has not looked yet
    ASSERT_EQ(DS_PlayWave("p.wav", 0, 0, 1.0f), S_OK);
    ASSERT_EQ(direct_sound->buffers.size(), 1u) << "the ended buffer plays again";
    EXPECT_EQ(direct_sound->buffers.front(), first);
    const auto out = render(500);
    EXPECT_NEAR(out[0], 3000 / 32768.0, 1e-3);
    // While it still plays, the next play takes a buffer of its own.
    ASSERT_EQ(DS_PlayWave("p.wav", 0, 0, 1.0f), S_OK);
    EXPECT_EQ(direct_sound->buffers.size(), 2u);
}

TEST_F(SoundData, TheDeviceKeepsAtMostThirtyTwoEndedBuffersDroppingTheOldest)
{
    std::vector<DSSound*> made;
    for (int i = 0; i < 33; ++i) {
        const std::string name = "k" + std::to_string(i) + ".wav";
        write(name.c_str(), constant_wave(1, 22050, 100 + i, 1000)); // a size each: no reuse
        ASSERT_EQ(DS_PlayWave(name.c_str(), 0, 0, 1.0f), S_OK) << name;
        made.push_back(direct_sound->buffers.back());
    }
    render(1000);
    for (DSSound* b : made)
        halvex::sound::testing::fire_buffer_timer(b);
    ASSERT_EQ(direct_sound->kept.size(), 32u);
    EXPECT_EQ(direct_sound->buffers.size(), 32u);
    EXPECT_EQ(direct_sound->kept.front(), made[1]) << "the first to end went";
    EXPECT_EQ(direct_sound->kept.back(), made[32]);
}

TEST_F(SoundData, PlayWaveDecodesAFileOnceAndTriesAMissingOneOnceUntilTheCacheIsCleared)
{
    log_capture log(program_dir);
    write("p.wav", constant_wave(2, 44100, 1000, 3000));
    ASSERT_EQ(DS_PlayWave("p.wav", 0, 0, 1.0f), S_OK);
    write("p.wav", "not a sound any more");
    EXPECT_EQ(DS_PlayWave("p.wav", 0, 0, 1.0f), S_OK) << "the second play read the file again";
    EXPECT_EQ(direct_sound->buffers.size(), 2u) << "each play has a buffer of its own";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DS_PlayWave("none.wav", 0, 0, 1.0f), E_FAIL);
    const std::string text = log.text();
    const std::string line = "DirectSound::CreateWaveBuffer: E_FAIL \"none.wav\"";
    const auto first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "the missing name was logged again: " << text;

    halvex::sound::clear_buffer_cache();
    EXPECT_EQ(DS_PlayWave("p.wav", 0, 0, 1.0f), E_FAIL) << "the cleared cache still played the old samples";
    write("none.wav", constant_wave(1, 22050, 100, 100));
    EXPECT_EQ(DS_PlayWave("none.wav", 0, 0, 1.0f), S_OK) << "the cleared cache still held the missing name";
}

} // namespace
