// Media types (from a file's extension) and the host's item types, by code.
#pragma once

enum MediaType { kMediaNone = 0, kMediaImage = 1, kMediaMovie = 2 };

// Item type codes; kstext::kFMTypeWords holds their words.
enum FMType : unsigned long {
    kFMTypeFolder = 0,
    kFMTypeVolume = 1,
    kFMTypeMovie = 2,
    kFMTypeImage = 3,
    kFMTypeFile = 4,
    kFMTypeComputer = 5
};
