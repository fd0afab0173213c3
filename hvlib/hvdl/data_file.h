#pragma once
// hvdl documents stored as data files, and the log line for a document that a reader
// could not take.
#include "hvlib/hvdl/document.h"

#include <string>
#include <string_view>
#include <utility>

// The parsed document of "data\<name>.dat" (resource_kind::data). A missing file logs
// "can't load. <name>", an unparsable one "can't deserialize. <name>"; both give an
// empty result.
hvdl_result_t load_data_file(const char* name);

// What a reader found wrong in a document, and where the reader noticed it (the place
// that made the error; the builtins stand in for std::source_location, which not every
// compiler of the fuzz build has).
struct hvdl_error_t {
    hvdl_error_t(std::string text, const char* source_file = __builtin_FILE(), unsigned source_line = __builtin_LINE())
        : message(std::move(text)), file(source_file), line(source_line)
    {
    }
    std::string message;
    const char* file;
    unsigned line;
};

// Logs "<file>(<line>): error: deserialize. <message> \"<data-file name>\"".
void hvdl_deserialize_error(const hvdl_error_t& error, std::string_view data_file_name);
template <class DataFile>
requires requires(const DataFile& f)
{
    f.name();
}
void hvdl_deserialize_error(const hvdl_error_t& error, const DataFile& data_file)
{
    hvdl_deserialize_error(error, std::string_view(data_file.name()));
}
