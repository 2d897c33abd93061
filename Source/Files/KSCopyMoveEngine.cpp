/*
 * Copies or moves a list of items to a destination list of the same length, pair by pair. Run
 * builds both lists, then ProcessPair refuses a missing source or a pair that is one item, and
 * passes the rest to CopyToNewDestination or, where something is already there, to
 * ReplaceExisting. New content is first made under a temporary name beside the destination and
 * then renamed, so a failed copy does not damage what was there. A move is a copy followed by
 * removal of the source in FinishCopiedPair. Failures go both to mFailures, whose first entry
 * becomes StatusCode, and to the shared result lists.
 */
#include "KSCopyMoveEngine.h"

#include <boost/filesystem/operations.hpp>

#include "KSErrorCodes.h"
#include "KSErrorText.h"
#include "KSFileSystemHelpers.h"
#include "KSHostFacts.h"
#include "KSItemStatus.h"
#include "KSLogger.h"
#include "KSResultListHolder.h"
#include "KSStatusDialog.h"
#include "KSStringCompare.h"
#include "KSTemporaryNames.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

// log lines
const char* const kSourcePaths = "source paths: ";
const char* const kDestinationPaths = "destination paths: ";
const char* const kReplaceControl = "replace control: ";
const char* const kDeleteControl = "delete control: ";
const char* const kEndOfRecord = ";";
// the parameters named in the log line of a refused call
const wchar_t* const kPathParameter = L"path";
const wchar_t* const kDestinationParameter = L"destinationPath";
const wchar_t* const kCopyListSizes = L"path list size <> destinationPath list size";
const wchar_t* const kMoveListSizes = L"path; destinationPath";
const char* const kSourceCount = " - the number of source paths (";
const char* const kDestinationCount = ") is not equal to destination paths (";
const char* const kSameItem = " (two paths are to the same file/directory - ";
const char* const kNotFound = " (item not found - ";
const char* const kProcessingMove = "processing move from: ";
const char* const kMoveTo = " to: ";
const char* const kAlreadyExists = " (File already exists - ";
const char* const kDialogCancelled = " (Dialog cancelled - ";
// Closes the bracket that kSameItem, kNotFound, kAlreadyExists and kDialogCancelled open.
const char* const kEndOfItem = ");";
const char* const kFailedToReplace = " - failed to replace";
const char* const kFailedToRemoveSource = " - failed to remove source";
const char* const kCopySkipped = "copy skipped;";
const char* const kMoveSkipped = "move skipped;";
const char* const kReplacedItemKept = "the replaced item is kept at ";
const char* const kReplacedItemLeft = "what is left of the replaced item is kept at ";

// progress texts
const wchar_t* const kCopying = L"Copying: ";
const wchar_t* const kMoving = L"Move: ";
const wchar_t* const kProgressTo = L"\n to ";

// the confirmation

const char* const kModified = "modified";

bool OnServer()
{
    return RunningOnServer();
}

// Source and destination are one file-system object (links followed). Two missing items are not.
bool SameItem(const fs::path& source, const fs::path& destination)
{
    boost::system::error_code error;
    bool same = fs::equivalent(source, destination, error);
    // An error, such as a missing item, counts as not the same; ProcessPair then finds a missing
    // source with its own test.
    return !error && same;
}

// `item`, or one of the folders it lies in, is `folder` (links followed).
bool LiesIn(fs::path item, const fs::path& folder)
{
    // Climbs one folder at a time: for /a/b/c and the folder /a it compares /a/b/c, /a/b and then
    // /a, which matches. A relative path ends when nothing is left of it.
    for (; !item.empty(); item = item.parent_path()) {
        if (SameItem(item, folder))
            return true;
        // Stops at the root after comparing it, so the loop ends even if the parent of a root were
        // the root itself.
        if (item == item.root_path())
            break;
    }
    return false;
}

