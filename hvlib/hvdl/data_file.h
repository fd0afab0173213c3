#pragma once
// hvdl documents stored as data files, and the log line for a document that a reader
// could not take.
#include "hvlib/hvdl/document.h"

#include <source_location>
#include <string>
#include <string_view>

// The parsed document of "data\<name>.dat" (resource kind 5). A missing file logs
// "can't load. <name>", an unparsable one "can't deserialize. <name>"; both give an
// empty result.
hvdl_result_t load_data_file(const char* name);

// What a reader found wrong in a document, and where the reader noticed it.
struct hvdl_error_t {
    std::string message;
    std::source_location where = std::source_location::current();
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
