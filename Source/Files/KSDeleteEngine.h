// Deleting a list of items: into the trash or for good, after a confirmation or silently, with
// the status dialog's steps and the result lists.
#pragma once

#include <string>
#include <vector>

#include "KSResultListHolder.h"

class KSDeleteEngine {
public:
    // The items a deletion records: replaced, skipped and failed (a deleted item is not listed).
    static const int kRecordedTypes =
        KSResultListHolder::kReplaced | KSResultListHolder::kSkipped | KSResultListHolder::kFailed;

    // `path` is the parameter's text: host path texts or native paths, one a line.
    KSDeleteEngine(const std::wstring& path, const std::string& deleteControl);

    // Logs the parameters and handles every item. False when the user cancelled at a status step:
    // the call then ends at once.
    bool Run();
    // The status line, ended by a carriage return, and its code: the last item's answer, -72 for a
    // refused confirmation, -8 for a path list that does not convert or a control word that is none
    // of the four ("-008 (Incorrect parameters - deleteControl)").
    std::wstring StatusLine(short& code) const;

private:
    enum Removal { kTrash, kErase };

    void SetProgressTotal(const std::vector<std::wstring>& items) const;
    void ConfirmAndRemove(const std::vector<std::wstring>& items, Removal removal);
    bool RemoveSilently(const std::vector<std::wstring>& items, Removal removal);
    short Remove(const std::wstring& item, Removal removal, bool ask) const;
    void Record(const std::wstring& item, short code);

    const std::wstring mPath;
    const std::string mDeleteControl;
    short mStatus = 0;
    bool mControlRefused = false;
};
