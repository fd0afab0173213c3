#pragma once
// Info tables written for a benchmark: FLD1 files of `count` records of `size` bytes under a
// data folder, each record zeroed, given its id and then filled by the caller.
#include "base/file.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bench_fld {

// `id_of(i)` gives record i's id (its first four bytes); `fill` writes the rest.
template <class Id, class Fill>
void write_table(const std::wstring& data_folder, const char* name, std::size_t size, std::uint32_t count, Id id_of,
                 Fill fill)
{
    std::string file = "FLD1";
    for (std::uint32_t v : {std::uint32_t(16 + count * size), std::uint32_t(size), count})
        file.append(reinterpret_cast<const char*>(&v), 4);
    std::vector<std::uint8_t> record(size);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::fill(record.begin(), record.end(), 0);
        const std::int32_t id = id_of(i);
        std::memcpy(record.data(), &id, 4);
        fill(record.data(), i, id);
        file.append(reinterpret_cast<const char*>(record.data()), size);
    }
    const std::wstring path = data_folder + L"\\" + std::wstring(name, name + std::strlen(name)) + L".dat";
    SaveBuffer(path.c_str(), file.data(), static_cast<DWORD>(file.size()), false);
}

template <class V> void put(std::uint8_t* r, std::size_t at, V v)
{
    std::memcpy(r + at, &v, sizeof v);
}

} // namespace bench_fld