// Removing `destination` would remove the source too, or the copy would go inside the source.
bool DestinationHoldsOrIsInsideSource(const fs::path& source, const fs::path& destination)
{
    boost::system::error_code error;
    fs::path absoluteSource = fs::absolute(source);
    // Only the folder is resolved here, not the source's own last element: if the source is a
    // link, this is where the link lies, while resolvedSource below is what it points to. Both
    // matter, since losing either one loses the source.
    fs::path sourceFolder = fs::weakly_canonical(absoluteSource.parent_path(), error);
    if (error)
        sourceFolder = absoluteSource.parent_path();
    fs::path resolvedSource = fs::canonical(absoluteSource, error);
    if (error)
        resolvedSource = absoluteSource;
    // When a path cannot be resolved, its absolute form is compared instead, so the test still
    // gives an answer.
    fs::path resolvedDestination = fs::canonical(fs::absolute(destination), error);
    if (error)
        resolvedDestination = fs::absolute(destination);
    // With source /a/b/file, destination /a matches the first test. A source link elsewhere that
    // points to /a/b/file matches the second. Source /a with destination /a/b matches the third.
    return LiesIn(sourceFolder, destination) || LiesIn(resolvedSource, destination) ||
           LiesIn(resolvedDestination, source);
}

// The destination of a moved file: a destination whose last element has no extension is the
// folder to move into.
fs::path MoveDestination(const fs::path& source, const fs::path& destination)
{
    // a source that cannot be reached (beyond the path limit) fails as not found
    boost::system::error_code unreachable;
    // Only regular files, or links to them, are redirected; a folder keeps the destination as
    // written.
    if (!fs::is_regular_file(fs::status(source, unreachable)))
        return destination;
    const std::wstring name = destination.filename().wstring();
    // /a/report.txt moved to /b/archive becomes /b/archive/report.txt, while /b/new.txt stays as
    // it is. "." and ".." hold a dot but name folders, so they are tested by name; an empty last
    // element has no dot and also counts as a folder.
    if (name == L"." || name == L".." || name.find(L'.') == std::wstring::npos)
        return destination / source.filename();
    return destination;
}

// Removes a file or a whole folder tree. Errors are dropped so that the caller reports the failure
// that led here, not one from the clean-up.
void Discard(const fs::path& item)
{
    boost::system::error_code ignored;
    fs::remove_all(item, ignored);
}

// 0, or the code of a rename that failed.
short Rename(const fs::path& from, const fs::path& to)
{
    boost::system::error_code error;
    fs::rename(from, to, error);
    return error ? FileSystemFailureCode(error) : kserr::kNoError;
}

// An item replaced by a whole copy made beside it, its name holding the one or the other, whole, at
// every step: the old item goes aside into a folder of ours, under its own name (which it keeps in
// the trash), the copy takes the name, and only then is the old item removed. Once the copy has the
// name it keeps it.
class Replacement {
public:
    // Nothing on disk is touched yet; MoveAside creates the folder.
    Replacement(const fs::path& item, const fs::path& copy)
        : mItem(item), mCopy(copy), mFolder(KSTemporaryPathBeside(item)), mAside(mFolder / item.filename())
    {
    }
    const fs::path& Aside() const { return mAside; }
    // Each step answers 0, or the code of its failure, having changed nothing.
    short MoveAside()
    {
        boost::system::error_code error;
        fs::create_directory(mFolder, error);
        if (error)
            return kserr::kAccessDenied;
        short code = Rename(mItem, mAside);
        // The folder was made for this item alone and is still empty when the rename fails, so it
        // goes again.
        if (code != kserr::kNoError)
            RemoveFolder();
        // Tells Undo whether there is an old item to bring back.
        mAsideDone = code == kserr::kNoError;
        return code;
    }
    // Needs MoveAside to have succeeded, which leaves the name free for the copy.
    short MoveIn() { return Rename(mCopy, mItem); }
    // The old item is gone: only the folder is left.
    void Finish() const { RemoveFolder(); }
    // Before the copy took the name: puts the old item back under its name and discards the copy.
    // An old item that cannot go back stays where it is and is logged.
    void Undo()
    {
        // After a failed MoveAside the flag is clear and only the copy is left to discard. If the
        // old item cannot go back, the early return leaves both our folder and the copy on disk.
        if (mAsideDone && Rename(mAside, mItem) != kserr::kNoError) {
            KS_LOG(error) << kReplacedItemKept << mAside.wstring();
            return;
        }
        RemoveFolder();
        Discard(mCopy);
    }
    // The copy has the name and keeps it; what could not be removed of the old item stays in our
    // folder, logged where it lies.
    void KeepWhatIsLeft() const
    {
        // A removal can report a failure although the item has gone; then only the empty folder
        // has to be cleared away.
        if (ItemIsThere(mAside))
            KS_LOG(error) << kReplacedItemLeft << mAside.wstring();
        else
            RemoveFolder();
    }

private:
    void RemoveFolder() const
    {
        boost::system::error_code ignored;
        // fs::remove deletes a folder only when it is empty, so an old item still inside survives
        // this call. remove_all here would destroy it.
        fs::remove(mFolder, ignored);
    }

