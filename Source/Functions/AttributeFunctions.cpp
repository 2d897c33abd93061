// Reading and setting one attribute of a file, folder or volume.
#include <boost/filesystem/operations.hpp>

#include "KSCallFrame.h"
#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSErrorText.h"
#include "KSExternalFunctions.h"
#include "KSFileSystemHelpers.h"
#include "KSLogger.h"
#include "KSMediaTypes.h"
#include "KSParameters.h"
#include "KSPathConversion.h"
#include "KSResults.h"
#include "KSStringCompare.h"
#include "KSTexts.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

constexpr const char* kIncorrectParameterPath = "Incorrect parameter \"path\"";
constexpr const char* kAttributeWordLine = "attribute:  ";
constexpr const char* kSizeLine = "size: ";
constexpr const char* kAttributeNotSet = "attribute NO SET ";

// The last-error text of a code a platform operation answered: its status line without the line end.
std::wstring OperationErrorText(short& code)
{
    std::wstring text = GetRunTimeErrorText(code);
    // pop_back needs a non-empty string, so this relies on a status line for every code passed in.
    text.pop_back();
    return text;
}

// Records the answer of a platform operation; true when it succeeded.
bool Record(KSCall& call, short code)
{
    if (code == kserr::kNoError)
        return true;
    // The text is made in its own statement before call.Set. The code travels by non-const
    // reference, and inside one argument list the order of reading it and making the text would be
    // open.
    std::wstring text = OperationErrorText(code);
    call.Set(code, text);
    return false;
}

// The lower-case selector of a date word: "created", "modified" or "accessed"; empty for others.
std::string DateSelector(const std::string& word)
{
    // Returns the table's spelling, not the caller's: "Created" gives "created". Callers test the
    // answer for empty to learn whether the word is a date word at all.
    for (const char* date : {"created", "modified", "accessed"})
        if (EqualsIgnoringCase(word, date))
            return date;
    return std::string();
}

enum class KSCount { Files, Folders, Items };

// Entries of the whole tree below `folder` (links to folders not entered) of one kind.
double CountBelow(const fs::path& folder, KSCount what)
{
    // For a folder holding a.txt and sub, with b.txt inside sub, Files gives 2, Folders 1 and
    // Items 3. Items takes every entry without looking at its type, so it can exceed the other two
    // together. The iterator is built without an error code, so a path that is no readable folder
    // throws instead of counting as 0.
    double count = 0;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        boost::system::error_code ignored;
        // fs::status follows links, so a link to a file counts as a file. With the error code a
        // dangling link does not throw; it has neither type and counts only under Items.
        fs::file_status status = fs::status(it->path(), ignored);
        if (what == KSCount::Items || (what == KSCount::Files && fs::is_regular_file(status)) ||
            (what == KSCount::Folders && fs::is_directory(status)))
            ++count;
    }
    return count;
}

// Shared by the yes/no attributes: the operation fills the flag, and a failed one is recorded in
// the call while the result is left alone.
void GetFlag(KSCall& call, short (*operation)(WStringPtr, bool&), const std::wstring& path, fmx::Data& result)
{
    bool flag = false;
    if (Record(call, operation(MakeWStringPtr(path), flag)))
        SetResult(flag ? 1 : 0, result);
}

void GetText(KSCall& call, short (*operation)(WStringPtr, std::wstring&), const std::wstring& path, fmx::Data& result)
{
    std::wstring text;
    if (Record(call, operation(MakeWStringPtr(path), text)))
        SetResult(text, result);
}

