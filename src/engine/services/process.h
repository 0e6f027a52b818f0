#pragma once
// Starting helper programs without a shell: the arguments reach the program exactly as given, so
// quotes, semicolons or "$(...)" in them are just text.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/result.h"

namespace ve::process {

// Looks `program` up on PATH and starts it with `arguments` as argv[1..]. The caller owns the
// child and must wait for it (or hand it to reapInBackground).
Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments);

// Waits for the child on a detached thread so it does not linger as a zombie.
void reapInBackground(pid_t child);

}  // namespace ve::process