    // Members are initialised in the order of declaration: mFolder has to stand before mAside,
    // which is built from it.
    const fs::path mItem, mCopy, mFolder, mAside;
    bool mAsideDone = false;
};

std::wstring ModifiedText(const fs::path& item)
{
    std::wstring text;
    GetFileAttributeDataTime(MakeWStringPtr(item.wstring()), MakeStringPtr(kModified), text);
    return text;
}

KSResultListHolder& Lists()
{
    return KSResultListHolder::Instance();
}

}  // namespace

KSCopyMoveEngine::KSCopyMoveEngine(Kind kind, const std::wstring& path, const std::wstring& destinationPath,
                                   const std::string& replaceControl, const std::string& deleteControl)
    : mKind(kind), mPath(path), mDestinationPath(destinationPath), mReplaceControl(replaceControl),
      mDeleteControl(deleteControl)
{
}

// False means that the user cancelled and the remaining pairs were not touched. Refused parameters
// and failed pairs still answer true, so the caller has to read StatusCode to learn of them.
bool KSCopyMoveEngine::Run()
{
    KS_LOG(info) << kSourcePaths << mPath << kEndOfRecord;
    KS_LOG(info) << kDestinationPaths << mDestinationPath << kEndOfRecord;
    KS_LOG(info) << kReplaceControl << mReplaceControl << kEndOfRecord;
    KS_LOG(info) << kDeleteControl << mDeleteControl << kEndOfRecord;
    std::vector<std::wstring> sources, destinations;
    if (!BuildLists(sources, destinations))
        return true;
    // Has to follow BuildLists, which fills the sources that are counted here.
    SetProgressTotal(sources);
    for (size_t i = 0; i < sources.size(); ++i)
        if (!ProcessPair(i, sources[i], destinations[i]))
            return false;
    return true;
}

short KSCopyMoveEngine::StatusCode() const
{
    // Later failures do not show in the code: if the second pair fails with access denied and the
    // third is not found, the answer is access denied, and the third is seen only in the result
    // lists.
    if (mParameterFailure)
        return kserr::kIncorrectParameters;
    return mFailures.empty() ? kserr::kNoError : mFailures.front();
}

bool KSCopyMoveEngine::BuildLists(std::vector<std::wstring>& sources, std::vector<std::wstring>& destinations)
{
    bool isList = false;
    if (!GetFilePathListFromText(mPath, sources, isList)) {
        mParameterFailure = true;
        KS_LOG(error) << IncorrectParameter(kPathParameter);
    }
    // The destinations are read even when the sources were refused, so the log names both faults
    // of one call.
    if (!GetFilePathListFromText(mDestinationPath, destinations, isList)) {
        mParameterFailure = true;
        KS_LOG(error) << IncorrectParameter(kDestinationParameter);
    }
    // Run uses one index for both lists, so 3 sources with 2 destinations would read past the end
    // of the second.
    if (sources.size() != destinations.size()) {
        mParameterFailure = true;
        if (mKind == kMove) {
            KS_LOG(error) << kserr::kIncorrectParameters << kSourceCount << sources.size() << kDestinationCount
                          << destinations.size() << ")";
            KS_LOG(error) << IncorrectParameter(kMoveListSizes);
        } else {
            KS_LOG(error) << IncorrectParameter(kCopyListSizes);
        }
    }
    return !mParameterFailure;
}

