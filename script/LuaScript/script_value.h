#pragma once
// Values passed to and returned from Lua functions by the script host.
#include <string>
#include <vector>

// Kind is the Lua type number of the value: 0 nil, 1 boolean, 3 number, 4 string.
struct ScriptValue {
    enum kind_t : int { nil = 0, boolean = 1, number = 3, string = 4 };

    int kind = nil;
    bool flag = false;  // kind 1
    double value = 0.0; // kind 3
    std::string text;   // kind 4

    bool is_nil() const { return kind == nil; }
    bool is_string() const { return kind == string; }
};

class ScriptValueVector : public std::vector<ScriptValue> {
public:
    void PushNumber(double value) { push_back(ScriptValue{ScriptValue::number, false, value, {}}); }
    void PushString(std::string text) { push_back(ScriptValue{ScriptValue::string, false, 0.0, std::move(text)}); }
    void PushBoolean(bool flag) { push_back(ScriptValue{ScriptValue::boolean, flag, 0.0, {}}); }
    void PushNil() { push_back(ScriptValue{}); }
};
