#pragma once
// The ids that a script source declares with `Script("id", labels)`.
#include <string>
#include <string_view>
#include <vector>

struct script_id_t {
    std::string id; // the literal's bytes; escapes are kept as written
    int line = 0;   // 1-based line of the literal
};

// Every call of the global `Script` whose first argument is a quoted literal, in source order.
// Comments and strings are skipped, and so are `function Script(...)` and fields or methods
// named Script (`x.Script`, `x:Script`).
std::vector<script_id_t> script_ids(std::string_view lua);
