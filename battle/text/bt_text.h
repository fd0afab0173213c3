#pragma once
// The battle texts as the data model reads them: texts by group and id, an entry holding
// several texts by index. The battle text table of "btText" answers unless a test installs
// a source of its own. Group 0 holds system texts (the
// append words 346 to 354, the hidden-name text 157), group 1 the names of game ids.
#include "hvlib/hvdl/string.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace halvex::battle {

using bt_text_t = halvex::basic_string_t<char>;

// The battle texts in place of the "btText" table. Installed by tests only; the program reads
// the table.
class bt_text_source_t {
public:
    // The index-th text of an entry (0 = the whole entry); empty when absent.
    virtual bt_text_t get_sub(int group, int id, int index) const = 0;
    // The number of texts of an entry, 0 when absent.
    virtual int count(int group, int id) const = 0;

protected:
    ~bt_text_source_t() = default;
};
// The caller keeps it alive; null puts the "btText" table back.
void set_bt_text_source(const bt_text_source_t* source);

// The first text of an entry, or an empty text.
bt_text_t bt_text_get(int group, int id);
bt_text_t bt_text_get_sub(int group, int id, int index);
// The number of texts of a log entry (group 2): 0 when missing, 1 for a single text.
int bt_text_count(int id);

// A source holding its texts in memory: the sample texts stand in for the battle text
// table in tests and headless pictures.
class bt_text_table_t final : public bt_text_source_t {
public:
    void set(int group, int id, std::vector<std::string> texts) { entries_[{group, id}] = std::move(texts); }
    bt_text_t get_sub(int group, int id, int index) const override;
    int count(int group, int id) const override;
    // Item names, append words and the hidden-name texts of the sample data.
    static bt_text_table_t sample();

private:
    std::map<std::pair<int, int>, std::vector<std::string>> entries_;
};

// The glyph code of a picture record by id, from the menu toolkit's picture table ("btImage");
// -1 when there is no record.
int glyph_code_of(int id);

} // namespace halvex::battle
