#pragma once
// Saves of another product as the import reads them: the game records as they stand, with a
// variable block, written by the save module's writer into that product's save folder below
// the data home.
#include "base/path.h"
#include "battle/data/game_records.h"
#include "platform/win32/file.h"
#include "script/variables/script_variables.h"
#include "system/save/save_data.h"

#include <cstdint>
#include <string>

namespace import_testing {

// "<data home>/QuillmossWorks/<key>/save/save%03d.dat" of slot n (file n + 1).
inline std::wstring source_slot_path(const std::string& key, int slot,
                                     const std::wstring& data_home = halvex::paths::data_home())
{
    std::wstring number = std::to_wstring(slot + 1);
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, L'0');
    return data_home + L"/QuillmossWorks/" + platform::wide_from_utf8(key) + L"/save/save" + number + L".dat";
}

// The current game data as a slot of `key`'s save folder; false when it was not written.
inline bool write_current_game(const std::string& key, int slot,
                               const std::wstring& data_home = halvex::paths::data_home())
{
    halvex::system::save_data_t data;
    halvex::system::save_header_init(data);
    data.header.valid = 1;
    halvex::system::set_header_text(data.header.ProductName, key);
    halvex::system::set_header_text(data.header.caption, "source");
    halvex::system::set_header_text(data.header.filename, "start");
    halvex::system::set_header_text(data.header.label, "top");
    script_variable_map_t variables;
    variables["Result"].set_words(3, 0);
    data.script_data = WriteScriptVariables(variables);
    const std::uint32_t block = std::uint32_t(data.script_data.size());
    halvex::data::save_game_records(data.script_data);
    data.blocks = {{0, block}, {block, std::uint32_t(data.script_data.size()) - block}};
    return halvex::system::write_save_file(source_slot_path(key, slot, data_home).c_str(), data, false);
}

} // namespace import_testing
