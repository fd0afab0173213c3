#pragma once
// The effects' kept memory and buffers are off under the address sanitizer by default.
#include "base/address_sanitizer.h"
