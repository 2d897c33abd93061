// The plug-in's own module as the host names it in its call record (the bundle's folder path on
// macOS, the module handle on Windows); the entry point records it with every message.
#pragma once

void SetPluginModule(const void* instanceID);
// Null before the host's first message.
const void* PluginModule();
