#include "app/settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/tables.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/movement/visibility.h"
#include "battle/logic/walk_fixture.h"
#include "battle/unit/logic.h"
#include "battle/unit/neighbours.h"

#include <algorithm>

using namespace halvex::battle;
using namespace walks;

namespace {

// Enemy kinds: one that the reveal never forces (passive 85), one whose kind field is 2, and an
// obstacle.
constexpr std::int32_t unrevealed_kind = 520, other_type_kind = 521, obstacle_kind = 522;

using id_set_t = std::set<std::int32_t>;

} // namespace

class VisibilityTest : public walk_fixture {
protected:
    void SetUp() override
    {
        walk_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(unrevealed_kind, 1, 100),
                     kind_row(other_type_kind, 2, 100), kind_row(obstacle_kind, 1, 100).u8(70, 0x10),
                     kind_row(valet_kind, 0, 40), kind_row(trap_kind, 3, 0)});
        write_table("btPassive", 48, {passive(unrevealed_kind, 85), passive(disguise, 999)});
        halvex::info::unit_table().unload();
        halvex::info::passive_table().unload();
        draw_floor(passage_between_rooms);
        hero = player_at({2, 1});
        set_exclamation(true);
    }
    void TearDown() override
    {
        set_exclamation(true);
        unit::set_view_decider(nullptr);
        walk_fixture::TearDown();
    }
    static void move_to(units::unit_t& u, units::cell_t cell) { u.set_area({cell.x, cell.z, cell.x + 1, cell.z + 1}); }
    static void set_exclamation(bool on) { halvex::app::shell_settings().BtlExclamation = on ? 1 : 0; }
    static void set_reveal(bool on)
    {
        auto& flags = halvex::data::dungeon_run_record()->edit().floor_event_flags;
        flags = on ? flags | 0x200u : flags & ~0x200u;
    }
    logic::visibility_batch batch() { return {{}, {}, false, dynamic_cast<logic::pc_t*>(hero->logic()), false, {}}; }
    // A hidden object, as an earlier update left it.
    static std::shared_ptr<int> hide(units::object_t& o) { return o.sight_token = std::make_shared<int>(0); }
    static std::vector<std::int32_t> hidden_ids(const logic::visibility_batch& b)
    {
        std::vector<std::int32_t> ids;
        for (const auto& h : b.newly_hidden)
            ids.push_back(h.id);
        return ids;
    }
    // A unit that hides from the player (it can hide and its AI says it is hidden).
    void make_hiding(units::unit_t& u)
    {
        auto& npc = dynamic_cast<units::npc_unit_t&>(u);
        npc.can_hide = 1;
        npc.logic_ai().hidden = true;
    }
    void update_by_room(logic::visibility_batch& b, std::int32_t room, std::int32_t margin = 1,
                        logic::pending_ids_t pending = {})
    {
        logic::update_visibility(b, *battle, *hero, margin, pending, room);
        EXPECT_EQ(pending, nullptr) << "the update destroys the pending set";
    }

    std::shared_ptr<units::unit_t> hero;
};

TEST_F(VisibilityTest, ARoomViewShowsEveryObjectAndSeesWhatThePlayerPerceives)
{
    set_exclamation(false); // no alert tokens among the hide tokens
    const auto near = walker(enemy_kind, {3, 2});
    const auto hidden_far = walker(enemy_kind, {8, 2});
    const auto shown_far = walker(enemy_kind, {7, 1});
    const auto listed = walker(enemy_kind, {8, 1});
    const auto in_passage = walker(enemy_kind, {4, 2}); // within the margin of 2
    const auto hider = walker(enemy_kind, {1, 2});
    make_hiding(*hider);
    const auto trap_near = lay(trap_kind, {1, 1});
    const auto trap_far = lay(trap_kind, {7, 2});
    const std::shared_ptr<int> far_token = hide(*hidden_far), trap_token = hide(*trap_far);

    auto b = batch();
    update_by_room(b, 0, 2, std::make_unique<id_set_t>(id_set_t{listed->id}));
    EXPECT_EQ(b.seen_ids, (id_set_t{near->id, listed->id, in_passage->id, trap_near->id}))
        << "the room, the pending ids and the margin; never the hiding unit, the player or the far trap";
    EXPECT_EQ(b.shown_tokens, (std::vector<std::shared_ptr<int>>{far_token, trap_token}))
        << "hidden objects show again whether seen or not";
    EXPECT_EQ(hidden_far->sight_token, nullptr);
    EXPECT_EQ(trap_far->sight_token, nullptr);
    EXPECT_TRUE(b.newly_hidden.empty());
    EXPECT_TRUE(b.changed);
    EXPECT_EQ(shown_far->sight_token, nullptr) << "a shown object out of the room adds nothing";

    // An empty room view still marks the batch changed.
    const auto alone = battle->units;
    for (const auto& [id, u] : alone)
        if (u != hero) battle->units.erase(id);
    battle->lowers.clear();
    auto nothing = batch();
    update_by_room(nothing, 0);
    EXPECT_FALSE(nothing.changed) << "no object, no application";
    walker(enemy_kind, {7, 1});
    update_by_room(nothing, 0);
    EXPECT_TRUE(nothing.changed);
    EXPECT_TRUE(nothing.seen_ids.empty() && nothing.shown_tokens.empty() && nothing.newly_hidden.empty());
}