// Answers one attribute, chosen by comparing the word without regard to case. Operations that
// answer a code go through Record; the boost calls used for counts and volume sizes report trouble
// by throwing, so their failures leave this method as exceptions.
void GetAttribute(KSCall& call, const std::wstring& native, const std::string& word, fmx::Data& result)
{
    const fs::path path(native);
    auto is = [&](const char* name) { return EqualsIgnoringCase(word, name); };
    // The name and the parent folder are cut from the path text alone, without a look at the disk:
    // "/a/b.txt" gives "b.txt" and "/a".
    if (is("name")) {
        SetResult(path.filename().wstring(), result);
    } else if (is("parentFolder")) {
        SetResult(path.parent_path().wstring(), result);
    } else if (is("size")) {
        // The size is answered as decimal text, not as a number like the counts below, and the
        // same text goes to the log.
        std::string size = std::to_string(GetFileSize(native));
        KS_LOG(debug) << kSizeLine << size;
        SetResult(size, result);
    } else if (is("kind")) {
        std::wstring kind;
        // Record's answer is not tested here, so unlike the other branches the result is set after
        // a failure too, with whatever text the operation left.
        Record(call, GetFileAttributeKind(MakeWStringPtr(native), kind));
        SetResult(kind, result);
    } else if (is("readOnly")) {
        GetFlag(call, GetFileAttributeReadOnly, native, result);
    } else if (is("writable")) {
        GetFlag(call, GetFileAttributeWriteable, native, result);
    } else if (is("hidden")) {
        GetFlag(call, GetFileAttributeHidden, native, result);
    } else if (is("archive")) {
        // The test sits inside the branch, so where there is no archive attribute the word is
        // still matched and the result stays unset, instead of becoming the 0 of an unknown word.
        if (HasArchiveAttribute())
            GetFlag(call, GetFileAttributeArchive, native, result);
    } else if (!DateSelector(word).empty()) {
        int64_t seconds = 0;
        if (Record(call, GetFileAttributeDataTime(MakeWStringPtr(native), MakeStringPtr(DateSelector(word)), seconds)))
            SetResult(seconds, false, result);
    } else if (is("fmType")) {
        std::wstring copy = native;
        unsigned long type = 0;
        // The type serves as an index, so each type GetFMType can answer needs its word at that
        // position in kFMTypeWords.
        if (Record(call, GetFMType(copy, type)))
            SetResult(std::wstring(kstext::kFMTypeWords[type]), result);
    } else if (is("fileCount")) {
        SetResult(CountBelow(path, KSCount::Files), result);
    } else if (is("folderCount")) {
        SetResult(CountBelow(path, KSCount::Folders), result);
    } else if (is("itemCount")) {
        SetResult(CountBelow(path, KSCount::Items), result);
    } else if (is("isNetwork")) {
        GetFlag(call, GetFileAttributeIsNetwork, native, result);
    } else if (is("volumeCapacity")) {
        // The byte counts are unsigned integers; as a double they stay exact up to 2 to the power
        // of 53.
        SetResult(static_cast<double>(fs::space(path).capacity), result);
    } else if (is("volumeFreeSpace")) {
        SetResult(static_cast<double>(fs::space(path).free), result);
    } else if (is("volumeUsedSpace")) {
        // One query supplies both figures, so they belong to the same moment: capacity 1000 and
        // free 400 give 600. The free figure includes space the current user may not be allowed to
        // fill.
        fs::space_info space = fs::space(path);
        SetResult(static_cast<double>(space.capacity - space.free), result);
    } else if (is("volumeFileSystem")) {
        GetText(call, GetFileAttributeVolumeFileSystem, native, result);
    } else if (is("volumeName")) {
        GetText(call, GetFileAttributeVolumeName, native, result);
    } else {
        // An unknown word answers 0 and sets no error.
        SetResult(0, result);
    }
}

// ---- Setting

struct KSFlagAttribute {
    const char* word;
    const char* matchedLine;
    const char* valuePrefix;
    short (*operation)(WStringPtr, bool);
    bool setBelowOn2;  // value 2 sets below the folder (hidden), else clears
    bool keepWalkCode;  // the code of the last entry set is the call's
};

// With both switches false, value 2 clears the entries below and 3 sets them, and the walk answers
// no error even if an entry failed.
const KSFlagAttribute kReadOnly = {"readOnly", "attribute->compare(readOnly) ", "value == ", SetFileAttributeReadOnly,
                                   false, false};
