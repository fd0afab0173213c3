#include "hvlib/hvdl/data_file.h"

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "platform/win32/memory.h"

hvdl_result_t load_data_file(const char* name)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::data, name ? name : "");
    DWORD size = 0;
    void* bytes = path ? LoadFileA(path, &size) : nullptr;
    if (!bytes) {
        log_printf("can't load. %s", name ? name : "");
        return {};
    }
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    hvdl_result_t result = hvdl_deserialize(b, b + size);
    LocalFree(bytes);
    if (!result.ok()) {
        log_printf("can't deserialize. %s", name ? name : "");
        return {};
    }
    // The end position pointed into the freed file image.
    result.end = nullptr;
    return result;
}

void hvdl_deserialize_error(const hvdl_error_t& error, std::string_view data_file_name)
{
    const std::string name(data_file_name);
    log_printf("%s(%u): error: deserialize. %s \"%s\"", error.file, error.line, error.message.c_str(), name.c_str());
}
