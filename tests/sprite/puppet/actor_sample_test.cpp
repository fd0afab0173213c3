// The sample actor records "btActor" against the sample unit table and archive: every kind the
// sample floors place names its record through its puppet id, every sprite and model a record
// names loads with the motions the actors play, and every HP panel's kind has its portrait.
#include "base/archive/archive.h"
#include "base/format.h"
#include "base/path.h"
#include "hvlib/fld/fld.h"
#include "platform/win32/file.h"
#include "puppet_fixture.h"
#include "sprite/puppet/model_holder.h"
#include "sprite/puppet/puppet.h"
#include "sprite/puppet/sprite_holder.h"
#include "sprite/sprite/sprite.h"
#include "sprite/sprite_fixture.h"

#include <cstring>
#include <string>

namespace {

#pragma pack(push, 1)
struct actor_row_t {
    std::int32_t key;
    std::int32_t puppet_kind;
    std::int32_t number;
    char model_name[24];
    char passive_name[12];
    float param_a;
    std::uint8_t rest[44];
};
struct unit_row_t {
    std::int32_t id;
    std::int32_t race_value;
    std::int32_t puppet_id;
    std::int32_t type;
    std::uint8_t rest[60];
};
#pragma pack(pop)
static_assert(sizeof(actor_row_t) == 96);
static_assert(sizeof(unit_row_t) == 76);

// The puppet name a record builds: the model folder by `param_a`, the item sprite for
// number -1, else the unit sprite of its number. The model name is read within its field.
std::string puppet_name(const actor_row_t& row)
{
    if (row.puppet_kind == 'M')
        return std::string(row.param_a < 0 ? "OBJ" : "ENEMY") + "\\" +
               std::string(row.model_name, strnlen(row.model_name, sizeof row.model_name));
    if (row.number == -1) return "BATTLE\\ITEM";
    return halvex::format("UNIT\\CH%03d", row.number);
}

class SampleActors : public sprite_test::SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        const std::string bin = std::string(HALVEX_BINARY_DIR) + "/bin";
        halvex::paths::set_program_folder(platform::wide_from_utf8(bin));
        ASSERT_TRUE(halvex::archive::mount(platform::wide_from_utf8(bin + "/data.pak")));
    }
    void TearDown() override
    {
        halvex::archive::unmount_all();
        halvex::paths::set_program_folder(L"");
        SpriteTest::TearDown();
    }
};

TEST_F(SampleActors, EveryPlacedKindNamesItsActorRecord)
{
    // The party, the sample dungeon's enemies, stops and traps, the first dungeon's units and
    // exits, and the kinds that splitting, transforming, merging, capture and the bombs make.
    const std::int32_t placed[] = {10,   20,   30,   0x20000100, 491,  101,  102,  104,  105,  106,
                                   107,  108,  109,  110,        111,  190,  191,  470,  480,  481,
                                   484,  485,  486,  487,        488,  489,  492,  1011, 1012, 1013,
                                   1014, 1015, 1016, 2001,       2002, 2003, 2004, 2046, 2047, 2048};
    halvex::fld_t<unit_row_t> units("btUnit");
    halvex::fld_t<actor_row_t> actors("btActor");
    for (std::int32_t kind : placed) {
        SCOPED_TRACE(kind);
        const unit_row_t* unit = units.find(kind);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->puppet_id, kind);
        EXPECT_NE(actors.find(kind), nullptr);
    }
    // Items keep their generic kind at the same offset and show as the item sprite through it.
    for (const unit_row_t& unit : units) {
        if (unit.type < 6 || unit.type > 11) continue;
        SCOPED_TRACE(unit.id);
        const actor_row_t* actor = actors.find(unit.puppet_id);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->puppet_kind, 'S');
        EXPECT_EQ(actor->number, -1);
    }
}

