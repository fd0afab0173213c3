// The puppet data file: kinds, points, shadow points, motions and their normalisation, and the
// entries that are skipped.
#include "base/log.h"
#include "base/path.h"
#include "platform/win32/file.h"
#include "puppet_fixture.h"
#include "sprite/puppet/puppet_data.h"
#include "testing/temp_env.h"

#include <cmath>
#include <filesystem>

namespace puppet_test {
namespace {

using halvex::puppet::anime_part_t;
using halvex::puppet::name_t;
using halvex::puppet::shared_t;

shared_t load(const std::string& json)
{
    shared_t t;
    t.load(hvdl_from_json(json));
    return t;
}

TEST(PuppetData, KindsAndTheirFlags)
{
    shared_t t = load(R"({
        "xx": {"A": {"STAND": {"A": [[8, "stand"]]}}},
        "x": {"P": {"STAND": [[8, "stand"]]}},
        "s": {"HERO": {"STAND": [[8, "stand"]]}, "ONLYPOINTS": {".l": ["a"], ".s": 0}},
        "S": {"PLAIN": {"STAND": [[8, "stand"]]}},
        "m": {"UNIT": {"STAND": [[8, "stand"]]}},
        "a": {"BONE": {"STAND": [[8, "stand"]]}},
        "q": 5
    })");
    EXPECT_EQ(t.kinds.size(), 4u)
        << "S and s are one kind; the two-character key and the non-object member are skipped";
    struct row {
        int kind;
        const char* name;
        int flat, model;
    } rows[] = {{'x', "P", 0, 0},    {'S', "HERO", 1, 0},       {'M', "UNIT", 0, 1},
                {'A', "BONE", 1, 0}, {'S', "ONLYPOINTS", 0, 0}, {'S', "PLAIN", 0, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto* p = t.find(r.kind, r.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->flat, r.flat);
        EXPECT_EQ(p->model, r.model);
    }
}

TEST(PuppetData, PointsAndShadowPoints)
{
    shared_t t = load(R"({"M": {
        "U": {".l": ["R_hand", 7, "l_Foot"], ".s": [0, "1", -1, "x"]},
        "V": {".l": "single", ".s": 3}
    }})");
    const auto* u = t.find('M', "U");
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->points.size(), 3u);
    EXPECT_EQ(u->points[0], name_t("R_hand")) << "point names keep their case";
    EXPECT_EQ(u->points[1], name_t("7"));
    EXPECT_EQ(u->points[2], name_t("l_Foot"));
    EXPECT_EQ(u->shadow_points, (std::vector<std::uint32_t>{0, 1})) << "-1 and text that is no number are skipped";
    const auto* v = t.find('M', "V");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->points, std::vector<name_t>{name_t("single")});
    EXPECT_EQ(v->shadow_points, std::vector<std::uint32_t>{3});
}

