// The keywords of GetSystemFolder and where each folder comes from on macOS.
#pragma once

#include <string>

enum class SystemFolderSource {
    kFixed,        // the row's text
    kTemporary,    // the user's temporary folder
    kHome,         // the home folder
    kInHome,       // the home folder followed by the row's text
    kSearchPath,   // the first folder the file manager lists for the directory and domain
};

struct SystemFolderRow {
    const char* keyword;
    SystemFolderSource source;
    const char* text;
    unsigned long directory;  // a search-path directory number (NSSearchPathDirectory)
    unsigned long domain;     // 1 the user's domain, 8 the system's
};

// The row of the keyword, compared exactly (case counts); null when there is none.
const SystemFolderRow* FindSystemFolder(const std::string& keyword);
