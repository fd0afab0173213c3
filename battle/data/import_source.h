#pragma once
// The merge of a save imported from the earlier product into the current game. The save
// data part that reads those saves installs the real source; until then nothing is imported.
namespace halvex::data {

class import_source_t {
public:
    virtual ~import_source_t() = default;
    // Merges the loaded import data; true when at least one imported item went into the bag.
    virtual bool apply_imported_data() = 0;
};
// The caller keeps the source alive; null removes it.
void set_import_source(import_source_t* source);
// The installed source's answer; false without one.
bool apply_imported_data();

} // namespace halvex::data
