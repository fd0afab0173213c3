#include "battle/text/bt_text.h"

#include "base/seams.h"
#include "battle/text/bt_text_table.h"
#include "menu/widget/image_table.h"

#include <string_view>
#include <utility>

namespace halvex::battle {
namespace {
const bt_text_source_t* source = nullptr;

// Key names by DirectInput key code (group 5) and pad button names by index (group 6).
void add_sample_key_names(bt_text_table_t& t)
{
    const auto row = [&t](int first_code, std::string_view letters) {
        for (std::size_t i = 0; i < letters.size(); ++i)
            t.set(5, first_code + int(i), {std::string(1, letters[i])});
    };
    row(0x02, "1234567890");
    row(0x10, "QWERTYUIOP");
    row(0x1E, "ASDFGHJKL");
    row(0x2C, "ZXCVBNM");
    const std::pair<int, const char*> keys[] = {
        {0x01, "Esc"},   {0x0E, "Backspace"},   {0x0F, "Tab"},    {0x1C, "Enter"},      {0x1D, "Ctrl"},
        {0x2A, "Shift"}, {0x36, "Right Shift"}, {0x39, "Space"},  {0x9D, "Right Ctrl"}, {0xC7, "Home"},
        {0xC8, "Up"},    {0xC9, "Page Up"},     {0xCB, "Left"},   {0xCD, "Right"},      {0xCF, "End"},
        {0xD0, "Down"},  {0xD1, "Page Down"},   {0xD2, "Insert"}, {0xD3, "Delete"},
    };
    for (const auto& [code, name] : keys)
        t.set(5, code, {name});
    const char* const buttons[] = {"A", "B", "X", "Y", "LB", "RB", "Back", "Start", "L3", "R3"};
    for (int i = 0; i < 10; ++i)
        t.set(6, i, {buttons[i]});
}
} // namespace

void set_bt_text_source(const bt_text_source_t* s)
{
    seams::note("set_bt_text_source", s);
    source = s;
}

bt_text_t bt_text_get(int group, int id)
{
    return bt_text_get_sub(group, id, 0);
}

bt_text_t bt_text_get_sub(int group, int id, int index)
{
    return source ? source->get_sub(group, id, index) : bt_text_table_get_sub(group, id, index);
}

int bt_text_count(int id)
{
    constexpr int log_group = 2;
    return source ? source->count(log_group, id) : bt_text_table_count(log_group, id);
}

int bt_text_table_t::count(int group, int id) const
{
    const auto it = entries_.find({group, id});
    return it == entries_.end() ? 0 : int(it->second.size());
}

bt_text_t bt_text_table_t::get_sub(int group, int id, int index) const
{
    const auto it = entries_.find({group, id});
    if (it == entries_.end() || index < 0 || std::size_t(index) >= it->second.size()) return {};
    return bt_text_t(it->second[std::size_t(index)]);
}

bt_text_table_t bt_text_table_t::sample()
{
    bt_text_table_t t;
    add_sample_key_names(t);
    // Append words: index 3 and 8 lead a weapon's and an armour's name, 5 and 10 the long
    // forms, 4 and 9 the balloon forms; index 5 and 10 also name the equipment-use states.
    const char* const words[] = {"Keen",  "Twin",     "Burning",  "Frozen", "Shocking",
                                 "Venom", "Sleeping", "Vampiric", "Lucky"};
    for (int i = 0; i < 9; ++i) {
        const std::string w = words[i];
        t.set(0, 346 + i, {w, w, w, w, w, w + " long", w, w, w, w, w + " long", w});
    }
    t.set(0, 157, {"Unknown item", "", "", "", "Unknown %s"});
    t.set(0, 358, {"Fixed"});
    t.set(1, 0x21000001, {"Potion", "Restores some HP."});
    t.set(1, 0x21000002, {"Charm", "Wards off harm while carried."});
    t.set(1, 0x21000003, {"Sword", "", "Sword", "Sword"});
    t.set(1, 0x21000004, {"Armour", "", "Armour", "Armour"});
    t.set(1, 0x21000005, {"Ring", "", "Ring", "Ring"});
    t.set(1, 0x21000006, {"Storage key", "Adds %d places to the storage."});
    t.set(1, 0x21000007, {"Cursed sword"});
    t.set(1, 0x21000008, {"Old sword"});
    t.set(1, 0x210000FF, {"Strange weapon"});
    return t;
}

int glyph_code_of(int id)
{
    const imageinf_t* record = find_imageinf(id);
    return record ? record->glyph : -1;
}

} // namespace halvex::battle