const KSFlagAttribute kHidden = {"hidden", "attribute->compare(hidden) ", "hidden value == ", SetFileAttributeHidden,
                                 true, true};
const KSFlagAttribute kArchive = {"archive", "attribute->compare(archive) ", "archive value == ",
                                  SetFileAttributeArchive, false, true};

// Sets or clears the flag on every folder and file below `folder`; the code of the last call.
short SetFlagBelow(const KSFlagAttribute& attribute, const fs::path& folder, bool on)
{
    short code = kserr::kNoError;
    boost::system::error_code ignored;
    // A file or a missing item has nothing below it, which counts as success. Without this test
    // the iterator would throw for such a path.
    if (!fs::is_directory(fs::status(folder, ignored)))
        return code;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        fs::file_status status = fs::status(it->path(), ignored);
        // Only folders and regular files are changed; sockets, devices and dangling links are
        // passed over. The starting folder itself is not among the entries and keeps its flag.
        if (!fs::is_directory(status) && !fs::is_regular_file(status))
            continue;
        code = attribute.operation(MakeWStringPtr(it->path().wstring()), on);
    }
    return attribute.keepWalkCode ? code : kserr::kNoError;
}

// Values 0 and 1 clear and set the flag on the item itself; 2 and 3 act on everything below it, in
// a direction that depends on the attribute.
short SetFlag(const KSFlagAttribute& attribute, const std::wstring& native, long value)
{
    KS_LOG(debug) << attribute.matchedLine;
    // A value outside 0 to 3 changes nothing and counts as success.
    if (value < 0 || value > 3)
        return kserr::kNoError;
    KS_LOG(debug) << attribute.valuePrefix << value << " ";
    if (value < 2)
        return attribute.operation(MakeWStringPtr(native), value == 1);
    // For hidden, 2 gives true == true, so on, and 3 gives false == true, so off. For readOnly and
    // archive, 2 gives true == false, so off, and 3 gives false == false, so on.
    bool on = (value == 2) == attribute.setBelowOn2;
    return SetFlagBelow(attribute, fs::path(native), on);
}

// A new name is one name: no separator, not "." or "..".
bool IsPlainName(const std::wstring& name)
{
    if (name == L"." || name == L"..")
        return false;
    for (wchar_t c : name)
        if (c == L'/' || c == fs::path::preferred_separator)
            return false;
    return true;
}

// Renames within the same folder and records its own errors in the call.
void Rename(KSCall& call, const std::wstring& native, const std::wstring& name)
{
    // An empty name skips this check and the one for an existing target; the target is then the
    // parent folder with a separator, and fs::rename decides the outcome.
    if (!name.empty() && !IsPlainName(name)) {
        call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"value"));
        return;
    }
    try {
        const fs::path source(native);
        const fs::path target = source.parent_path().wstring() + std::wstring(1, fs::path::preferred_separator) + name;
        boost::system::error_code ignored;
        // fs::rename can silently replace an existing file, so a taken name is refused first.
        // symlink_status looks at the link itself, so even a dangling link counts as taken.
        if (!name.empty() && fs::exists(fs::symlink_status(target, ignored))) {
            call.Set(kserr::kFileAlreadyExists, FileAlreadyExists(target.wstring()));
            return;
        }
        fs::rename(source, target);
    } catch (const fs::filesystem_error& e) {
        // Whatever the system's reason, a failed rename is answered as access denied.
        if (e.code().value() != 0) {
            short code = kserr::kAccessDenied;
            std::wstring text = GetRunTimeErrorText(code);
            call.Set(code, text);
        }
    }
}

short SetDate(const std::wstring& native, const std::string& selector, const fmx::DataVect& parameters)
{
    int64_t seconds = 0;
    // The third parameter is read as a timestamp, not as text, and converted to the seconds the
    // platform operation takes.
    ConvertFMXDateTimeToSTDDateTime(parameters.AtAsTimeStamp(2), seconds);
    return SetFileAttributeDataTime(MakeWStringPtr(native), MakeStringPtr(selector), seconds);
}

