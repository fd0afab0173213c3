// Reading descriptions from files (archives or disk); kept apart from the parsers so that
// they build and test without the file layer.
#include "base/file.h"
#include "graphics/field/field_param.h"
#include "graphics/field/xfile_extend.h"
#include "platform/win32/memory.h"

#include <functional>
#include <memory>

namespace {

bool parse_file(const char* path, const std::function<bool(const char*, size_t)>& parse)
{
    if (!path) return false;
    DWORD size = 0;
    void* bytes = LoadFileA(path, &size);
    if (!bytes) return false;
    std::unique_ptr<void, decltype(&LocalFree)> hold(bytes, &LocalFree);
    return parse(static_cast<const char*>(bytes), size);
}

} // namespace

bool SFieldParam::Load(const char* path)
{
    return parse_file(path, [&](const char* text, size_t size) { return Parse(text, size, path); });
}

bool CXFileExtend::Load(const char* path)
{
    return parse_file(path, [&](const char* text, size_t size) { return Parse(text, size, path); });
}

CXFileExtend* LoadModelDescription(const char* model_path)
{
    const std::string path = ModelDescriptionPath(model_path);
    if (!FileExists(path.c_str())) return nullptr;
    auto desc = std::make_unique<CXFileExtend>();
    if (!desc->Load(path.c_str())) return nullptr;
    return desc.release();
}
