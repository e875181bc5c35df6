// File names as sources and command lines write them, mapped to the names on disk.
#pragma once
#include <string>

// "\" becomes "/"; when the name does not exist as written, each missing component is replaced
// by the one entry of its directory that matches it without regard to case.  A name that
// cannot be matched is returned with its separators mapped only.
std::string host_name(const std::string& name);
