#pragma once
// The "ZF" container of saved data: a 12-byte little-endian header {u16 0x465A ("ZF"),
// u16 version 1, u32 unpacked length, u32 packed length} and a raw deflate stream.
#include "platform/win32/types.h"

inline constexpr DWORD zf_header_size = 12;

// The container for the bytes, in a LocalAlloc'd block (size in `out_length`); null on failure.
void* ByteToZip(int level, const void* bytes, DWORD length, DWORD* out_length);
// The unpacked bytes of a container held in `length` bytes, in a LocalAlloc'd block; null
// (after a log line) when the header's lengths do not match the data or the stream is broken.
// A stream longer than the head's unpacked length gives its first bytes, unless `whole` is
// set: then the stream must end exactly at the container's end with exactly that length.
void* ZipToByte(const void* container, DWORD length, DWORD* out_length, bool whole = false);
// ByteToZip at the default level, saved with SaveFile.
int SaveZippedFile(const wchar_t* path, const void* bytes, DWORD length, bool write_through = true);
