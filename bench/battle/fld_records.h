#pragma once
// Record tables that a benchmark writes for itself: FLD1 files of whole records.
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

using record_t = std::vector<std::uint8_t>;

template <class V> void put(record_t& r, std::size_t at, V v)
{
    std::memcpy(r.data() + at, &v, sizeof v);
}

// Logging off, and the program folder with its data folder at `folder`.
inline void use_program_folder(const std::wstring& folder)
{
    log_enabled = false;
    halvex::paths::set_program_folder(folder);
    create_folders(folder + L"\\data");
}

// Writes "<folder>\data\<name>.dat".
inline void write_fld_records(const std::wstring& folder, const char* name, std::size_t size,
                              const std::vector<record_t>& records)
{
    std::string file = "FLD1";
    for (std::uint32_t v :
         {std::uint32_t(16 + records.size() * size), std::uint32_t(size), std::uint32_t(records.size())})
        file.append(reinterpret_cast<const char*>(&v), 4);
    for (const auto& r : records)
        file.append(reinterpret_cast<const char*>(r.data()), size);
    const std::wstring path = folder + L"\\data\\" + std::wstring(name, name + std::strlen(name)) + L".dat";
    SaveBuffer(path.c_str(), file.data(), static_cast<DWORD>(file.size()), false);
}

} // namespace bench
