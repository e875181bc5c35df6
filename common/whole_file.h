// Reading a whole input file into memory, for the tools that take one file at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the file at `path` (a regular file or a pipe) into `data`, at most `max_bytes` of it.
// A folder or a device such as /dev/zero is refused, since reading one may never end; so is
// a larger file.  On failure `why` says what went wrong ("cannot open: ...", "not a regular
// file or a pipe", "larger than N MB", "cannot read: ...").
bool read_whole_file(const char* path, size_t max_bytes, std::vector<uint8_t>& data, std::string& why);
