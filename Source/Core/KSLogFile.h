// The plug-in's log file: where it lies for the running host, and opening it at start-up.
#pragma once

#include <string>

// The log file's path for the running host (empty when the home folder is unknown).
std::string LogFilePath();

// Attaches the log output to the log file of the running host; the plug-in object must exist.
void OpenPluginLog();
