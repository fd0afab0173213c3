#pragma once
// The operation guide and the names of input keys. The interface module draws the guide's
// panels and gives the input guide its texts through the hooks below.
#include <cstdint>
#include <string>

namespace halvex::Interface {

// The operation guide's panels. The interface module draws them and installs itself here;
// without it a plain flag stands for the panels, so that the script functions still answer.
class operation_guide_panels_t {
public:
    // Hides every shown panel over `fade_seconds` (at once for 1/60 s or less) and, with
    // `show`, adds a new one `placement` of the free height down (NaN: 0.55).
    virtual void set(bool show, float placement, double fade_seconds) = 0;
    // Erases empty entries; true when any panel is shown.
    virtual bool any_shown() = 0;
    // Drops every panel at once.
    virtual void close() = 0;

protected:
    ~operation_guide_panels_t() = default;
};
// The caller keeps it alive; null puts the flag back.
void set_operation_guide_panels(operation_guide_panels_t* panels);
void set_operation_guide(bool show, float placement, double fade_seconds);
bool is_operation_guide();
// Drops every panel (a new game).
void close_operation_guides();

// The text of a command of the operation guide for one device: mode 0 its own keys, 2 with
// those of related commands; `first_only` keeps the first binding. Installed by the
// interface module.
class input_guide_text_t {
public:
    virtual std::string text(std::int32_t command, std::int32_t device, std::int32_t mode, bool first_only) = 0;

protected:
    ~input_guide_text_t() = default;
};
// The caller keeps it alive; null removes it, and then every text is empty.
void set_input_guide_text(input_guide_text_t* reader);
std::string input_guide_text(std::int32_t command, std::int32_t device, std::int32_t mode, bool first_only);

} // namespace halvex::Interface
