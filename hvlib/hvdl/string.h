#pragma once
// The string type that hvdl hands out for object keys and text readers: the engine's
// shared string (keys keep their cached hash for name-keyed tables).
#include "base/string.h"

using hvdl_string_t = halvex::basic_string_t<char>;
