// Windows error numbers as plug-in codes.
#pragma once

// The plug-in code of the last error of a system call that failed. A failure that left no error
// number (0) is still a failure: -99.
short GetErrorFromFailedCall(unsigned long lastError);
