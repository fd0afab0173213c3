#pragma once
// The script entry stack: entering scripts at labels from native code, and the per-frame
// step that follows the codes of the scripts' loop functions.
#include <string>

bool ExecScript(const char* path, const char* label);
bool JumpScript(const char* label);
// The per-frame step; false once a script failed (and on every later frame until the error
// count is reset by a call, a load or a new state).
bool RunScript();
bool ExistScriptLabel(const char* script, const char* label);
// From native code; 1 on success. A null script means the top entry's script.
int ExecScriptLabel(const char* script, const char* label);
int CallScriptLabel(const char* script, const char* label);
bool RestartScript();

// Names and labels of the entries, `depth` levels below the top; null past the bottom.
const char* ScriptEntryName(int depth);
const char* ScriptEntryLabel(int depth);
const char* ScriptEntryNameChecked(int depth);
const char* TopScriptLabel();

// The full "script\NAME.scb" path of a script name.
std::string ScriptPath(const std::string& name);