TEST(PuppetData, TimingIsNormalisedByL)
{
    shared_t t = load(R"({"S": {"P": {
        "ATTACK": {"_A": [[8, "a"]], "_L": 0.5, "_H": 1.0, "_D": 2.0},
        "BACK": {"_A": [[8, "a"]], "_L": -0.5, "_H": 1.0, "_D": 2.0},
        "NOD": {"_A": [[8, "a"]], "_L": 0.5, "_H": 1.0},
        "BARE": [[8, "a"]],
        "ODD": {"_L": "1", "_H": [1], "_P": 0.25, "_V": "ready", "_X": 1, "LONG": 5}
    }}})");
    const auto* p = t.find('S', "P");
    ASSERT_NE(p, nullptr);
    const auto raw = [&](const char* name) -> const halvex::puppet::anime_inf_t::raw_t& {
        return *p->motions.at(name)->raw;
    };
    EXPECT_DOUBLE_EQ(raw("ATTACK").L, 0.5);
    EXPECT_DOUBLE_EQ(raw("ATTACK").H, 1.5);
    EXPECT_DOUBLE_EQ(raw("ATTACK").D, 2.5);
    EXPECT_TRUE(raw("ATTACK").flag);
    EXPECT_DOUBLE_EQ(raw("BACK").L, 0.5);
    EXPECT_DOUBLE_EQ(raw("BACK").H, 1.0);
    EXPECT_DOUBLE_EQ(raw("BACK").D, 2.0);
    EXPECT_TRUE(std::isnan(raw("NOD").D)) << "an unset D stays unset";
    EXPECT_DOUBLE_EQ(raw("NOD").H, 1.5);
    EXPECT_DOUBLE_EQ(raw("BARE").L, 0.0);
    EXPECT_FALSE(raw("BARE").flag);
    ASSERT_EQ(raw("BARE").parts->size(), 1u);
    const auto& odd = *p->motions.at("ODD");
    EXPECT_DOUBLE_EQ(odd.raw->L, 0.0) << "a string is not a number";
    EXPECT_FALSE(odd.raw->flag);
    EXPECT_FLOAT_EQ(odd.pull, 0.25f);
    EXPECT_EQ(odd.follow_up, name_t("READY"));
}

TEST(PuppetData, PartEntries)
{
    shared_t t = load(R"({"S": {"P": {"M": {"_A": [
        [8, "stand"],
        [1, 0.25],
        [10, 3, "walk"],
        [3, 1.5, 2],
        [12, 0.7, "swing"],
        [9, "0.75"],
        [9, "abc"],
        "not an entry",
        [],
        ["x", 1],
        [2147483656, "high"]
    ]}}}})");
    const auto& parts = *t.find('S', "P")->motions.at("M")->raw->parts;
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts[0].name, name_t("STAND")) << "animation names are upper-cased";
    EXPECT_DOUBLE_EQ(parts[1].duration(), 0.25);
    EXPECT_EQ(parts[2].count(), 3);
    EXPECT_EQ(parts[2].name, name_t("WALK"));
    EXPECT_EQ(parts[3].count(), 2) << "the count is written over the low half of the duration";
    EXPECT_DOUBLE_EQ(parts[4].offset, 0.7);
    EXPECT_DOUBLE_EQ(parts[5].duration(), 0.75) << "a string read as the duration";
    EXPECT_TRUE(parts[5].name.empty());
    EXPECT_DOUBLE_EQ(parts[6].duration(), 0.0);
    EXPECT_EQ(parts[7].flags, 8u) << "bit 31 is cleared";
}

TEST(PuppetData, EventsAndTheirSkips)
{
    shared_t t = load(R"({"M": {"U": {
        "HIT": {"_E": [[0, 0.5], [1, 0.25, 7, 1.5], [2, 1.0], [2, 0.5, 1, 2.0, true], [5, 0.1], [0, "x"], [0], 3,
                       [0, 0.5, "sc004", 0.5]]},
        "KEEP": {"_E": [[0, 0.1, "sc004"]]}
    }}, "m": {"U": {"KEEP": {"_E": [[9, 0.1], [0, "nan"]]}}}})");
    const auto* u = t.find('M', "U");
    ASSERT_NE(u, nullptr);
    const auto& events = u->motions.at("HIT")->events;
    ASSERT_EQ(events.size(), 5u);
    std::vector<double> times;
    for (const auto& [time, e] : events)
        times.push_back(time);
    EXPECT_EQ(times, (std::vector<double>{0.25, 0.5, 0.5, 0.5, 1.0}));
    auto it = events.equal_range(0.5).first;
    const auto* first = dynamic_cast<const halvex::puppet::sound_t*>(it->second.get());
    ASSERT_NE(first, nullptr) << "equal times keep list order";
    EXPECT_TRUE(first->name.empty());
    EXPECT_FLOAT_EQ(first->volume, 1.0f);
    const auto* smoke = dynamic_cast<const halvex::puppet::smoke_t*>((++it)->second.get());
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->point, 1);
    EXPECT_TRUE(smoke->cloud);
    const auto* call = dynamic_cast<const halvex::puppet::callback_t*>(events.find(0.25)->second.get());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->value, 7);
    EXPECT_DOUBLE_EQ(call->argument, 1.5);
    EXPECT_EQ(u->motions.at("KEEP")->events.size(), 1u) << "a list without a valid entry leaves the events";
}

