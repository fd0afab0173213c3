#include "hvlib/hvdl/data_file.h"

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "platform/win32/memory.h"

#include <memory>

hvdl_result_t load_data_file(const char* name)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::data, name ? name : "");
    DWORD size = 0;
    void* bytes = path ? LoadFileA(path, &size) : nullptr;
    if (!bytes) {
        log_printf("can't load. %s", name ? name : "");
        return {};
    }
    // The document keeps the file image instead of copying it.
    const std::shared_ptr<const void> image(bytes, [](const void* p) { LocalFree(const_cast<void*>(p)); });
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    hvdl_result_t result = hvdl_deserialize_kept(image, b, b + size);
    if (!result.ok()) {
        log_printf("can't deserialize. %s", name ? name : "");
        return {};
    }
    return result;
}

void hvdl_deserialize_error(const hvdl_error_t& error, std::string_view data_file_name)
{
    const std::string name(data_file_name);
    log_printf("%s(%u): error: deserialize. %s \"%s\"", error.file, error.line, error.message.c_str(), name.c_str());
}
