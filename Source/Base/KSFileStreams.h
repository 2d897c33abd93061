// File streams opened by the path's own characters. A stream opened by a narrow name would lose a
// Windows name outside the ANSI code page; the standard stream takes the wide name there.
#pragma once

#include <boost/filesystem/path.hpp>

#include <filesystem>
#include <fstream>

template <class Stream, std::ios::openmode kDirection>
class KSFileStreamOf : public Stream {
public:
    KSFileStreamOf() = default;
    explicit KSFileStreamOf(const boost::filesystem::path& path, std::ios::openmode mode = kDirection)
    {
        open(path, mode);
    }
    void open(const boost::filesystem::path& path, std::ios::openmode mode = kDirection)
    {
        Stream::open(std::filesystem::path(path.native()), mode | kDirection);
    }
};

using KSInputFileStream = KSFileStreamOf<std::ifstream, std::ios::in>;
using KSOutputFileStream = KSFileStreamOf<std::ofstream, std::ios::out>;
