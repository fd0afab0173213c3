#pragma once
// The text timeline of the scenario process: glyphs queued with their fire times, drawn by
// their callbacks as the text clock reaches them, and the continue-marker anchor after the
// last text.
#include "script/scenario/scenario_state.h"

namespace halvex::script {

// Seconds per typed character: the script's override when it is 0 or more, else the speed
// table at TextSpeed (clamped to 0..12).
double seconds_per_character();
double speed_table_seconds(long long text_speed);

void AddTextEntry(text_entry_t::draw_t draw, int x, int y, D3DFont* font, DWORD value, const std::string& text,
                  bool advance);
void ClearTextEntryList();
bool AllTextEntriesFired();
// Every entry due by the text clock is drawn (the caller has made the text texture the
// render target); answers whether any entry was pending.
bool FireDueTextEntries();
// Every pending entry due at once (a click completes the typing).
void CompleteTextEntries();

} // namespace halvex::script
