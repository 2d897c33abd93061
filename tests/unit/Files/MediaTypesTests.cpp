// Media types from extensions, and the words of the host's item types.
#include <gtest/gtest.h>

#include "KSLogger.h"
#include "KSTexts.h"
#include "KSMediaTypes.h"

// Checks two lookups that work on the text of a path alone, and the table of words indexed by type
// code. The extension is what follows the last dot of the whole path, and its case counts, so
// a.jpg is an image and a.JPG is nothing.
TEST(MediaTypes, ExtensionsDecideCaseIncluded)
{
    const struct {
        const wchar_t* path;
        MediaType type;
    } cases[] = {
        {L"a.jpg", kMediaImage},    {L"a.jpeg", kMediaImage},  {L"a.jfif", kMediaImage}, {L"a.png", kMediaImage},
        {L"a.gif", kMediaImage},    {L"a.bmp", kMediaImage},   {L"a.dib", kMediaImage},  {L"a.wmf", kMediaImage},
        {L"/x/a.emf", kMediaImage}, {L"a.avi", kMediaMovie},   {L"a.mov", kMediaMovie},  {L"a.qt", kMediaMovie},
        {L"a.mpeg", kMediaMovie},   {L"a.mpg", kMediaMovie},   {L"a.JPG", kMediaNone},   {L"movie.MOV", kMediaNone},
        {L"archive.tar.gz", kMediaNone}, {L"photo.jpg.txt", kMediaNone}, {L"file.", kMediaNone},
        {L"noextension", kMediaNone},   {L"/a.jpg/c", kMediaNone},      {L"", kMediaNone},
    };
    for (const auto& c : cases) {
        // Starts as a movie so that a path without a media type passes only if the call itself
        // writes kMediaNone.
        MediaType type = kMediaMovie;
        EXPECT_EQ(GetMediaType(c.path, type), c.type != kMediaNone) << LogText(c.path);
        EXPECT_EQ(type, c.type) << LogText(c.path);
    }
}

TEST(MediaTypes, FileExtension)
{
    const struct {
        const wchar_t* path;
        bool answer;
        const wchar_t* extension;
    } cases[] = {
        {L"archive.tar.gz", true, L"gz"}, {L"file.", true, L""}, {L"/a.b/c", true, L"b/c"}, {L"noextension", false, L"-"},
    };
    for (const auto& c : cases) {
        // The dash tells an untouched result from an empty one: "file." answers true with an empty
        // extension, "noextension" answers false and leaves the dash.
        std::wstring extension = L"-";
        EXPECT_EQ(GetFileExtension(c.path, extension), c.answer) << LogText(c.path);
        EXPECT_EQ(extension, c.extension) << LogText(c.path);
    }
}

TEST(MediaTypes, ItemTypeWords)
{
    const wchar_t* words[] = {L"folder", L"volume", L"quicktime", L"image", L"file", L"computer"};
    // The codes index both tables directly, so a type added or moved needs its word at the same
    // place in each.
    for (unsigned long code = kFMTypeFolder; code <= kFMTypeComputer; ++code)
        EXPECT_EQ(std::wstring(kstext::kFMTypeWords[code]), words[code]);
}
