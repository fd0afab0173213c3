#include "camp/util/utility.h"

#include "base/format.h"
#include "battle/info/records.h"
#include "battle/text/bt_text.h"
#include "camp/util/weak_list.h"
#include "core/draw/node.h"
#include "hvlib/any.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace halvex::camp {

double round_half_even_double(double value)
{
    // Not std::nearbyint: its answer follows whatever rounding mode is set.
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest < 0.5) return down;
    if (rest > 0.5) return down + 1.0;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

item_entry_key_t item_entry_key(const data::item_t& entry)
{
    return {entry.id, entry.is_equipment() ? entry.value : 0u};
}

bool item_entry_plain(const data::item_t& entry)
{
    return !entry.is_name_known();
}

graphic::shared_matrix make_translation_matrix(float x, float y)
{
    if (x == 0.0f && y == 0.0f) return identity_matrix_handle();
    // The device reads matrices with aligned loads.
    struct alignas(16) aligned_t {
        graphic::matrix_t m;
    };
    auto block = std::make_shared<aligned_t>();
    block->m = graphic::identity_matrix();
    block->m._41 = x;
    block->m._42 = y;
    return graphic::shared_matrix(block, &block->m);
}

int sprintf_256(char (&buffer)[256], const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    const std::string text = halvex::vformat(pattern ? pattern : "", args);
    va_end(args);
    const std::size_t n = std::min(text.size(), sizeof buffer - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

bool set_value_pair_if_changed(value_pair_t& held, std::int32_t order, float scale)
{
    const value_pair_t next{order, scale};
    if (held == next) return false;
    held = next;
    ++draw::order_counter;
    return true;
}

std::string ui_text(std::int32_t id)
{
    return battle::bt_text_get(0, id).str();
}

bool holds_integer(const any::CAny& value)
{
    return value.tag() == any::CAny::tag_int64 || value.tag() == any::CAny::tag_uint64;
}

} // namespace halvex::camp
