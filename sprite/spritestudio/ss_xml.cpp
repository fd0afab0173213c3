#include "sprite/spritestudio/ss_xml.h"

#include "base/file.h"
#include "base/text.h"
#include "platform/win32/memory.h"
#include "platform/win32/path.h"
#include "platform/win32/text.h"

#include <cstdlib>
#include <memory>
#include <tinyxml2.h>

using tinyxml2::XMLElement;

namespace {

std::string to_cp932(const char* utf8)
{
    return to_multibyte(to_wide(utf8, -1, CP_UTF8), CP_SHIFT_JIS);
}

// Splits on spaces, skipping empty parts.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// Calls `read` on the first child element named `item` of the list element `list` and on
// every sibling element after it, whatever its name. A missing list is an empty one.
template <class F> void each_item(const SsXmlIArchiver& ar, const char* list, const char* item, F&& read)
{
    const XMLElement* holder = ar.child(list);
    for (const XMLElement* e = holder ? holder->FirstChildElement(item) : nullptr; e; e = e->NextSiblingElement()) {
        SsXmlIArchiver item_ar(e);
        read(item_ar);
    }
}

// Numeric texts (only digits, signs and points) are reals, any other text a string.
any::CAny scalar(const std::string& text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return any::CAny(text);
    return any::CAny(static_cast<float>(std::atof(text.c_str())));
}

any::CAny read_value(const XMLElement* e)
{
    if (e->FirstChildElement()) {
        any::CAny::object_t members;
        for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            const char* text = c->GetText();
            members[c->Name()] = text ? scalar(to_cp932(text)) : read_value(c);
        }
        return any::CAny(std::move(members));
    }
    if (const char* text = e->GetText()) return scalar(to_cp932(text));
    return {};
}

// Parses a file image; the root element must be `root`.
template <class T, class F> T* parse(const char* bytes, std::size_t size, const char* root, F&& read)
{
    tinyxml2::XMLDocument doc;
    if (!bytes || doc.Parse(bytes, size) != tinyxml2::XML_SUCCESS) return nullptr;
    const XMLElement* top = doc.FirstChildElement(root);
    if (!top) return nullptr;
    auto record = std::make_unique<T>();
    SsXmlIArchiver ar(top);
    read(ar, *record);
    return record.release();
}

template <class T, class F> T* load(const char* path, F&& parse_image)
{
    if (!path) return nullptr;
    DWORD size = 0;
    void* image = LoadFile(to_wide(path, -1, CP_THREAD_ACP).c_str(), &size);
    if (!image) return nullptr;
    T* record = parse_image(static_cast<const char*>(image), static_cast<std::size_t>(size));
    LocalFree(image);
    return record;
}

// directory + base folder + '\' + name; empty when it does not fit a path.
std::string compose(const std::string& directory, const std::string& base, const std::string& name)
{
    char buffer[MAX_PATH];
    if (!PathCombineA(buffer, directory.c_str(), base.c_str()) || !PathAddBackslashA(buffer)) return {};
    return std::string(buffer) + name;
}

} // namespace

const XMLElement* SsXmlIArchiver::child(const char* name) const
{
    return element_ ? element_->FirstChildElement(name) : nullptr;
}

bool SsXmlIArchiver::readString(const char* name, std::string& out)
{
    const XMLElement* e = child(name);
    if (!e) return false;
    const char* text = e->GetText();
    out = text ? to_cp932(text) : std::string();
    return true;
}

bool SsXmlIArchiver::readFloat4(const char* name, float out[4])
{
    std::string text;
    if (!readString(name, text)) return false;
    const auto parts = split(text);
    if (parts.size() < 4) return false;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<float>(std::atof(parts[i].c_str()));
    return true;
}

bool SsXmlIArchiver::readFloat2(const char* name, float out[2])
{
    if (!element_) return false;
    std::string text;
    readString(name, text);
    const auto parts = split(text);
    if (parts.size() < 2) {
        out[0] = out[1] = 0.0f;
        return false;
    }
    for (int i = 0; i < 2; ++i)
        out[i] = static_cast<float>(std::atof(parts[i].c_str()));
    return true;
}

bool SsXmlIArchiver::readStringList(const char* name, std::vector<std::string>& out)
{
    if (!element_) return false;
    out.clear();
    const XMLElement* list = child(name);
    if (!list) return false;
    for (const XMLElement* e = list->FirstChildElement("value"); e; e = e->NextSiblingElement()) {
        const char* text = e->GetText();
        out.push_back(text ? to_cp932(text) : std::string());
    }
    return true;
}

