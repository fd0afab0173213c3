#include "script/LuaScript/script_names.h"

std::string ScriptFileName(const std::string& path)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < path.size()) {
            ++i; // a trail byte may be '\'
            continue;
        }
        if (c == '\\' || c == '/') start = i + 1;
    }
    std::string name = path.substr(start);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::string ScriptIdentifier(const std::string& file_name)
{
    std::string id;
    id.reserve(file_name.size() + 4);
    for (std::size_t i = 0; i < file_name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(file_name[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            id += "__";
            if (i + 1 < file_name.size()) ++i;
            continue;
        }
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xA6 && c <= 0xDF);
        id += (alnum || c == '_') ? static_cast<char>(c) : '_';
    }
    return id;
}