void KSCopyMoveEngine::SetProgressTotal(const std::vector<std::wstring>& sources) const
{
    KSStatusDialog& dialog = KSStatusDialog::Instance();
    // Leaves before the counting, which would ask for the file and folder count of each source for
    // a window that is not shown.
    if ((mKind == kMove && OnServer()) || !dialog.IsShown())
        return;
    long total = 0;
    for (const std::wstring& source : sources)
        total += GetFileAndFolderCount(source);
    dialog.SetProgressTotal(total);
}

bool KSCopyMoveEngine::ProcessPair(size_t index, const Path& source, Path destination)
{
    // Has to come first: the tests below must judge the final path. When /a/x.txt is moved to the
    // folder /a, the destination becomes /a/x.txt and is recognised as the same item.
    if (mKind == kMove)
        destination = MoveDestination(source, destination);
    KSStatusDialog& dialog = KSStatusDialog::Instance();
    if (!OnServer() && dialog.IsShown()) {
        const std::wstring text = (mKind == kCopy ? kCopying : kMoving) + source.wstring() + kProgressTo + destination.wstring();
        // The answer is not looked at here; a cancel is acted on in FinishCopiedPair, once the
        // pair's copy has been dealt with.
        dialog.UpdateStatus(mKind == kCopy ? static_cast<long>(index) : 0, text);
    }
    short code = kserr::kNoError;
    if (SameItem(source, destination)) {
        code = kserr::kIncorrectParameters;
        if (mKind == kMove)
            KS_LOG(info) << code << kSameItem << mPath << kEndOfItem;
    } else if (!ItemExists(source)) {
        code = kserr::kItemNotFound;
        if (mKind == kMove)
            KS_LOG(info) << code << kNotFound << mPath << kEndOfItem;
    }
    // Only this pair fails. The return further down is true, so Run goes on with the next one, and
    // a move still writes its log line in between.
    if (code != kserr::kNoError)
        Fail(code, source);
    if (mKind == kMove)
        KS_LOG(info) << kProcessingMove << mPath << kMoveTo << mDestinationPath << kEndOfRecord;
    if (code != kserr::kNoError)
        return true;
    if (!ItemIsThere(destination))
        return CopyToNewDestination(source, destination);
    return ReplaceExisting(source, destination);
}

bool KSCopyMoveEngine::CopyToNewDestination(const Path& source, const Path& destination)
{
    short code = kserr::kNoError;
    if (mKind == kCopy) {
        // A copy takes one step before the work and another in FinishCopiedPair; a move takes only
        // the latter.
        KSStatusDialog::Instance().UpdateStatus(-1, std::wstring());
        code = CopyWhole(source, destination);
    } else if (!fs::is_directory(fs::status(source)) && !destination.parent_path().empty() &&
               !fs::exists(destination.parent_path())) {
        // For a moved item that is not a folder, missing parent folders are created first, because
        // CopyWhole makes its temporary copy beside the destination and needs that folder to be
        // there.
        boost::system::error_code error;
        fs::create_directories(destination.parent_path(), error);
        code = error ? kserr::kAccessDenied : CopyWhole(source, destination);
    } else {
        code = CopyWhole(source, destination);
    }
    // The source is listed as processed whether or not the copy succeeded; a failure is listed
    // under the destination.
    Lists().AddItem(source.wstring(), KSResultListHolder::kProcessed);
    if (code != kserr::kNoError)
        Fail(code, destination);
    else if (mKind == kMove)
        Lists().AddItem(destination.wstring(), KSResultListHolder::kReplaced);
    return FinishCopiedPair(source, code);
}

