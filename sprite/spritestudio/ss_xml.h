#pragma once
// Reading the SpriteStudio XML files: an archiver reads named values below one element, and
// one reader per model record asks it for the record's fields.
#include "sprite/spritestudio/ss_model.h"

#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class ISsXmlArchiver {
public:
    virtual int isInput() { return 0; }
    virtual ~ISsXmlArchiver() = default;
    virtual bool readFloat4(const char* name, float out[4]) = 0;
    virtual bool readFloat2(const char* name, float out[2]) = 0;
    virtual bool readString(const char* name, std::string& out) = 0;
    virtual bool readStringList(const char* name, std::vector<std::string>& out) = 0;
    virtual bool readBool(const char* name, bool& out) = 0;
    virtual bool readFloat(const char* name, float& out) = 0;
    virtual bool readInt(const char* name, int& out) = 0;
    virtual bool readIntAttribute(const char* name, int& out) = 0;
    virtual bool readStringAttribute(const char* name, std::string& out) = 0;
};

// Reads below one element; with a null element every read fails and changes nothing.
// Element texts are converted from UTF-8 to CP932, XML attribute texts are not.
class SsXmlIArchiver final : public ISsXmlArchiver {
public:
    explicit SsXmlIArchiver(const tinyxml2::XMLElement* element) : element_(element) {}
    int isInput() override { return 1; }
    bool readFloat4(const char* name, float out[4]) override;
    bool readFloat2(const char* name, float out[2]) override;
    bool readString(const char* name, std::string& out) override;
    bool readStringList(const char* name, std::vector<std::string>& out) override;
    bool readBool(const char* name, bool& out) override;
    bool readFloat(const char* name, float& out) override;
    bool readInt(const char* name, int& out) override;
    bool readIntAttribute(const char* name, int& out) override;
    bool readStringAttribute(const char* name, std::string& out) override;

    const tinyxml2::XMLElement* element() const { return element_; }
    // The first child element of that name, or null.
    const tinyxml2::XMLElement* child(const char* name) const;

private:
    const tinyxml2::XMLElement* element_;
};

// The record readers, each on an archiver positioned on the record's element.
void SsReadAnimationSettings(SsXmlIArchiver& ar, SsAnimationSettings& settings);
void SsReadPart(SsXmlIArchiver& ar, SsPart& part);
void SsReadAnimation(SsXmlIArchiver& ar, SsAnimation& anime);
void SsReadPartAnime(SsXmlIArchiver& ar, SsPartAnime& part_anime);
void SsReadAttribute(SsXmlIArchiver& ar, SsAttribute& attribute);
void SsReadKeyframe(SsXmlIArchiver& ar, SsKeyframe& key);
void SsReadCell(SsXmlIArchiver& ar, SsCell& cell);

// The files; null when the file is missing, does not parse or has another root element.
// A project keeps the packs and cell maps that loaded, in the order it names them.
SsProject* LoadSsProject(const char* path);
SsAnimePack* LoadSsAnimePack(const char* path);
SsCellMap* LoadSsCellMap(const char* path);

// The same readers over a file image in memory (`path` only places the project's folder).
SsProject* ParseSsProject(const char* bytes, std::size_t size, const char* path);
SsAnimePack* ParseSsAnimePack(const char* bytes, std::size_t size);
SsCellMap* ParseSsCellMap(const char* bytes, std::size_t size);
