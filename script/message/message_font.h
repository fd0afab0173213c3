#pragma once
// The message font the player chose in the settings: the stored "MessageFont" record (60
// bytes of LOGFONTA under "main") with the face's vertical offset and the rendering kind the
// message window's font builder reads. Absent or of another size, the default record stands.
#include "platform/font/font.h"

namespace halvex::script {

struct message_font_t {
    LOGFONTA logfont;
    float offset = 0.0f; // a fraction of the text height; positive moves the text down
    int kind = 0;        // rendering kind: 0, 3 or 4
};

// The record the program starts from (the system's message font).
const message_font_t& default_message_font_record();
// The record in use; it changes only through message_font_load.
message_font_t& current_message_font();
// Reads "MessageFont" into the current record and has the message window build its font anew.
void message_font_load();

} // namespace halvex::script
