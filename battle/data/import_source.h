#pragma once
// The merge of another save's imported data into the current game.
namespace halvex::data {

// Merges the loaded import data; true when at least one imported item went into the delivery
// box.
// Installed by the system module's save-data import.
class import_source_t {
public:
    virtual bool apply_imported_data() = 0;

protected:
    ~import_source_t() = default;
};
// The caller keeps the source alive; null removes it, and then nothing is imported.
void set_import_source(import_source_t* source);
// The installed source's answer; false without one.
bool apply_imported_data();

} // namespace halvex::data