TEST(PuppetData, NamesDifferingOnlyInCaseShareARecord)
{
    shared_t t = load(R"({"S": {"hero": {"stand": [[8, "a"]]}, "HERO": {".l": "p", "Walk": [[8, "w"]]}}})");
    ASSERT_EQ(t.kinds.at('S').size(), 1u);
    const auto* p = t.find('S', "HERO");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->motions.size(), 2u);
    EXPECT_TRUE(p->motions.count("STAND"));
    EXPECT_TRUE(p->motions.count("WALK"));
    EXPECT_EQ(t.find('S', "hero"), nullptr) << "lookups compare exactly";
}

TEST(PuppetData, BrokenDocumentsGiveAnEmptyTable)
{
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0x29, 0x05}, hvdl_from_json(R"({"S": 3})")}) {
        shared_t t;
        t.load(bytes);
        EXPECT_TRUE(t.kinds.empty());
    }
}

// A file that is not one whole document is damaged, however little is missing or left over: the
// table stays empty and the load says what was wrong, with the sizes.
TEST(PuppetData, ADocumentCutShortOrWithBytesAfterItIsRefused)
{
    const std::vector<std::uint8_t> whole = hvdl_from_json(R"({"S": {"hero": {".l": ["head"]}}})");
    const auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(whole.begin(), whole.begin() + n); };
    std::vector<std::uint8_t> longer = whole;
    longer.push_back(0);
    const std::string n = std::to_string(whole.size());
    struct row_t {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string why;
    };
    const row_t rows[] = {
        {"whole", whole, ""},
        {"one byte short", cut(whole.size() - 1), "the " + std::to_string(whole.size() - 1) + " bytes do not decode"},
        {"half", cut(whole.size() / 2), "the " + std::to_string(whole.size() / 2) + " bytes do not decode"},
        {"one byte long", longer, "the document ends at byte " + n + " of " + std::to_string(whole.size() + 1)},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.what);
        shared_t t;
        EXPECT_EQ(t.load(row.bytes), row.why);
        EXPECT_EQ(t.kinds.empty(), !row.why.empty());
    }
}

TEST(PuppetData, AHalfDataFileIsLoggedWithItsName)
{
    const std::string dir = testing_env::make_temp_dir("puppet");
    std::filesystem::create_directories(dir + "/data");
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
    set_log_file_path(platform::wide_from_utf8(dir + "/test.log"));
    const std::vector<std::uint8_t> whole = hvdl_from_json(R"({"S": {"hero": {".l": ["head"]}}})");
    testing_env::write_file_bytes(dir + "/data/btPuppet.dat", std::string(whole.begin(), whole.begin() + 5));
    EXPECT_TRUE(shared_t::acquire()->kinds.empty());
    set_log_file_path(L"");
    halvex::paths::set_program_folder(L"");
    const std::string log = testing_env::read_file_bytes(dir + "/test.log");
    EXPECT_NE(log.find("btPuppet: error: the 5 bytes do not decode: no puppet has motions of its own. \""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("btPuppet.dat\"\r\n"), std::string::npos) << log;
}

TEST(PuppetData, TheTableLivesWhileHeld)
{
    std::weak_ptr<shared_t> weak;
    {
        auto a = shared_t::acquire();
        auto b = shared_t::acquire();
        EXPECT_EQ(a, b);
        weak = a;
    }
    EXPECT_TRUE(weak.expired()) << "the last holder frees the table";
}

} // namespace
} // namespace puppet_test