bool KSCopyMoveEngine::ReplaceExisting(const Path& source, const Path& destination)
{
    // Leaving the existing item alone is what was asked for, so nothing goes into mFailures and
    // the status code does not change.
    if (EqualsIgnoringCase(mReplaceControl, "replaceSkip")) {
        KS_LOG(info) << kserr::kFileAlreadyExists << kAlreadyExists << mDestinationPath << kEndOfItem;
        Lists().AddItem(destination.wstring(), KSResultListHolder::kSkipped);
        return true;
    }
    if (EqualsIgnoringCase(mReplaceControl, "replaceAsk")) {
        // On a server nobody is asked: the destination is kept and listed as failed, and the
        // status code does not change.
        if (OnServer()) {
            Lists().AddItem(destination.wstring(), KSResultListHolder::kFailed);
            KS_LOG(error) << kserr::kNoError << kFailedToReplace;
            return true;
        }
        if (ConfirmReplace(source, destination))
            return Replace(source, destination);
        KS_LOG(info) << kserr::kDialogCancelled << kDialogCancelled << mDestinationPath << kEndOfItem;
        // Refusing one replacement fails that pair with kDialogCancelled but does not stop the
        // run.
        Fail(kserr::kDialogCancelled, destination);
        return true;
    }
    if (EqualsIgnoringCase(mReplaceControl, "replaceUpdate")) {
        // On a server the times are not compared, and the destination is skipped.
        if (!OnServer() && SourceIsNewer(source, destination))
            return Replace(source, destination);
        Skip(destination);
        return true;
    }
    if (EqualsIgnoringCase(mReplaceControl, "replaceSilently"))
        return Replace(source, destination);
    // An empty or unknown replace control ends here: an existing item is replaced only when one of
    // the words above asks for it.
    KS_LOG(info) << kserr::kFileAlreadyExists << kAlreadyExists << mDestinationPath << kEndOfItem;
    Fail(kserr::kFileAlreadyExists, destination);
    return true;
}

// The new copy is made beside the destination first, then put in its place (PutInPlace).
bool KSCopyMoveEngine::Replace(const Path& source, const Path& destination)
{
    // Has to be tested before anything is written. For source /a and destination /a/b, the
    // temporary copy would be made in /a, the very folder being copied.
    if (DestinationHoldsOrIsInsideSource(source, destination)) {
        Fail(kserr::kDestinationInsideSource, destination);
        KS_LOG(error) << kserr::kDestinationInsideSource << kFailedToReplace;
        return true;
    }
    const fs::path copy = KSTemporaryPathBeside(destination);
    short code = CopyItem(source, copy);
    // The destination has not been touched at this point, so discarding the partial copy restores
    // the state before the call.
    if (code != kserr::kNoError) {
        Discard(copy);
        Lists().AddItem(source.wstring(), KSResultListHolder::kProcessed);
        Fail(code, destination);
        return FinishCopiedPair(source, code);
    }
    return PutInPlace(source, copy, destination);
}

bool KSCopyMoveEngine::PutInPlace(const Path& source, const Path& copy, const Path& destination)
{
    Replacement replacement(destination, copy);
    short code = replacement.MoveAside();
    if (code != kserr::kNoError) {
        // Nothing was moved aside, so this only discards the copy. The pair ends without a
        // progress step, and the source of a move stays.
        replacement.Undo();
        return FailToReplace(code, destination);
    }
    code = replacement.MoveIn();
    // The destination's name is free at this moment, so Undo has to put the old item back before
    // the failure is reported.
    if (code != kserr::kNoError) {
        replacement.Undo();
        Lists().AddItem(source.wstring(), KSResultListHolder::kProcessed);
        Fail(code, destination);
        return FinishCopiedPair(source, code);
    }
    // The old item is removed only now that the copy has the name; until this step it could still
    // be brought back.
    code = RemoveByDeleteControl(replacement.Aside());
    if (code != kserr::kNoError) {
        // The new copy stays in place although the pair counts as failed. Passing the code on to
        // FinishCopiedPair keeps the source of a move, so nothing is lost.
        replacement.KeepWhatIsLeft();
        Lists().AddItem(source.wstring(), KSResultListHolder::kProcessed);
        FailToReplace(code, destination);
        return FinishCopiedPair(source, code);
    }
    replacement.Finish();
    Lists().AddItem(source.wstring(), KSResultListHolder::kProcessed);
    Lists().AddItem(destination.wstring(), KSResultListHolder::kReplaced);
    return FinishCopiedPair(source, kserr::kNoError);
}

// Answers true so that a caller can return it directly: the pair failed, the run goes on.
bool KSCopyMoveEngine::FailToReplace(short code, const Path& destination)
{
    Fail(code, destination);
    KS_LOG(error) << code << kFailedToReplace;
    return true;
}

