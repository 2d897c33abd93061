// The search-path directories a Mac knows and GNUstep does not: each is a folder inside the
// domain's library, inside the home folder, or the trash.
#pragma once

#include <string>
#include <vector>

namespace ksgnustep {

enum class SearchPathBase { kLibrary, kHome, kTrash };

struct SearchPathPlace {
    unsigned domain;  // one domain bit: 1 user, 2 local, 4 network, 8 system
    SearchPathBase base;
    std::string folder;  // inside the base
};

// The places of `directory` in the asked domains (in domain order); false when GNUstep knows it.
bool MissingSearchPath(unsigned long directory, unsigned long domains, std::vector<SearchPathPlace>& places);

}  // namespace ksgnustep