TEST_F(VisibilityTest, WithoutARoomEveryObjectHidesOnceAndNothingIsSeen)
{
    const auto near = walker(enemy_kind, {3, 2});
    const auto already = walker(enemy_kind, {8, 2});
    const auto trap = lay(trap_kind, {2, 2});
    const std::shared_ptr<int> old_token = hide(*already);

    auto b = batch();
    update_by_room(b, -1, 1, std::make_unique<id_set_t>(id_set_t{near->id}));
    EXPECT_TRUE(b.seen_ids.empty()) << "not even the pending ids";
    EXPECT_EQ(hidden_ids(b), (std::vector<std::int32_t>{near->id, trap->id})) << "units first, then floor objects";
    EXPECT_EQ(b.newly_hidden[0].token, near->sight_token) << "the batch holds the token the unit keeps";
    EXPECT_EQ(b.newly_hidden[1].token, trap->sight_token);
    EXPECT_EQ(already->sight_token, old_token) << "a hidden object keeps its token";
    EXPECT_TRUE(b.shown_tokens.empty());
    EXPECT_EQ(hero->sight_token, nullptr) << "the player never hides";
}

TEST_F(VisibilityTest, ByReachObjectsOutsideTheMarginHide)
{
    set_exclamation(false);
    const auto within = walker(enemy_kind, {4, 1});
    const auto beyond = walker(enemy_kind, {7, 1});
    const auto hider = walker(enemy_kind, {3, 2});
    make_hiding(*hider);
    const auto trap_within = lay(trap_kind, {1, 2});
    const auto trap_beyond = lay(trap_kind, {8, 1});
    const std::shared_ptr<int> within_token = hide(*within), hider_token = hide(*hider);
    // The hider's own hide is its own token: the player's view never takes it.
    auto& own_hide = dynamic_cast<units::npc_unit_t&>(*hider).hide_token;
    own_hide = std::make_shared<std::int32_t>(0);
    const std::shared_ptr<std::int32_t> kept = own_hide;

    auto b = batch();
    logic::update_visibility_units(b, *battle, *hero, 2);
    EXPECT_EQ(b.seen_ids, (id_set_t{within->id, trap_within->id}));
    EXPECT_EQ(b.shown_tokens, (std::vector<std::shared_ptr<int>>{within_token, hider_token}))
        << "the hiding unit within reach shows, unseen";
    EXPECT_EQ(own_hide, kept) << "and stays hidden by its own hide";
    EXPECT_EQ(hidden_ids(b), (std::vector<std::int32_t>{beyond->id, trap_beyond->id}));
}