bool KSCopyMoveEngine::ConfirmReplace(const Path& source, const Path& destination) const
{
    // The leading :: is needed because this method hides the platform function of the same name.
    // The existing item is passed first, the one that would replace it second.
    return ::ConfirmReplace({destination.wstring(), GetFileSize(destination.wstring()), ModifiedText(destination)},
                            {source.wstring(), GetFileSize(source.wstring()), ModifiedText(source)});
}

// Only a source modified later than the destination replaces it; when either time cannot be
// read, the destination is kept.
bool KSCopyMoveEngine::SourceIsNewer(const Path& source, const Path& destination) const
{
    int64_t sourceTime = 0, destinationTime = 0;
    if (GetFileAttributeDataTime(MakeWStringPtr(source.wstring()), MakeStringPtr(kModified), sourceTime) != 0)
        return false;
    if (GetFileAttributeDataTime(MakeWStringPtr(destination.wstring()), MakeStringPtr(kModified), destinationTime) != 0)
        return false;
    // Equal times give 0 and keep the destination; 501 against 500 gives 1 and replaces it.
    return sourceTime - destinationTime > 0;
}

short KSCopyMoveEngine::CopyItem(const Path& source, const Path& destination) const
{
    // The status follows links, so a link to a folder is copied by the folder routine.
    if (fs::is_directory(fs::status(source)))
        return static_cast<short>(CopyFolderRecursive(source, destination));
    return CopyNonFolder(source, destination);
}

// The copy is made beside the destination and takes its name only once whole: a failure leaves
// nothing under the destination's name.
short KSCopyMoveEngine::CopyWhole(const Path& source, const Path& destination) const
{
    const fs::path copy = KSTemporaryPathBeside(destination);
    short code = CopyItem(source, copy);
    // The rename is tried only for a complete copy, and its own failure falls into the same
    // clean-up below.
    if (code == kserr::kNoError)
        code = Rename(copy, destination);
    if (code != kserr::kNoError)
        Discard(copy);
    return code;
}

short KSCopyMoveEngine::RemoveByDeleteControl(const Path& item) const
{
    // Decides for replaced items and for moved sources alike. Any other text, an empty one
    // included, sends the item to the trash, so a mistyped control does not erase anything.
    if (EqualsIgnoringCase(mDeleteControl, "erase"))
        return FileDelete(MakeWStringPtr(item.wstring()), false);
    return FileMoveToTrash(MakeWStringPtr(item.wstring()), false);
}

bool KSCopyMoveEngine::FinishCopiedPair(const Path& source, short code)
{
    // The cancel is tested before the source is removed: a move cancelled here leaves the finished
    // copy at the destination and the source where it was.
    if (StatusStepCancelled())
        return false;
    // A source may go only after its copy succeeded; with any failure code it stays.
    if (mKind == kMove && code == kserr::kNoError)
        RemoveSource(source);
    return true;
}

void KSCopyMoveEngine::RemoveSource(const Path& source)
{
    short code = RemoveByDeleteControl(source);
    if (code == kserr::kNoError)
        return;
    // The copy is not taken back, so the item then exists in both places, with the source listed
    // as failed.
    Fail(code, source);
    KS_LOG(error) << code << kFailedToRemoveSource;
}

bool KSCopyMoveEngine::StatusStepCancelled() const
{
    KSStatusDialog& dialog = KSStatusDialog::Instance();
    // A hidden dialog takes no step and never cancels; an answer other than 1 lets the run go on.
    return dialog.IsShown() && dialog.UpdateStatus(-1, std::wstring()) == 1;
}

// Unlike Fail it records no code, so a skipped pair leaves the status code alone.
void KSCopyMoveEngine::Skip(const Path& destination) const
{
    Lists().AddItem(destination.wstring(), KSResultListHolder::kSkipped);
    KS_LOG(info) << (mKind == kCopy ? kCopySkipped : kMoveSkipped);
}

// The code serves StatusCode and the path serves the result lists, so a failure that should change
// the status has to come through here. Callers choose the path: the source when it is missing or
// cannot be removed, the destination when copying or replacing fails.
void KSCopyMoveEngine::Fail(short code, const Path& listed)
{
    mFailures.push_back(code);
    Lists().AddItem(listed.wstring(), KSResultListHolder::kFailed);
}
