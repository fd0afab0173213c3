#include "script/message/message_font.h"

#include "base/log.h"
#include "base/registry.h"
#include "base/text.h"
#include "graphics/font/d3dfont.h"
#include "script/message/message_bank.h"

#include <cstring>
#include <exception>
#include <string>

namespace halvex::script {

namespace {

// Faces drawn with rendering kind 0 when chosen at the default weight (compared as CP932).
const wchar_t* const plain_kind_faces[] = {
    L"BIZ UDゴシック",
    L"BIZ UD明朝",
    L"ＭＳ ゴシック",
    L"ＭＳ 明朝",
    L"UD デジタル 教科書体 N-R",
    L"UD デジタル 教科書体 N-B",
    L"HGｺﾞｼｯｸM",
    L"HGｺﾞｼｯｸE",
    L"HG明朝B",
    L"HG明朝E",
    L"HG教科書体",
    L"HG行書体",
    L"HG創英角ｺﾞｼｯｸUB",
    L"HG創英ﾌﾟﾚｾﾞﾝｽEB",
    L"HG創英角ﾎﾟｯﾌﾟ体",
};

bool plain_kind_face(const char* face)
{
    for (const wchar_t* f : plain_kind_faces)
        if (to_multibyte(f) == face) return true;
    return false;
}

message_font_t make_default_record()
{
    message_font_t record;
    record.logfont = ::default_message_font().logfont;
    record.logfont.lfHeight = 0;
    record.logfont.lfWidth = 0;
    record.offset = v1_font_setting(record.logfont.lfFaceName, false);
    record.kind = plain_kind_face(record.logfont.lfFaceName) ? 0 : 4;
    return record;
}

} // namespace

const message_font_t& default_message_font_record()
{
    static const message_font_t record = make_default_record();
    return record;
}

message_font_t& current_message_font()
{
    static message_font_t record = default_message_font_record();
    return record;
}

void message_font_load()
{
    const message_font_t& def = default_message_font_record();
    message_font_t& current = current_message_font();
    try {
        // One byte more than the record, so a longer value shows as the wrong size too.
        char bytes[sizeof(LOGFONTA) + 1] = {};
        DWORD type = 0, size = 0;
        const bool stored =
            registry_read_value(HKEY_CURRENT_USER, "main", "MessageFont", &type, bytes, sizeof bytes, &size);
        if (stored && size == sizeof(LOGFONTA)) {
            std::memcpy(&current.logfont, bytes, sizeof(LOGFONTA));
            current.logfont.lfHeight = 0;
            current.logfont.lfWidth = 0;
            current.logfont.lfFaceName[LF_FACESIZE - 1] = 0;
            current.offset = v1_font_setting(current.logfont.lfFaceName, true);
            if (current.logfont.lfWeight != def.logfont.lfWeight)
                current.kind = 3;
            else if (plain_kind_face(current.logfont.lfFaceName))
                current.kind = 0;
            else
                current.kind = (def.kind & 3) != 0 ? 3 : 4;
        } else {
            if (stored)
                log_printf("MessageFont: %u bytes stored, a font record is %u; the default font is used",
                           unsigned(size), unsigned(sizeof(LOGFONTA)));
            current = def;
        }
    } catch (const std::exception& e) {
        log_printf("MessageFont: %s; the default font is used", e.what());
        current = def;
    }
    ReleaseMessageFont();
}

} // namespace halvex::script
