// Kestr_Launch: opens a file or folder with its application, or with the one the caller names.
#include <boost/filesystem/operations.hpp>

#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSErrorCodes.h"
#include "KSErrorText.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSPathConversion.h"
#include "KSResults.h"
#include "KSTexts.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

const wchar_t* const kInvalidApplicationPath = L"Invalid application path";
const wchar_t* const kExecutionFailedWithCode = L"Execution failed with code: ";

// Stores the refusal, logs it and sets it as the result; the call ends without its end line.
KSCallEnd Refuse(KSCall& call, fmx::Data& result, short code, const std::wstring& text)
{
    SetResult(text, result);
    return call.Fail(code, text);
}

// The item or application as an absolute path, so that no name is read as an option.
std::wstring Absolute(const std::wstring& native)
{
    fs::path path(native);
    return path.is_absolute() ? native : fs::absolute(path).wstring();
}

std::wstring LaunchFailureText(const LaunchOutcome& outcome)
{
    if (outcome.code == kserr::kInvalidApplicationPath)
        return ErrorText(outcome.code, kInvalidApplicationPath);
    if (outcome.code == kserr::kFailedToOpenFile)
        return kstext::kFailedToOpenFile;
    return ErrorText(kserr::kUnknownError, kExecutionFailedWithCode + std::to_wstring(outcome.status));
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_Launch)
{
    (void)environment;
    return KSFrame("Kestr_Launch").Run(funcId, [&](KSCall& call) {
        std::wstring path = *ParameterAsWideString(parameters, 0);
        std::wstring altAppPath = *ParameterAsWideString(parameters, 1);
        std::wstring item;
        if (!GetTextAsFilePathFromPathOrRef(item, path, 0))
            return Refuse(call, result, kserr::kIncorrectParameters, IncorrectParameter(L"path"));
        std::wstring application;
        if (!altAppPath.empty() && !GetTextAsFilePathFromPathOrRef(application, altAppPath, 0))
            return Refuse(call, result, kserr::kIncorrectParameters, IncorrectParameter(L"altAppPath"));
        if (!fs::exists(fs::path(item)))  // a file-system error other than a missing item raises
            return Refuse(call, result, kserr::kItemNotFound, ItemNotFound(item));

        LaunchOutcome outcome = LaunchItem(Absolute(item), application.empty() ? application : Absolute(application));
        if (outcome.refused)
            return Refuse(call, result, outcome.code,
                          ErrorText(outcome.code, std::wstring(kInvalidApplicationPath) + L" - " + application));
        if (outcome.code != 0) {
            KS_LOG(error) << kExecutionFailedWithCode << outcome.status;
            call.Set(outcome.code, LaunchFailureText(outcome));
        }
        SetResult(call.Text(), result);
        return KSCallEnd::Finish;
    });
}
