// File streams opened by the path's own characters. A stream opened by a narrow name would lose a
// Windows name outside the ANSI code page; the standard stream takes the wide name there.
#pragma once

#include <boost/filesystem/path.hpp>

#include <filesystem>
#include <fstream>

class KSInputFileStream : public std::ifstream {
public:
    KSInputFileStream() = default;
    explicit KSInputFileStream(const boost::filesystem::path& path, std::ios::openmode mode = std::ios::in)
    {
        open(path, mode);
    }
    void open(const boost::filesystem::path& path, std::ios::openmode mode = std::ios::in)
    {
        std::ifstream::open(std::filesystem::path(path.native()), mode | std::ios::in);
    }
};

class KSOutputFileStream : public std::ofstream {
public:
    KSOutputFileStream() = default;
    explicit KSOutputFileStream(const boost::filesystem::path& path, std::ios::openmode mode = std::ios::out)
    {
        open(path, mode);
    }
    void open(const boost::filesystem::path& path, std::ios::openmode mode = std::ios::out)
    {
        std::ofstream::open(std::filesystem::path(path.native()), mode | std::ios::out);
    }
};
