/*
 * Stands in for file copying and the progress window, noting the calls in one process-wide record
 * that tests fill with answers beforehand and read afterwards. Where no answer is set, files are
 * really copied and the window calls answer 0. The record outlives a test, so it has to be reset
 * before the next one counts on it.
 */
#include "FakePlatformOperations.h"

#include <filesystem>
#include <system_error>

#include "Platform.h"

namespace fs = std::filesystem;

namespace fake {

PlatformRecord& Record()
{
    static PlatformRecord record;
    return record;
}

void Reset()
{
    Record() = PlatformRecord();
}

}  // namespace fake

// Copies a file, or a link as a link; an existing destination is refused, as on macOS.
short FileCopy(WStringPtr source, WStringPtr destination)
{
    fake::PlatformRecord& record = fake::Record();
    record.copies.emplace_back(*source, *destination);
    // Only the last path part is looked up, so sources of the same name in different folders share
    // an answer.
    auto failure = record.copyFailures.find(fs::path(*source).filename().wstring());
    if (failure != record.copyFailures.end())
        return failure->second;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(*source)))
        fs::copy_symlink(*source, *destination, error);
    else
        fs::copy_file(*source, *destination, error);
    return error ? -99 : 0;
}

short DisplayProgressDialog(const std::wstring& title, const std::wstring& text, long maximum, bool canCancel)
{
    (void)title;
    (void)text;
    (void)maximum;
    (void)canCancel;
    ++fake::Record().shown;
    return 0;
}

short UpdateProgressDialog(long total)
{
    fake::Record().totals.push_back(total);
    return 0;
}

short UpdateProgressDialog(long value, const std::wstring& text)
{
    fake::PlatformRecord& record = fake::Record();
    record.updates.push_back({value, text});
    // The update is already in the list, so the size is its number: the first looks up key 1.
    auto answer = record.updateAnswers.find(record.updates.size());
    return answer == record.updateAnswers.end() ? 0 : answer->second;
}

short HideProgressDialog()
{
    ++fake::Record().hidden;
    return 0;
}
