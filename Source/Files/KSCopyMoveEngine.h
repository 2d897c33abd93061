// Copying and moving lists of items pair by pair: the replace and delete controls, the
// confirmation, the status dialog's steps and the result lists. Moving copies each item and then
// removes its source.
#pragma once

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

class KSCopyMoveEngine {
public:
    enum Kind { kCopy, kMove };

    // `path` and `destinationPath` are the parameters' texts: lists of host path texts or native
    // paths, one a line.
    KSCopyMoveEngine(Kind kind, const std::wstring& path, const std::wstring& destinationPath,
                     const std::string& replaceControl, const std::string& deleteControl);

    // Logs the parameters, builds the two lists and processes every pair, recording each item in
    // the result lists. False when the user cancelled at a status step: the call then ends at once.
    bool Run();
    // The code of the status line: the first failure recorded, -8 after a parameter failure.
    short StatusCode() const;

private:
    typedef boost::filesystem::path Path;

    bool BuildLists(std::vector<std::wstring>& sources, std::vector<std::wstring>& destinations);
    void SetProgressTotal(const std::vector<std::wstring>& sources) const;
    bool ProcessPair(size_t index, const Path& source, Path destination);
    bool CopyToNewDestination(const Path& source, const Path& destination);
    bool ReplaceExisting(const Path& source, const Path& destination);
    bool Replace(const Path& source, const Path& destination);
    // The whole copy takes the destination's name, the old destination then removed by the delete
    // control. A failure before the copy has the name puts the old destination back; a removal
    // that fails leaves the copy under the name and what is left of the old one aside.
    bool PutInPlace(const Path& source, const Path& copy, const Path& destination);
    // The old destination stays: the pair fails with `code`, logged as a failed replace.
    bool FailToReplace(short code, const Path& destination);
    bool ConfirmReplace(const Path& source, const Path& destination) const;
    bool SourceIsNewer(const Path& source, const Path& destination) const;
    short CopyItem(const Path& source, const Path& destination) const;
    short CopyWhole(const Path& source, const Path& destination) const;
    short RemoveByDeleteControl(const Path& item) const;
    // After a copy: the status step, then a moved item's source removed. False on a cancel.
    bool FinishCopiedPair(const Path& source, short code);
    void RemoveSource(const Path& source);
    bool StatusStepCancelled() const;
    // A destination kept by "replaceUpdate".
    void Skip(const Path& destination) const;
    void Fail(short code, const Path& listed);

    const Kind mKind;
    const std::wstring mPath;
    const std::wstring mDestinationPath;
    const std::string mReplaceControl;
    const std::string mDeleteControl;
    bool mParameterFailure = false;
    std::vector<short> mFailures;
};
