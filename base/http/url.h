#pragma once
// URL and base64 encodings for the online requests. Texts are in the system code page
// (CP932): both bytes of a double-byte character are escaped.
#include <cstddef>
#include <string>
#include <string_view>

// Percent-encodes (as "%XX") every character of ";/?:@&=+,$#%<>\"", every byte below 0x21
// or from 0x80, and both bytes of every double-byte character. With a buffer the result is
// cut to `max_length` characters including the terminator (0 = no limit), never inside an
// escape, and the buffer is returned; without one a new block is returned that the caller
// frees with LocalFree (null when out of memory).
char* UrlEscape(const char* text, char* buffer, std::size_t max_length = 0);

// "%" and two hex digits become that byte; everything else is copied ("+" stays "+"). Into
// a buffer of at least 1024 characters (at most 1023 and the terminator), or a new block
// freed with LocalFree when no buffer is given.
char* UrlUnescape(const char* text, char* buffer);

// MIME base64: standard alphabet, "=" padding, CR LF between lines of 76 characters. With
// `escape`, "+" and "/" are written "%2b" and "%2f". Writes the terminated text when
// `output` is given; returns the number of characters (without the terminator) either way.
std::size_t Base64Encode(const void* bytes, std::size_t length, char* output, bool escape);

// The address as the log may show it: without the user part of its host ("name:password@")
// and without its query and fragment, which may carry a login's values.
std::string address_for_log(std::string_view url);

// The query an update check or a site request sends: the product key, the build type and the
// program's product version, "product=vellory_1&type=release&major=1&minor=2&revision=3".
// It names no account: a site request carries the login token in a header, never in an
// address.
std::string update_query_string();
