// The Windows file dialog's filter list, its failures, and the properties sheet of a missing item.
#include "KSWindows.h"

#include <commdlg.h>

#include <gtest/gtest.h>

#include "KSErrorCodes.h"
#include "KSWinDialogs.h"
#include "Platform.h"

namespace {

// A text with the zero characters of its literal, less the literal's own terminator.
template <size_t N>
std::wstring Units(const wchar_t (&literal)[N])
{
    // N counts the literal's own terminator, so N - 1 keeps the inner zeros: L"A\0\0" has N = 4
    // and gives three units. Built from the pointer alone, the string would end at the first zero.
    return std::wstring(literal, N - 1);
}

}  // namespace

TEST(FileDialogFilterList, PairsOfLabelAndPatterns)
{
    // A line without a bracketed label uses its patterns as the label. A blank before a pattern is
    // dropped and ".png" becomes "*.png"; the empty pattern after a last semicolon becomes "*.*".
    // A lone \r starts the next pair.
    const struct {
        const wchar_t* filter;
        std::wstring list;
    } cases[] = {
        {L"[All Files] *.*", Units(L"All Files\0*.*\0\0")},
        {L"*.doc;*.rtf", Units(L"*.doc;*.rtf\0*.doc;*.rtf\0\0")},
        {L"[Docs] *.txt;", Units(L"Docs\0*.txt;*.*\0\0")},
        {L"[Images] *.jpg; .png\r*.txt", Units(L"Images\0*.jpg;*.png\0*.txt\0*.txt\0\0")},
        {L"", std::wstring()},
    };
    for (const auto& c : cases) {
        std::wstring list;
        EXPECT_TRUE(GetFilterString(c.filter, list)) << c.filter;
        EXPECT_EQ(list, c.list) << c.filter;
    }
    for (const wchar_t* invalid : {L"[Docs] *txt", L"[Docs *.txt", L"[A] *.a\r\n[B] *.b"}) {
        std::wstring list;
        EXPECT_FALSE(GetFilterString(invalid, list)) << invalid;
    }
}

TEST(FileDialogFailures, BadNamesTooLongSelectionsAndCancels)
{
    // Zero is what the system reports when the user closes the dialog without an error, so it
    // counts as a cancel.
    EXPECT_EQ(FileDialogFailure(FNERR_INVALIDFILENAME), kserr::kIncorrectPath);
    EXPECT_EQ(FileDialogFailure(FNERR_BUFFERTOOSMALL), kserr::kUnknownError);
    EXPECT_EQ(FileDialogFailure(0), kserr::kDialogCancelled);
}

TEST(FileDialogs, AnInvalidFilterShowsNoDialog)
{
    std::wstring name = L"a.txt";
    std::vector<std::wstring> paths;
    // No simulated answer is set here, so a dialog that did open would wait for a user.
    EXPECT_EQ(ShowOpenDialogEx(L"", L"jpg", L"", L"", L"", L"", false, name, paths, false), kserr::kInvalidFilter);
    EXPECT_EQ(ShowSaveDialogEx(L"", L"*", L"", L"", L"", L"", name, paths), kserr::kInvalidFilter);
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(name, L"a.txt");
}

TEST(InfoDialog, AMissingItemIsNotFound)
{
    EXPECT_EQ(DisplayInfoDialog(L"C:\\no such folder\\no such file.txt"), kserr::kItemNotFound);
}