// The attribute's work; a code from a platform operation is recorded with its status line.
void SetAttribute(KSCall& call, const std::wstring& native, const std::string& word, const fmx::DataVect& parameters)
{
    auto is = [&](const char* name) { return EqualsIgnoringCase(word, name); };
    short code = kserr::kNoError;
    if (is("name")) {
        Rename(call, native, *ParameterAsWideString(parameters, 2));
        return;
    } else if (HasTagAttribute() && is("tag")) {
        code = SetFileAttributeTag(MakeWStringPtr(native), ParameterAsWideString(parameters, 2));
    } else if (HasArchiveAttribute() && is("archive")) {
        code = SetFlag(kArchive, native, ParameterAsLong(parameters, 2, 0));
    } else if (!DateSelector(word).empty()) {
        code = SetDate(native, DateSelector(word), parameters);
    } else if (is("readOnly")) {
        code = SetFlag(kReadOnly, native, ParameterAsLong(parameters, 2, 0));
    } else if (is("hidden")) {
        code = SetFlag(kHidden, native, ParameterAsLong(parameters, 2, 0));
    } else {
        // An unknown word is only logged; the code stays at no error, so the caller gets the
        // success status line.
        KS_LOG(debug) << kAttributeNotSet;
    }
    if (code == kserr::kNoError)
        return;
    // The text is kept whole here, while Record drops its last character.
    std::wstring text = GetRunTimeErrorText(code);
    call.Set(code, text);
}

// The status line of the call's outcome: the last-error text's code with its resource text.
std::wstring StatusLine(short code)
{
    return GetRunTimeErrorText(code);
}

}  // namespace

// The path is converted to native form before GetAttribute sees it. If that fails, the error is
// recorded and no result is set.
KS_EXTERNAL_FUNCTION(Kestr_GetAttribute)
{
    (void)environment;
    return KSFrame("Kestr_GetAttribute").Run(funcId, [&](KSCall& call) {
        std::wstring path = *ParameterAsWideString(parameters, 0);
        std::string word = *ParameterAsUTF8String(parameters, 1, "");
        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, path, 0)) {
            KS_LOG(error) << kIncorrectParameterPath;
            call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
            return;
        }
        KS_LOG(debug) << kAttributeWordLine << word;
        GetAttribute(call, native, word, result);
    });
}

// Checks run in order: the path must convert, then the item must exist, and only then is the
// attribute changed. Past the first check each outcome, good or bad, is answered as a status line.
KS_EXTERNAL_FUNCTION(Kestr_SetAttribute)
{
    (void)environment;
    return KSFrame("Kestr_SetAttribute").Run(funcId, [&](KSCall& call) {
        std::wstring path = *ParameterAsWideString(parameters, 0);
        std::string word = *ParameterAsUTF8String(parameters, 1, "");
        word = word.c_str();  // up to its first zero character
        std::wstring native;
        if (!GetTextAsFilePathFromPathOrRef(native, path, 0)) {
            // Leaves before SetResult, so a bad path gives a recorded error but no status line.
            RecordLastError(kserr::kIncorrectParameters, IncorrectParameter(L"path"));
            return KSCallEnd::Stop;
        }
        // The file types begin with the status error and then not found, so this comparison covers
        // both. Links are followed, so a dangling link counts as not found.
        if (fs::status(fs::path(native)).type() <= fs::file_not_found)
            call.Set(kserr::kItemNotFound, ItemNotFound(native));
        else
            SetAttribute(call, native, word, parameters);
        // Made last from the call's code, so it reflects an error set by either branch above. The
        // more specific text given to call.Set is not part of this result.
        SetResult(StatusLine(call.Code()), result);
        return KSCallEnd::Finish;
    });
}
