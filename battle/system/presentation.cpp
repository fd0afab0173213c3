#include "battle/system/presentation.h"

#include "base/seams.h"

#include <utility>

namespace halvex::Interface {

namespace {
input_guide_text_t* installed_input_guide_text = nullptr;
} // namespace

namespace {
operation_guide_panels_t* installed_panels = nullptr;
bool guide_shown = false; // the panels without the interface module
} // namespace

void set_operation_guide_panels(operation_guide_panels_t* panels)
{
    seams::note("set_operation_guide_panels", panels);
    installed_panels = panels;
    guide_shown = false;
}

void set_operation_guide(bool show, float placement, double fade_seconds)
{
    if (installed_panels)
        installed_panels->set(show, placement, fade_seconds);
    else
        guide_shown = show;
}

bool is_operation_guide()
{
    return installed_panels ? installed_panels->any_shown() : guide_shown;
}

void close_operation_guides()
{
    if (installed_panels)
        installed_panels->close();
    else
        guide_shown = false;
}

void set_input_guide_text(input_guide_text_t* reader)
{
    seams::note("set_input_guide_text", reader);
    installed_input_guide_text = reader;
}

std::string input_guide_text(std::int32_t command, std::int32_t device, std::int32_t mode, bool first_only)
{
    return installed_input_guide_text ? installed_input_guide_text->text(command, device, mode, first_only)
                                      : std::string();
}

} // namespace halvex::Interface
