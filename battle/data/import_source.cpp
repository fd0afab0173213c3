#include "battle/data/import_source.h"

#include "base/log.h"
#include "base/seams.h"

namespace halvex::data {
namespace {
import_source_t* installed = nullptr;
}

void set_import_source(import_source_t* source)
{
    seams::note("set_import_source", source);
    installed = source;
}

bool apply_imported_data()
{
    if (!installed) {
        log_printf("apply_imported_data: warning: no import source, nothing imported\r\n");
        return false;
    }
    return installed->apply_imported_data();
}

} // namespace halvex::data
