#pragma once
// The message log: every page the scenario shows, kept for the backlog screen, and the text
// pipeline that turns one marked-up message into a log entry of at most three lines.
#include "graphics/font/d3dfont.h"

#include <deque>
#include <string>
#include <vector>

class CBacklogView;

struct MessageLogEntry {
    std::string name;               // speaker, empty for narration
    std::string face;               // kept for the dump
    std::vector<std::string> voice; // an empty string is a valid element
    FontDesc font{};                // the font of the window that showed it
    std::vector<std::string> msg;   // the lines as drawn, colour tags kept

    MessageLogEntry() { msg.reserve(3); }
};

class CMessageLog {
public:
    bool IsViewOpen() const;
    // Empties the entry being collected and gives it the current bank's font.
    void ResetCurrent();
    void AddVoice(const char* name);
    // Ends the entry being collected: stored when it has a voice or a line with something
    // other than blanks, unless the backlog is open or DisableRecord is set.
    void Commit();
    // Removes every entry and the view (scenario reset).
    void Clear();
    // The backlog is open and its slot's entry has a voice that can be heard again.
    bool CanReplayVoice(int slot) const;

    // The backlog view; null while no backlog screen exists. The screen sets `view_open`.
    CBacklogView* view = nullptr;
    bool view_open = false;
    std::deque<MessageLogEntry> entries;
    MessageLogEntry current;
};

CMessageLog& GetMessageLog();

// Builds one entry from a marked-up text and commits it, leaving the entry being collected
// as it was. Any argument may be null.
void ScriptCmdMessage(CMessageLog& log, const char* text, const char* name, const char* voice, const char* face);
// Writes the newest entry (or "<none>") to the log file.
void DumpMessageLog();

// Parts of the pipeline, open for tests.
std::wstring TrimLogLine(const std::wstring& line);
std::wstring JoinLogLines(const std::vector<std::wstring>& lines, std::size_t first, std::size_t last);
// More than three lines folded into two or three around the widest.
std::vector<std::wstring> FoldLogLines(const std::vector<std::wstring>& lines);
// The full-width space, space, tab, CR and LF.
bool IsBlankText(const std::string& narrow);
