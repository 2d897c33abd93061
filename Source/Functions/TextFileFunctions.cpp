// Kestr_GetTextFile and Kestr_WriteTextFile: whole text files in a named encoding.
#include <boost/filesystem/path.hpp>

#include "KSErrorCodes.h"
#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSErrorText.h"
#include "KSFileSystemHelpers.h"
#include "KSItemStatus.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSResults.h"
#include "KSTextEncoding.h"
#include "KSTextFile.h"
#include "KSTexts.h"
#include "KSPathConversion.h"

namespace fs = boost::filesystem;

namespace {

constexpr const char* kEncodingLine = "encoding:  ";

// The failures the text-file functions catch keep their own number, with the generic text.
void OnFileSystemError(KSCall& call, const fs::filesystem_error& e)
{
    // The system's number is narrowed to the short that the call's codes use.
    call.Set(static_cast<short>(e.code().value()), kstext::kUnknownError);
}

void OnPluginException(KSCall& call, const KSPlugin_Exception& e)
{
    call.Set(e.GetErrorCode(), kstext::kUnknownError);
}

// The text as the host takes it: checked as UTF-8, up to its first zero character, handed over in
// the form it has.
void SetTextResult(const KSFileText& text, fmx::Data& result)
{
    // The exception relies on the calling function's frame having a plugin-exception handler, as
    // Kestr_GetTextFile does. Nothing has been written to `result` at this point.
    if (!text.IsValid())
        throw KSPlugin_Exception(kserr::kInvalidUTF8);
    // For example, a file holding "ab", a zero character and "cd" gives the host "ab".
    if (text.InUnits())
        SetResult(text.Units(), text.LengthBeforeZero(), result);
    else
        SetResultFromUTF8(text.Bytes(), text.LengthBeforeZero(), result);
}

}  // namespace

// Returns the file's text as the result. On failure the result is left unset and only the call's
// code and text tell what happened, unlike Kestr_WriteTextFile, whose result is the status text
// itself.
KS_EXTERNAL_FUNCTION(Kestr_GetTextFile)
{
    (void)environment;
    return KSFrame("Kestr_GetTextFile")
        .CatchingFileSystemError(OnFileSystemError)
        .CatchingPluginException(OnPluginException)
        .Run(funcId, [&](KSCall& call) {
            std::wstring filePath = *ParameterAsWideString(parameters, 0);
            std::string encoding = *ParameterAsUTF8String(parameters, 1, "");
            std::wstring native;
            bool converted = GetTextAsFilePathFromPathOrRef(native, filePath, 0);
            // A failed conversion does not end the call yet. The raw text stands in for the path,
            // so that an absolute path can still be looked up below and, if nothing is there, be
            // reported as not found.
            if (!converted) {
                call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"filePath"));
                native = filePath;
            }
            // a relative path that did not convert names nothing here: the current folder is not asked
            if ((converted || !IsRelativeNativePath(filePath)) && !ItemExists(native))
                call.Set(kserr::kItemNotFound, ItemNotFound(native));
            KS_LOG(debug) << kEncodingLine << encoding;
            // Path errors leave here, after the encoding line, so the log shows the encoding for
            // failed calls too.
            if (call.Code() != 0)
                return;
            // The file can disappear or become unreadable between the ItemExists test and the
            // read, so the read reports its own outcome and "not found" is handled a second time.
            ReadOutcome outcome = ReadOutcome::kRead;
            KSFileText text = ReadFileText(fs::path(native), encoding, &outcome);
            if (outcome == ReadOutcome::kNotOpened)
                return call.Set(kserr::kFailedToOpenFile, kstext::kFailedToOpenFile);
            if (outcome == ReadOutcome::kNotFound)
                return call.Set(kserr::kItemNotFound, ItemNotFound(native));
            SetTextResult(text, result);
        });
}

// Errors are collected in `call` instead of returning early, so each path that raises no exception
// reaches the last line and hands the status text to the host.
KS_EXTERNAL_FUNCTION(Kestr_WriteTextFile)
{
    (void)environment;
    return KSFrame("Kestr_WriteTextFile")
        .CatchingPluginException(OnPluginException)
        .Run(funcId, [&](KSCall& call) {
            std::string text = *ParameterAsUTF8String(parameters, 0, "");
            std::wstring filePath = *ParameterAsWideString(parameters, 1);
            std::string appendWord = *ParameterAsUTF8String(parameters, 2, "");
            // A name that is not empty is also passed to SetTextEncoding, even when the path or
            // the append word was refused. If that call does not answer 0, the current setting
            // from GetTextEncoding is used for this write.
            std::string encoding = *ParameterAsUTF8String(parameters, 3, "");
            std::wstring native;
            // After a failed conversion `native` is not used, because the write below needs a code
            // of 0.
            if (!GetTextAsFilePathFromPathOrRef(native, filePath, 0))
                call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"filePath"));
            // Both parameters are checked; when both are bad, the append word's error is set last.
            AppendControl control = ParseAppendControl(appendWord);
            if (control == AppendControl::kInvalid)
                call.Set(kserr::kIncorrectParameters, IncorrectParameter(L"appendControl"));
            // a call that names an encoding writes with it, whatever other calls set meanwhile
            std::string writing = !encoding.empty() && SetTextEncoding(encoding) == 0 ? encoding : GetTextEncoding();
            if (call.Code() == 0) {
                std::vector<char> bytes;
                // Every control but kOverwrite appends; kInvalid cannot get here, as it has set a
                // code above.
                std::ios_base::openmode mode = control == AppendControl::kOverwrite ? std::ios::trunc : std::ios::app;
                // The text is converted before the file is opened. With truncation the order
                // matters: a text that cannot be converted leaves the existing file as it was.
                if (!TextAsFileBytes(text, control, writing, bytes))
                    call.Set(kserr::kCannotConvertText, kstext::kCannotConvertText);
                else if (write_to_file(fs::path(native), bytes, mode) != 0)
                    call.Set(kserr::kFailedToOpenFile, kstext::kFailedToOpenFile);
            }
            SetResult(call.Text(), result);
        });
}