TEST_F(VisibilityTest, TheRevealForcesEnemiesWithoutPassive85AndNeverFloorObjects)
{
    const auto far = walker(enemy_kind, {8, 2});
    const auto unrevealed = walker(unrevealed_kind, {8, 1});
    const auto other_type = walker(other_type_kind, {7, 2});
    const auto valet = valet_at({7, 1});
    const auto trap = lay(trap_kind, {6, 1});

    struct case_t {
        const char* name;
        const units::object_t* object;
        std::int32_t mode;
        bool reveal, forced;
    } const cases[] = {
        {"mode 1 never", far.get(), 1, true, false},
        {"mode 2, an enemy", far.get(), 2, false, true},
        {"mode 2, passive 85", unrevealed.get(), 2, true, false},
        {"mode 2, a valet", valet.get(), 2, true, false},
        {"mode 2, a floor object", trap.get(), 2, true, false},
        {"mode 0, kind 1 with the reveal", far.get(), 0, true, true},
        {"mode 0, kind 1 without it", far.get(), 0, false, false},
        {"mode 0, kind 2", other_type.get(), 0, true, false},
        {"mode 0, passive 85", unrevealed.get(), 0, true, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        set_reveal(c.reveal);
        EXPECT_EQ(logic::forced_visible(*c.object, c.mode), c.forced);
    }

    set_reveal(true);
    auto by_room = batch();
    update_by_room(by_room, 0);
    EXPECT_EQ(by_room.seen_ids, (id_set_t{far->id, other_type->id})) << "forced anywhere on the floor";

    auto by_reach = batch();
    logic::update_visibility_units(by_reach, *battle, *hero, 1);
    EXPECT_EQ(by_reach.seen_ids, (id_set_t{far->id, other_type->id}));
    EXPECT_EQ(hidden_ids(by_reach), (std::vector<std::int32_t>{unrevealed->id, valet->id, trap->id}));

    // One object by reach: mode 0 forces only a kind-1 enemy under the reveal.
    auto one = batch();
    logic::update_visibility_one(one, *hero, 1, *far, 0);
    logic::update_visibility_one(one, *hero, 1, *other_type, 0);
    set_reveal(false);
    logic::update_visibility_one(one, *hero, 1, *far, 0);
    EXPECT_EQ(one.seen_ids, id_set_t{far->id});
    EXPECT_EQ(hidden_ids(one), (std::vector<std::int32_t>{other_type->id, far->id}));
}

TEST_F(VisibilityTest, AnEnemyThatLeftSightAndCameBackBeforeTheSetsWereEmptiedIsNotSpottedAgain)
{
    const auto enemy = walker(enemy_kind, {8, 1});
    const auto step = [&](units::cell_t to) {
        move_to(*enemy, to);
        auto b = batch();
        logic::update_visibility_units(b, *battle, *hero, 2);
        return b;
    };
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "the exclamation on" : "the exclamation off");
        set_exclamation(on);
        logic::logic_state(*battle).lost_sight_ids.clear();
        logic::logic_state(*battle).spotted_ids.clear();
        enemy->sight_token.reset();
        const id_set_t just_enemy{enemy->id};

        const auto left = step({8, 1});
        ASSERT_EQ(left.newly_hidden.size(), 1u);
        EXPECT_EQ(logic::logic_state(*battle).lost_sight_ids, on ? just_enemy : id_set_t{});
        logic::logic_state(*battle).lost_sight_ids.clear(); // the input handling

        const std::shared_ptr<int> hide_token = enemy->sight_token;
        const auto spotted = step({4, 1});
        EXPECT_EQ(logic::logic_state(*battle).spotted_ids, on ? just_enemy : id_set_t{});
        ASSERT_EQ(spotted.shown_tokens.size(), on ? 2u : 1u) << "the hide token and the alert token";
        EXPECT_EQ(spotted.shown_tokens[0], hide_token);
        if (on) EXPECT_EQ(spotted.shown_tokens[1], logic::logic_state(*battle).alert_token.lock());

        step({8, 1});
        EXPECT_EQ(logic::logic_state(*battle).lost_sight_ids, on ? just_enemy : id_set_t{});
        EXPECT_TRUE(logic::logic_state(*battle).spotted_ids.empty()) << "lost again";

        const auto back = step({4, 1});
        EXPECT_EQ(back.shown_tokens.size(), 1u) << "no new alert";
        EXPECT_TRUE(logic::logic_state(*battle).lost_sight_ids.empty());
        EXPECT_TRUE(logic::logic_state(*battle).spotted_ids.empty());
    }
}

