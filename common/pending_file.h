// Output files that never appear half-written: a file is written under a temporary name in
// the folder of its final name and renamed over the final name only when it is complete.  A
// file that cannot be completed (a write failed, the run failed or was interrupted) is
// discarded, and with it any older file of the final name, which the new one was to replace:
// the final name then holds either the complete new file or nothing.  A killed run leaves the
// final name as it was, and may leave the temporary file, whose name says what it is.
//
// A final name that is a device or a FIFO (/dev/stdout, a pipe to another program) is written
// directly: it cannot be replaced and is not a file that could look complete.  A final name
// that is a symbolic link to a file replaces the file the link points to.
#pragma once
#include <string>

namespace pending {

struct File {
    std::string temp;  // the name written under; empty when written directly
    std::string dest;  // the name it takes when complete
};

// The temporary name used beside `dest` by attempt `k` of process `pid`.
std::string temp_name(const std::string& dest, long pid, unsigned k);
// Opens a new, empty file for `final_name` (a host name, "/" separators); returns its
// descriptor, or -1 when none can be made (no such folder, no permission, a folder of that name).
int create(const std::string& final_name, File& f);
// Puts the complete file in place; false when that fails (the temporary file is then removed).
bool commit(const File& f);
// Removes the temporary file and any file of the final name.
void discard(const File& f);

}  // namespace pending
