// The camp's small helpers: weak lists, rounding, revisions, key edges, seeds, item entries,
// matrices, and the defaults of the game-state interface.
#include "base/random.h"
#include "battle/camp_io/camp_io.h"
#include "battle/data/indexed_variables.h"
#include "battle/info/records.h"
#include "camp/util/row_values.h"
#include "camp/util/utility.h"
#include "camp/util/weak_list.h"
#include "core/draw/node.h"
#include "graphics/input/di_application.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace halvex;
using halvex::camp::round_half_even_double;

namespace {
struct element_t {
    explicit element_t(int i) : id(i) {}
    int id = 0;
    std::weak_ptr<int> owner;
};
using weak_list_t = ptr_container::container_t<element_t>;

std::vector<int> ids_of(weak_list_t& list)
{
    std::vector<int> out;
    list.for_each([&](const std::shared_ptr<element_t>& e) { out.push_back(e->id); });
    return out;
}
} // namespace

TEST(CampWeakList, PruningTakesTheDeadEndsButNotTheMiddle)
{
    weak_list_t list;
    auto first = std::make_shared<element_t>(1);
    auto middle = std::make_shared<element_t>(2);
    auto last = std::make_shared<element_t>(3);
    for (auto* e : {&first, &middle, &last})
        camp::weak_list_prune_push_back(list, *e);
    middle.reset();
    auto fourth = std::make_shared<element_t>(4);
    camp::weak_list_prune_push_back(list, fourth);
    EXPECT_EQ(list.size(), 4u) << "a dead entry between live ones was taken by an append";

    first.reset();
    last.reset();
    fourth.reset();
    auto fifth = std::make_shared<element_t>(5);
    camp::weak_list_prune_push_back(list, fifth);
    EXPECT_EQ(list.size(), 1u) << "dead entries at the ends were left";
    EXPECT_EQ(ids_of(list), std::vector<int>{5});

    EXPECT_FALSE(camp::weak_list_prune_push_back(list, std::shared_ptr<element_t>()));
    EXPECT_EQ(list.size(), 1u) << "an empty pointer was appended";
}

TEST(CampWeakList, AnAppendDuringAWalkPrunesNothing)
{
    weak_list_t list;
    auto dead = std::make_shared<element_t>(1);
    auto live = std::make_shared<element_t>(2);
    camp::weak_list_prune_push_back(list, dead);
    camp::weak_list_prune_push_back(list, live);
    auto added = std::make_shared<element_t>(3);
    list.for_each([&](const std::shared_ptr<element_t>& e) {
        if (e->id != 2) return;
        dead.reset();
        camp::weak_list_prune_push_back(list, added);
        EXPECT_EQ(list.size(), 3u) << "the walk's list was pruned under it";
    });
    EXPECT_EQ(ids_of(list), (std::vector<int>{2, 3}));
}

TEST(CampWeakList, TheTwinsRaiseTheOrderCounterOrSetTheOwner)
{
    weak_list_t list;
    auto e = std::make_shared<element_t>(1);
    const auto before = draw::order_counter;
    camp::weak_list_prune_push_back_ordered(list, e);
    EXPECT_EQ(draw::order_counter, before + 1);

    auto owner = std::make_shared<int>(9);
    auto owned = std::make_shared<element_t>(2);
    EXPECT_TRUE(camp::weak_list_prune_push_back_owned(list, owned, std::weak_ptr<int>(owner)));
    EXPECT_EQ(owned->owner.lock(), owner);
}

TEST(CampWeakList, StaleEntriesAndTheLastLiveOne)
{
    auto a = std::make_shared<element_t>(1);
    auto b = std::make_shared<element_t>(2);
    auto c = std::make_shared<element_t>(3);
    std::vector<std::weak_ptr<element_t>> list{a, b, c};
    c.reset();
    EXPECT_EQ(camp::last_live_entry(list), b);
    camp::remove_stale_entries(list, a.get());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].lock(), b);
    b.reset();
    EXPECT_EQ(camp::last_live_entry(list), nullptr);
}

TEST(CampUtilities, RoundingGoesToTheEvenNeighbourOnTies)
{
    const struct {
        double in, out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.4999, 1}, {1.5001, 2}, {-0.4, 0}, {7.0, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(round_half_even_double(c.in), c.out);
    }
}

TEST(CampUtilities, TheRevisionSkipsZero)
{
    camp::revised_text_t<std::string> text;
    text.revision = -1;
    EXPECT_FALSE(text.set("")) << "the same text counted as a change";
    EXPECT_EQ(text.revision, -1);
    EXPECT_TRUE(text.set("a"));
    EXPECT_EQ(text.revision, 1) << "after -1 the revision came to 0";
    EXPECT_TRUE(text.set("b"));
    EXPECT_EQ(text.revision, 2);
    EXPECT_TRUE(camp::range_is_newline("\n"));
    EXPECT_FALSE(camp::range_is_newline("\n\n"));
    EXPECT_FALSE(camp::range_is_newline(""));
}

