#include "sound/sound_settings.h"
#include "sound/voice.h"
#include "sound/voice_volume.h"
#include "sound_fixture.h"

#include <cstring>
#include <map>
#include <string>

namespace {

using halvex::sound::voice_t;
using halvex::sound::voiceinf_t;
using sound_testing::constant_wave;
using sound_testing::sound_fixture;

voiceinf_t record(int speaker, int variant, int group, std::initializer_list<const char*> names, int priority = 0,
                  int flags = 0)
{
    voiceinf_t r{};
    r.key = voice_t{speaker, variant, group}.key();
    r.priority = std::int16_t(priority);
    r.flags = std::uint8_t(flags);
    int i = 0;
    for (const char* n : names)
        std::strncpy(r.names[i++], n, 11);
    return r;
}

std::string fld1(const std::vector<voiceinf_t>& records)
{
    std::string out("FLD1", 4);
    const std::uint32_t size = 44, count = std::uint32_t(records.size()), total = 16 + size * count;
    out.append(reinterpret_cast<const char*>(&total), 4);
    out.append(reinterpret_cast<const char*>(&size), 4);
    out.append(reinterpret_cast<const char*>(&count), 4);
    for (auto& r : records)
        out.append(reinterpret_cast<const char*>(&r), sizeof r);
    return out;
}

class VoiceTable : public sound_fixture {
protected:
    void SetUp() override
    {
        sound_fixture::SetUp();
        for (const char* n : {"a1", "a2", "a3", "b1", "b2", "c1", "c3", "neg"})
            write(std::string("voice\\") + n + ".wav", constant_wave(1, 44100, 64, 100));
        write("sound\\se.wav", constant_wave(1, 44100, 64, 100));
        write("data\\btVoice.dat",
              fld1({
                  record(0, 0, 1, {}, 5), // group 1 header: priority 5
                  record(0, 0, 2, {}, 1), // group 2 header: priority 1
                  record(1, 0, 1, {"a1", "a2", "a3"}), record(2, 0, 2, {"b1", "b2"}), record(3, 0, 1, {"c1", "", "c3"}),
                  record(4, 0, 1, {"", "a2"}), // no default name: never playable
                  record(5, 0, 0, {"*se"}),    // group 0
                  record(6, 0, -1, {"neg"}),   // a group below zero
                  record(1, 0, 1, {"b1"}),     // same key: the first in the file wins
              }));
    }
    // Lets finished voices end and their polls free them, as the window timers would.
    void settle()
    {
        render(128);
        const std::vector<DSSound*> live(direct_sound->buffers.begin(), direct_sound->buffers.end());
        for (DSSound* s : live)
            halvex::sound::testing::fire_buffer_timer(s);
    }
    std::string draw(const voiceinf_t& r)
    {
        auto name = name_of(halvex::sound::play_voice_record(r, 1.0f, 0.0f));
        settle();
        return name;
    }
    static std::string name_of(const halvex::sound::buffer_ptr& p) { return p ? p->name.str() : std::string("(none)"); }
};

TEST_F(VoiceTable, FindsRecordsByPackedKey)
{
    const voiceinf_t* r = halvex::sound::find_voiceinf(1, 0, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->names[0], "a1") << "of equal keys the first in the file is found";
    EXPECT_EQ(halvex::sound::find_voiceinf(9, 0, 1), nullptr);
    const voiceinf_t* neg = halvex::sound::find_voiceinf(6, 0, -1);
    ASSERT_NE(neg, nullptr);
    EXPECT_EQ(neg->group(), -1);
}

TEST_F(VoiceTable, RequestsNeedASpeakerAndAGroup)
{
    EXPECT_FALSE(halvex::sound::play_voice_request({5, 0, 0}, 1.0f, 0.0f)) << "group 0 never plays on its own";
    EXPECT_FALSE(halvex::sound::play_voice_request({0, 0, 1}, 1.0f, 0.0f)) << "speaker 0 never plays on its own";
    EXPECT_TRUE(halvex::sound::play_voice_request({2, 0, 2}, 1.0f, 0.0f));
    // In a list of several the group-0 key is looked up like any other.
    auto result = halvex::sound::play_voice_choice({{5, 0, 0}, {9, 9, 9}}, 1.0f, 0.0f);
    EXPECT_EQ(name_of(result.played), "se");
    EXPECT_EQ(result.speaker, 5);
}

TEST_F(VoiceTable, LowerGroupPriorityIsTriedFirst)
{
    for (int i = 0; i < 20; ++i) {
        auto result = halvex::sound::play_voice_choice({{1, 0, 1}, {2, 0, 2}}, 1.0f, 0.0f);
        ASSERT_TRUE(result.played);
        EXPECT_EQ(result.group, 2) << "group 2 (priority 1) comes before group 1 (priority 5)";
        EXPECT_EQ(result.speaker, 2);
    }
}

TEST_F(VoiceTable, NegativeGroupsHavePriorityZero)
{
    EXPECT_EQ(halvex::sound::group_priority(-1), 0);
    EXPECT_EQ(halvex::sound::group_priority(-128), 0);
    EXPECT_EQ(halvex::sound::group_priority(100), 0);
    auto result = halvex::sound::play_voice_choice({{6, 0, -1}, {1, 0, 1}}, 1.0f, 0.0f);
    EXPECT_EQ(result.group, -1) << "priority 0 of the group below zero comes before 5";
    EXPECT_EQ(halvex::sound::group_priority(1), 5);
    EXPECT_EQ(halvex::sound::group_priority(2), 1);
}

TEST_F(VoiceTable, AlternativesAreDrawnWithTheirOdds)
{
    const voiceinf_t* three = halvex::sound::find_voiceinf(1, 0, 1);
    const voiceinf_t* gap = halvex::sound::find_voiceinf(3, 0, 1);
    std::map<std::string, int> counts;
    const int n = 900;
    for (int i = 0; i < n; ++i)
        counts[draw(*three)]++;
    EXPECT_NEAR(counts["a3"], n * 2 / 3, 60);
    EXPECT_NEAR(counts["a2"], n * 2 / 9, 50);
    EXPECT_NEAR(counts["a1"], n / 9, 40);
    counts.clear();
    for (int i = 0; i < n; ++i)
        counts[draw(*gap)]++;
    EXPECT_NEAR(counts["c3"], n * 2 / 3, 60) << "the empty second slot is skipped";
    EXPECT_NEAR(counts["c1"], n / 3, 60);
    EXPECT_EQ(counts.count("(none)"), 0u);
}

TEST_F(VoiceTable, UnplayableRecordsAndSilentSpeakersAreSkipped)
{
    const voiceinf_t* nodefault = halvex::sound::find_voiceinf(4, 0, 1);
    ASSERT_NE(nodefault, nullptr);
    EXPECT_FALSE(halvex::sound::voice_record_playable(*nodefault, 1.0f));
    EXPECT_FALSE(halvex::sound::voice_record_playable(*halvex::sound::find_voiceinf(2, 0, 2), 0.0f));
    EXPECT_TRUE(halvex::sound::voice_record_playable(*halvex::sound::find_voiceinf(5, 0, 0), 1.0f));
    // Speakers "a…" silent: of the two candidates only the "b…" speaker can speak.
    halvex::sound::voice_speaker_t a, rest;
    a.prefix = "a";
    a.percent = 0;
    rest.percent = 100;
    halvex::sound::set_voice_speakers({a, rest});
    for (int i = 0; i < 10; ++i) {
        auto result = halvex::sound::play_voice_choice({{1, 0, 1}, {2, 0, 2}, {4, 0, 1}}, 1.0f, 0.0f);
        EXPECT_EQ(result.speaker, 2);
    }
    halvex::sound::sound_settings().voice_mute = true;
    EXPECT_FALSE(halvex::sound::play_voice_choice({{1, 0, 1}, {2, 0, 2}}, 1.0f, 0.0f).played);
    halvex::sound::set_voice_speakers({rest});
}

TEST_F(VoiceTable, ChoiceEdgeCases)
{
    EXPECT_FALSE(halvex::sound::play_voice_choice({}, 1.0f, 0.0f).played);
    auto one = halvex::sound::play_voice_choice({{2, 0, 2}}, 1.0f, 0.0f);
    EXPECT_TRUE(one.played);
    EXPECT_EQ(one.variant, 0);
    auto missing = halvex::sound::play_voice_choice({{7, 0, 1}, {8, 0, 1}}, 1.0f, 0.0f);
    EXPECT_FALSE(missing.played);
}

} // namespace
