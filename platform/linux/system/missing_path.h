#pragma once
#include <string>

// Why a path that could not be reached names nothing, from the errno of
// that try: "no such file", or for a link whose target has gone, "a link
// to TARGET, which does not exist", which says what to fix.
std::string missingPathReason(const char* path, int err);