bool SsXmlIArchiver::readBool(const char* name, bool& out)
{
    if (!element_) return false;
    out = false;
    std::string text;
    if (!readString(name, text)) return false;
    out = std::atoi(text.c_str()) == 1;
    return true;
}

bool SsXmlIArchiver::readFloat(const char* name, float& out)
{
    if (!element_) return false;
    std::string text;
    const bool found = readString(name, text);
    out = static_cast<float>(std::atof(text.c_str()));
    return found;
}

bool SsXmlIArchiver::readInt(const char* name, int& out)
{
    if (!element_) return false;
    std::string text;
    const bool found = readString(name, text);
    out = std::atoi(text.c_str());
    return found;
}

bool SsXmlIArchiver::readIntAttribute(const char* name, int& out)
{
    const char* text = element_ ? element_->Attribute(name) : nullptr;
    if (!text) return false;
    out = std::atoi(text);
    return true;
}

bool SsXmlIArchiver::readStringAttribute(const char* name, std::string& out)
{
    const char* text = element_ ? element_->Attribute(name) : nullptr;
    if (!text) return false;
    out = text;
    return true;
}

namespace {

template <class F> void read_enum(SsXmlIArchiver& ar, const char* name, int& out, F&& from_string)
{
    std::string word;
    if (ar.readString(name, word)) out = from_string(word);
}

} // namespace

void SsReadAnimationSettings(SsXmlIArchiver& ar, SsAnimationSettings& settings)
{
    ar.readInt("fps", settings.fps);
    ar.readInt("frameCount", settings.frameCount);
    ar.readFloat2("canvasSize", settings.canvasSize);
    ar.readFloat2("pivot", settings.pivot);
    read_enum(ar, "sortMode", settings.sortMode, ss::SortModeFromString);
}

void SsReadPart(SsXmlIArchiver& ar, SsPart& part)
{
    ar.readString("name", part.name);
    ar.readInt("arrayIndex", part.arrayIndex);
    ar.readInt("parentIndex", part.parentIndex);
    read_enum(ar, "type", part.type, ss::PartTypeFromString);
    read_enum(ar, "boundsType", part.boundsType, ss::BoundsTypeFromString);
    read_enum(ar, "inheritType", part.inheritType, ss::InheritTypeFromString);
    read_enum(ar, "alphaBlendType", part.alphaBlendType, ss::BlendTypeFromString);
    ar.readInt("show", part.show);
    ar.readInt("locked", part.locked);
    // Inherit rates: one child per attribute tag, its text the rate.
    if (const XMLElement* rates = ar.child("ineheritRates"))
        for (const XMLElement* e = rates->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const int kind = ss::AttributeKindFromString(e->Name());
            if (kind >= 0 && e->GetText()) part.ineheritRates[kind] = static_cast<float>(std::atof(e->GetText()));
        }
}

void SsReadAnimation(SsXmlIArchiver& ar, SsAnimation& anime)
{
    ar.readString("name", anime.name);
    SsXmlIArchiver settings(ar.child("settings"));
    SsReadAnimationSettings(settings, anime.settings);
    each_item(ar, "partAnimes", "partAnime", [&](SsXmlIArchiver& item) {
        anime.partAnimes.push_back(std::make_unique<SsPartAnime>());
        SsReadPartAnime(item, *anime.partAnimes.back());
    });
}

void SsReadPartAnime(SsXmlIArchiver& ar, SsPartAnime& part_anime)
{
    ar.readString("partName", part_anime.partName);
    each_item(ar, "attributes", "attribute", [&](SsXmlIArchiver& item) {
        part_anime.attributes.push_back(std::make_unique<SsAttribute>());
        SsReadAttribute(item, *part_anime.attributes.back());
    });
}

void SsReadAttribute(SsXmlIArchiver& ar, SsAttribute& attribute)
{
    std::string tag;
    if (ar.readStringAttribute("tag", tag)) attribute.tag = ss::AttributeKindFromString(tag);
    const XMLElement* first = ar.child("key");
    for (const XMLElement* e = first; e; e = e->NextSiblingElement()) {
        SsXmlIArchiver key_ar(e);
        attribute.keyframes.push_back(std::make_unique<SsKeyframe>());
        SsReadKeyframe(key_ar, *attribute.keyframes.back());
    }
    attribute.RebuildTimeMap();
}

void SsReadKeyframe(SsXmlIArchiver& ar, SsKeyframe& key)
{
    ar.readIntAttribute("time", key.time);
    std::string ip;
    key.ipType = ar.readStringAttribute("ipType", ip) ? ss::InterpolationFromString(ip) : ss::ip_none;
    if (key.ipType == ss::ip_hermite || key.ipType == ss::ip_bezier) ar.readFloat4("curve", key.curve);
    if (const XMLElement* value = ar.child("value")) key.value = read_value(value);
}