TEST(CampUtilities, FormattingIntoTheFixedBufferCutsToFit)
{
    char buffer[256];
    EXPECT_EQ(camp::sprintf_256(buffer, "%s %u/%u", "Bag", 3u, 40u), 8);
    EXPECT_STREQ(buffer, "Bag 3/40");
    const std::string long_text(400, 'x');
    EXPECT_EQ(camp::sprintf_256(buffer, "%s", long_text.c_str()), 255);
    EXPECT_EQ(std::strlen(buffer), 255u);
}

TEST(CampUtilities, ASignedVariablePastTheEndReadsZero)
{
    data::set_signed_variable(2, 41);
    const auto size = data::signed_variables().size();
    EXPECT_EQ(data::signed_variable_at(2), 41);
    EXPECT_EQ(data::signed_variable_at(std::uint32_t(size)), 0);
    data::set_signed_variable(2, 0);
}

TEST(CampUtilities, KeyEdgesAndModifierTwins)
{
    DIApplication& di = di_application();
    BYTE saved_now[256], saved_prev[256];
    std::memcpy(saved_now, di.keyboard_state, 256);
    std::memcpy(saved_prev, di.keyboard_prev, 256);
    std::memset(di.keyboard_state, 0, 256);
    std::memset(di.keyboard_prev, 0, 256);
    di.keyboard_prev[DIK_RETURN] = 0x80; // let go
    di.keyboard_prev[DIK_SPACE] = 0x80;  // still held
    di.keyboard_state[DIK_SPACE] = 0x80;
    di.keyboard_state[DIK_A] = 0x80;       // just pressed
    di.keyboard_prev[DIK_RCONTROL] = 0x80; // above the codes that are asked
    EXPECT_TRUE(input_key_released(DIK_RETURN));
    EXPECT_FALSE(input_key_released(DIK_SPACE));
    EXPECT_FALSE(input_key_released(DIK_A));
    EXPECT_FALSE(input_key_released(DIK_RCONTROL));
    EXPECT_FALSE(input_key_released(-1));
    EXPECT_FALSE(input_key_released(256));
    std::memcpy(di.keyboard_state, saved_now, 256);
    std::memcpy(di.keyboard_prev, saved_prev, 256);

    const struct {
        int in, out;
    } twins[] = {{54, 42}, {157, 29}, {184, 56}, {220, 219}, {42, 42}, {29, 29}, {30, 30}, {0, 0}, {221, 221}};
    for (const auto& t : twins) {
        SCOPED_TRACE(t.in);
        EXPECT_EQ(normalize_modifier_key(t.in), t.out);
    }
}

TEST(CampUtilities, TheSeedTakesTwoWordsOfTheSeedSourceAndStepsAsXorshift64)
{
    set_random_seed_source_seed(5);
    std::uint32_t words[4];
    random_seed_source(words);
    set_random_seed_source_seed(5);
    xorshift64_t g;
    xorshift64_seed(g);
    EXPECT_EQ(g.words[0], words[0]);
    EXPECT_EQ(g.words[1], words[1]);
    std::uint64_t x = std::uint64_t(words[0]) | (std::uint64_t(words[1]) << 32);
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    EXPECT_EQ(g(), std::uint32_t(x)) << "a draw is the low word of one step";
    EXPECT_EQ(g.words[1], std::uint32_t(x >> 32));
}

TEST(CampUtilities, ItemEntriesKeysAndPlainness)
{
    info::unitinf_t known{}, unknown{};
    known.set<std::uint8_t>(68, 1);
    data::item_t piece;
    piece.id = 7;
    piece.info = &known;
    piece.flags = data::item_t::equipment;
    piece.count = 12; // its wearer
    piece.value = 3;  // its plus level
    EXPECT_EQ(piece.stack_count(), 1);
    EXPECT_EQ(camp::item_entry_key(piece), (camp::item_entry_key_t{7, 3}));
    data::item_t stack = piece;
    stack.flags = 0;
    stack.count = 4;
    EXPECT_EQ(stack.stack_count(), 4);
    EXPECT_EQ(camp::item_entry_key(stack), (camp::item_entry_key_t{7, 0}));

    const struct {
        const char* name;
        std::int32_t id;
        const info::unitinf_t* info;
        std::uint32_t flags;
        bool plain;
    } cases[] = {
        {"empty entry", 0, &known, 0x10, true},       {"marked unknown", 7, &known, 0x08, true},
        {"marked known", 7, &unknown, 0x10, false},   {"both marks", 7, &unknown, 0x18, false},
        {"known by its record", 7, &known, 0, false}, {"unknown by its record", 7, &unknown, 0, true},
        {"without a record", 7, nullptr, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data::item_t e;
        e.id = c.id;
        e.info = c.info;
        e.flags = c.flags;
        EXPECT_EQ(camp::item_entry_plain(e), c.plain);
    }
}

TEST(CampUtilities, TranslationsAndValuePairs)
{
    EXPECT_EQ(camp::make_translation_matrix(0, 0), identity_matrix_handle()) << "no move is the shared identity";
    const auto moved = camp::make_translation_matrix(3, -4);
    ASSERT_TRUE(moved);
    EXPECT_NE(moved, identity_matrix_handle());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(moved.get()) % 16, 0u);
    EXPECT_FLOAT_EQ(moved->_41, 3);
    EXPECT_FLOAT_EQ(moved->_42, -4);
    EXPECT_FLOAT_EQ(moved->_43, 0);
    EXPECT_FLOAT_EQ(moved->_11, 1);
    EXPECT_FLOAT_EQ(moved->_44, 1);

    camp::value_pair_t pair;
    const auto before = draw::order_counter;
    EXPECT_FALSE(camp::set_value_pair_if_changed(pair, 0, 0.0f));
    EXPECT_EQ(draw::order_counter, before);
    EXPECT_TRUE(camp::set_value_pair_if_changed(pair, 5, 0.0f));
    EXPECT_TRUE(camp::set_value_pair_if_changed(pair, 5, 1.5f));
    EXPECT_EQ(pair, (camp::value_pair_t{5, 1.5f}));
    EXPECT_EQ(draw::order_counter, before + 2);
}

