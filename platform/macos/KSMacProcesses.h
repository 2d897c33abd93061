// Starting programs as POSIX processes and waiting for them.
#pragma once

#include <string>
#include <vector>

// Starts `program` with `arguments` (the first is the program's name), found on PATH when
// `searchPath` is set, with its standard output on `outputFd` when that is not -1; waits for it
// and answers its wait status as `system` would (127 << 8 when it could not be started).
int SpawnAndWait(const char* program, bool searchPath, const std::vector<std::string>& arguments, int outputFd);
