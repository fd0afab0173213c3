#pragma once
// Readers of the values that camp menu rows carry in a held (tag 8) value: each answers
// nothing unless the row holds exactly the asked type, so a row of another menu never reads
// as one of this menu's.
#include "hvlib/any.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace halvex::camp {

class itemlike_data_t;

// (battle text id, enabled): the rows of command lists.
using text_row_t = std::pair<std::int32_t, bool>;
// (battle text id, number): rows that show a count or a price beside their text.
using text_number_row_t = std::pair<std::int32_t, std::uint32_t>;

template <class T> const T* row_value_as(const data_value_t& value)
{
    return value.held<T>();
}

inline bool is_text_row(const data_value_t& value)
{
    return row_value_as<text_row_t>(value) != nullptr;
}
inline std::optional<text_row_t> text_row(const data_value_t& value)
{
    if (const auto* row = row_value_as<text_row_t>(value)) return *row;
    return std::nullopt;
}
// The number of a (text id, number) row; nothing for any other value.
inline std::optional<std::uint32_t> text_row_number(const data_value_t& value)
{
    if (const auto* row = row_value_as<text_number_row_t>(value)) return row->second;
    return std::nullopt;
}

// (data row, enabled): the rows of item-like lists.
using item_row_t = std::pair<std::shared_ptr<const itemlike_data_t>, bool>;

inline bool is_item_row(const data_value_t& value)
{
    return row_value_as<item_row_t>(value) != nullptr;
}
inline const item_row_t* item_row(const data_value_t& value)
{
    return row_value_as<item_row_t>(value);
}

} // namespace halvex::camp