void SsReadCell(SsXmlIArchiver& ar, SsCell& cell)
{
    ar.readString("name", cell.name);
    ar.readFloat2("pos", cell.pos);
    ar.readFloat2("size", cell.size);
    ar.readFloat2("pivot", cell.pivot);
    ar.readBool("rotated", cell.rotated);
}

SsProject* ParseSsProject(const char* bytes, std::size_t size, const char* path)
{
    return parse<SsProject>(bytes, size, "SpriteStudioProject", [&](SsXmlIArchiver& ar, SsProject& project) {
        SsXmlIArchiver settings(ar.child("settings"));
        settings.readString("animeBaseDirectory", project.animeBaseDirectory);
        settings.readString("cellMapBaseDirectory", project.cellMapBaseDirectory);
        settings.readString("imageBaseDirectory", project.imageBaseDirectory);
        settings.readString("exportBaseDirectory", project.exportBaseDirectory);
        settings.readBool("queryExportBaseDirectory", project.queryExportBaseDirectory);
        read_enum(settings, "wrapMode", project.wrapMode, ss::WrapModeFromString);
        ar.readStringList("cellmapNames", project.cellmapNames);
        ar.readStringList("animepackNames", project.animepackNames);

        // The folder with its separator: what is left before the file name (never cutting a
        // CP932 character whose trail byte is '\\').
        const std::string whole = path ? path : "";
        project.directory = whole.substr(0, static_cast<std::size_t>(PathFindFileNameA(whole.c_str()) - whole.c_str()));

        for (const std::string& name : project.animepackNames) {
            const std::string pack_path = compose(project.directory, project.animeBaseDirectory, name);
            if (SsAnimePack* pack = pack_path.empty() ? nullptr : LoadSsAnimePack(pack_path.c_str()))
                project.animeList.emplace_back(pack);
        }
        for (const std::string& name : project.cellmapNames) {
            const std::string map_path = compose(project.directory, project.cellMapBaseDirectory, name);
            if (SsCellMap* map = map_path.empty() ? nullptr : LoadSsCellMap(map_path.c_str()))
                project.cellmapList.emplace_back(map);
        }
    });
}

SsAnimePack* ParseSsAnimePack(const char* bytes, std::size_t size)
{
    return parse<SsAnimePack>(bytes, size, "SpriteStudioAnimePack", [](SsXmlIArchiver& ar, SsAnimePack& pack) {
        SsXmlIArchiver settings(ar.child("settings"));
        SsReadAnimationSettings(settings, pack.settings);
        ar.readString("name", pack.name);
        SsXmlIArchiver model(ar.child("Model"));
        each_item(model, "partList", "value", [&](SsXmlIArchiver& item) {
            pack.model.partList.push_back(std::make_unique<SsPart>());
            SsReadPart(item, *pack.model.partList.back());
        });
        ar.readStringList("cellmapNames", pack.cellmapNames);
        each_item(ar, "animeList", "anime", [&](SsXmlIArchiver& item) {
            pack.animeList.push_back(std::make_unique<SsAnimation>());
            SsReadAnimation(item, *pack.animeList.back());
        });
    });
}

SsCellMap* ParseSsCellMap(const char* bytes, std::size_t size)
{
    return parse<SsCellMap>(bytes, size, "SpriteStudioCellMap", [](SsXmlIArchiver& ar, SsCellMap& map) {
        ar.readString("name", map.name);
        ar.readString("imagePath", map.imagePath);
        ar.readFloat2("pixelSize", map.pixelSize);
        ar.readBool("overrideTexSettings", map.overrideTexSettings);
        read_enum(ar, "wrapMode", map.wrapMode, ss::WrapModeFromString);
        read_enum(ar, "filterMode", map.filterMode, ss::FilterModeFromString);
        each_item(ar, "cells", "cell", [&](SsXmlIArchiver& item) {
            map.cells.push_back(std::make_unique<SsCell>());
            SsReadCell(item, *map.cells.back());
        });
    });
}

SsProject* LoadSsProject(const char* path)
{
    return load<SsProject>(path,
                           [&](const char* bytes, std::size_t size) { return ParseSsProject(bytes, size, path); });
}

SsAnimePack* LoadSsAnimePack(const char* path)
{
    return load<SsAnimePack>(path, [](const char* bytes, std::size_t size) { return ParseSsAnimePack(bytes, size); });
}

SsCellMap* LoadSsCellMap(const char* path)
{
    return load<SsCellMap>(path, [](const char* bytes, std::size_t size) { return ParseSsCellMap(bytes, size); });
}