TEST_F(VisibilityTest, SpottingsShareOneAlertTokenWhileAnythingHoldsIt)
{
    const auto a = walker(enemy_kind, {3, 2});
    const auto b = walker(enemy_kind, {4, 1});
    const auto disguised = walker(enemy_kind, {4, 2});
    disguised->add_condition(*halvex::info::find_conditioninf(disguise), 3);
    ASSERT_TRUE(disguised->holds_condition(disguise));
    const auto hider = walker(enemy_kind, {1, 2});
    make_hiding(*hider);
    const auto obstacle = walker(obstacle_kind, {3, 1});
    const auto valet = valet_at({1, 1});
    for (const auto& u : {a, b, disguised, hider, obstacle, valet})
        hide(*u);
    logic::logic_state(*battle).lost_sight_ids = {disguised->id, hider->id};

    auto first = batch();
    update_by_room(first, 0, 2);
    EXPECT_EQ(logic::logic_state(*battle).spotted_ids, (id_set_t{a->id, b->id}))
        << "not the disguised, the hiding or the obstacle enemy, nor the valet";
    EXPECT_TRUE(logic::logic_state(*battle).lost_sight_ids.empty())
        << "the disguised and the hiding enemy are no longer lost";
    const std::weak_ptr<int> alert = logic::logic_state(*battle).alert_token;
    ASSERT_FALSE(alert.expired());
    EXPECT_EQ(std::count(first.shown_tokens.begin(), first.shown_tokens.end(), alert.lock()), 2) << "one token, twice";
    EXPECT_EQ(first.shown_tokens.size(), 6u + 2u);

    // A later spotting while the presentation still holds the token takes the same one; once
    // it has let go, a new one.
    const auto c = walker(enemy_kind, {2, 2});
    hide(*c);
    auto second = batch();
    update_by_room(second, 0, 2);
    EXPECT_EQ(second.shown_tokens.back(), alert.lock());
    first = batch();
    second = batch();
    EXPECT_TRUE(logic::logic_state(*battle).alert_token.expired());
    const auto d = walker(enemy_kind, {2, 1});
    hide(*d);
    auto third = batch();
    update_by_room(third, 0, 2);
    ASSERT_FALSE(logic::logic_state(*battle).alert_token.expired());
    EXPECT_EQ(third.shown_tokens.back(), logic::logic_state(*battle).alert_token.lock());
}

TEST_F(VisibilityTest, HidingWithTheExclamationOnMovesEnemiesFromSpottedToLost)
{
    const auto enemy = walker(enemy_kind, {8, 2});
    const auto obstacle = walker(obstacle_kind, {8, 1});
    const auto valet = valet_at({7, 1});
    logic::logic_state(*battle).spotted_ids = {enemy->id, obstacle->id};
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "the exclamation on" : "the exclamation off");
        set_exclamation(on);
        for (const auto& u : {enemy, obstacle, valet})
            u->sight_token.reset();
        auto b = batch();
        update_by_room(b, -1);
        EXPECT_EQ(logic::logic_state(*battle).lost_sight_ids, on ? id_set_t{enemy->id} : id_set_t{});
        EXPECT_EQ(logic::logic_state(*battle).spotted_ids,
                  on ? id_set_t{obstacle->id} : (id_set_t{enemy->id, obstacle->id}));
    }
}

TEST_F(VisibilityTest, TheBattlesRefreshOfThePlayersViewPlaysTheBatch)
{
    logic::install_visibility_hooks();
    const auto far = walker(enemy_kind, {8, 2});
    const auto near = walker(enemy_kind, {3, 2});
    auto& c = battle->interface->current_container;
    const auto refresh = [&](units::cell_t at) {
        move_to(*hero, at);
        c.clear();
        battle->actors().refresh_sight(nullptr, 2);
        return commands(c);
    };

    EXPECT_EQ(refresh({4, 1}), (std::vector<std::string>{"fade", "mark_units"}))
        << "in the passage the far enemy hides";
    ASSERT_NE(far->sight_token, nullptr);
    EXPECT_EQ(std::get<0>(calls(c)[0]->args<&halvex::Interface::interface_t::fade>()), far->id);
    EXPECT_EQ(std::get<0>(calls(c)[1]->args<&halvex::Interface::interface_t::mark_units>()),
              std::set<std::int32_t>{near->id});

    EXPECT_EQ(refresh({2, 1}), (std::vector<std::string>{"release_list_later", "mark_units"}))
        << "in the room it shows again";
    EXPECT_EQ(far->sight_token, nullptr);
    c.clear();
    battle->actors().refresh_sight(nullptr, 1);
    EXPECT_TRUE(commands(c).empty()) << "only mode 2 looks";
}