namespace {
// Records what the interface's own operations hand to the implementation's.
class recording_io_t : public camp::camp_io_t {
public:
    const data::item_t* compared = reinterpret_cast<const data::item_t*>(1);
    bool compare = false;
    std::uint32_t colour = 1;
    bool usable = false;
    void player_status_view(camp::status_view_t&, const data::item_t* c, bool cmp, std::uint32_t col) override
    {
        compared = c;
        compare = cmp;
        colour = col;
    }
    bool is_usable(std::int32_t) override { return usable; }
};
} // namespace

TEST(CampUtilities, TheInterfaceDefaults)
{
    recording_io_t io;
    camp::io_t& base = io;
    EXPECT_FALSE(base.player_has_passive37());
    EXPECT_FALSE(base.game_mode_flag());
    EXPECT_TRUE(base.save_allowed());
    base.auto_identify_bag();

    camp::status_view_t view;
    data::item_t item;
    base.status_view(view, &item, false, 0xFF00FF00u);
    EXPECT_EQ(io.compared, &item);
    EXPECT_FALSE(io.compare);
    EXPECT_EQ(io.colour, 0xFF00FF00u);
    base.status_view(view);
    EXPECT_EQ(io.compared, nullptr);
    EXPECT_TRUE(io.compare);
    EXPECT_EQ(io.colour, 0u);

    EXPECT_EQ(base.usable_state(0), 0);
    io.usable = true;
    EXPECT_EQ(base.usable_state(0), 1);
}

TEST(CampUtilities, RowValuesReadOnlyTheirOwnHeldType)
{
    const data_value_t command = data_value_t::hold(camp::text_row_t{58, true});
    const data_value_t priced = data_value_t::hold(camp::text_number_row_t{60, 250u});
    const data_value_t other_pair = data_value_t::hold(std::pair<std::int32_t, std::int64_t>{58, 1});
    const data_value_t plain_integer(58);
    const data_value_t boolean(true);

    EXPECT_TRUE(camp::is_text_row(command));
    EXPECT_EQ(camp::text_row(command), (camp::text_row_t{58, true}));
    EXPECT_EQ(camp::text_row_number(priced), 250u);
    for (const data_value_t* v : {&priced, &other_pair, &plain_integer, &boolean}) {
        SCOPED_TRACE(v->tag());
        EXPECT_FALSE(camp::is_text_row(*v));
        EXPECT_FALSE(camp::text_row(*v));
    }
    for (const data_value_t* v : {&command, &other_pair, &plain_integer, &boolean})
        EXPECT_FALSE(camp::text_row_number(*v));
}

TEST(CampUtilities, TheEquipmentStepHandsTheWornPieceOfAKind)
{
    info::unitinf_t weapon{}, armour{};
    weapon.set<std::int32_t>(12, 7);
    armour.set<std::int32_t>(12, 8);
    data::inventory_t bag;
    const auto piece = [](std::int32_t id, const info::unitinf_t* info, std::int32_t owner) {
        data::item_t e;
        e.id = id;
        e.info = info;
        e.flags = data::item_t::equipment;
        e.count = owner;
        return e;
    };
    bag.items = {piece(1, &weapon, 0), piece(2, &weapon, 10), piece(3, &armour, 20)};
    std::vector<std::pair<std::int32_t, const data::item_t*>> handed;
    const auto collect = [&](std::int32_t key, const data::item_t* entry) { handed.emplace_back(key, entry); };
    camp::equipment_lookup_step(bag, 10, 0, collect);
    camp::equipment_lookup_step(bag, 10, 1, collect);
    camp::equipment_lookup_step(bag, 10, 3, collect);
    camp::equipment_lookup_step(bag, 10, -1, collect);
    ASSERT_EQ(handed.size(), 2u) << "a kind outside 0 to 2 handed something";
    EXPECT_EQ(handed[0].first, 10);
    EXPECT_EQ(handed[0].second, &bag.items[1]);
    EXPECT_EQ(handed[1].second, nullptr) << "unit 10 wears no armour";
}