TEST_F(SampleActors, EveryRecordsSpriteOrModelLoadsWithTheActorsMotions)
{
    halvex::fld_t<actor_row_t> actors("btActor");
    ASSERT_GT(actors.size(), 0u);
    int sprites = 0, models = 0;
    for (const actor_row_t& row : actors) {
        SCOPED_TRACE(row.key);
        if (row.puppet_kind == 'E') continue; // an effect puppet names no file
        const std::string name = puppet_name(row);
        SCOPED_TRACE(name);
        halvex::puppet::puppet_t puppet(nullptr, row.puppet_kind, name.c_str(), 1.0f);
        if (row.puppet_kind == 'M') {
            auto* holder = dynamic_cast<halvex::puppet::model_t*>(puppet.impl().holder.get());
            ASSERT_TRUE(holder && holder->model());
            EXPECT_TRUE(puppet.impl().record->motions.contains("STAND"));
            ++models;
            continue;
        }
        auto* holder = dynamic_cast<halvex::puppet::sprite_t*>(puppet.impl().holder.get());
        ASSERT_TRUE(holder && holder->sprite());
        for (const char* frame : {"STAND_1", "RUN_1", "BASIC_1"})
            EXPECT_NE(holder->sprite()->GetAnimation(frame), nullptr) << frame;
        for (const char* motion : {"STAND", "RUN", "DAMAGE", "DEAD", "READY", "HUNGRY", "FREEZE", "NONE"})
            EXPECT_TRUE(puppet.impl().record->motions.contains(motion)) << motion;
        ++sprites;
    }
    EXPECT_GT(sprites, 0);
    EXPECT_GT(models, 0);
    // The texture layer is a fake that takes any name: the pictures must be in the archive.
    ASSERT_FALSE(sprite_test::layers().textures_loaded.empty());
    for (const std::string& texture : sprite_test::layers().textures_loaded)
        EXPECT_NE(halvex::archive::find(platform::wide_from_utf8(texture)).entry, nullptr) << texture;
}

TEST_F(SampleActors, EveryPanelKindHasItsPortraitInTheArchive)
{
    // The HP panels show the picture "battle\chNNN" by the record's number: the party and the valets.
    halvex::fld_t<actor_row_t> actors("btActor");
    for (const std::int32_t kind : {10, 20, 30, 0x20000100, 491}) {
        SCOPED_TRACE(kind);
        const actor_row_t* row = actors.find(kind);
        ASSERT_NE(row, nullptr);
        const std::string name = halvex::format("battle\\ch%03d", row->number);
        const std::string path = ResourcePath(resource_path_table, resource_kind::picture, name.c_str());
        EXPECT_NE(halvex::archive::find(platform::wide_from_utf8(path)).entry, nullptr) << path;
    }
}

TEST_F(SampleActors, TheFullLengthModelNameLoadsOnlyWhenReadWithinItsField)
{
    halvex::fld_t<actor_row_t> actors("btActor");
    const actor_row_t* pillar = actors.find(109);
    ASSERT_NE(pillar, nullptr);
    ASSERT_EQ(std::memchr(pillar->model_name, 0, sizeof pillar->model_name), nullptr) << "no NUL in the field";
    EXPECT_STREQ(pillar->passive_name, "STAND") << "the next field follows at once";

    halvex::puppet::puppet_t pillar_puppet(nullptr, 'M', puppet_name(*pillar).c_str(), 1.0f);
    auto* holder = dynamic_cast<halvex::puppet::model_t*>(pillar_puppet.impl().holder.get());
    EXPECT_TRUE(holder && holder->model());
    // What a read running on into the next field would ask for.
    const std::string unbounded = "OBJ\\" + std::string(pillar->model_name, 24) + pillar->passive_name;
    halvex::puppet::puppet_t overrun(nullptr, 'M', unbounded.c_str(), 1.0f);
    holder = dynamic_cast<halvex::puppet::model_t*>(overrun.impl().holder.get());
    EXPECT_FALSE(holder && holder->model()) << "a name read past the field names no file";
}

} // namespace
