#pragma once
// FLD record files: "FLD0" {magic, u32 total size} or "FLD1" {magic, u32 total size,
// u32 element size, u32 element count}, little-endian, records after the header. Total size
// counts the header and the records and is the file's size; an FLD1 file holds exactly its
// count of records, an FLD0 file as many whole records as fit (a short tail is ignored).
#include "base/file.h"

#include <cstddef>
#include <cstdint>

using fld_image_ptr = halvex::file_buffer_t;

struct fld_file_t {
    fld_image_ptr image; // writable: post-load operations write into records
    std::uint8_t* first = nullptr;
    std::uint8_t* end = nullptr;
};

struct fld_elements_t {
    std::uint8_t* first = nullptr;
    std::size_t count = 0;
    bool ok = false;
};

// The records of an FLD0/FLD1 image. A bad header, an element size other than
// `element_size`, or sizes that do not match the header log their line (naming `name` and
// the sizes) and give no records.
fld_elements_t fld_elements(void* image, std::size_t size, std::size_t element_size, const char* name = "");

// Reads the data file of resource_kind::data ("data\<name>.dat") whole. With `has_header` the
// FLD0/FLD1 header is checked; without it the whole file is records, and must be whole ones.
// A missing file, a bad header or a size that does not match gives no image and an empty
// range, after the log line.
fld_file_t FldLoadFile(const char* name, bool has_header, std::size_t record_size);
