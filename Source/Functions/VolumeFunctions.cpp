// System folders, the mounted volumes, mounting and unmounting.
#include "KSErrorCodes.h"
#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSErrorState.h"
#include "KSErrorText.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSResults.h"
#include "KSTexts.h"
#include "Platform.h"
#include "KSPathConversion.h"

namespace {

constexpr const char* kAttributeLine = "attribute: ";

// Gives the text that goes with a GetSystemFolder code. Only a refused folder type names the
// parameter; codes without a text of their own share the generic one, while the caller still
// reports the code itself.
std::wstring SystemFolderFailureText(short code)
{
    if (code == kserr::kItemNotFound)
        return kstext::kItemNotFound;
    if (code == kserr::kIncorrectParameters)
        return IncorrectParameter(L"folderType");
    return kstext::kUnknownError;
}

// Mounting and unmounting keep the system's answer only in the text; the code is -99.
void SetSystemAnswer(KSCall& call, short answer, fmx::Data& result)
{
    // An answer of 0 leaves the call as it is, so the result is the text it already has. An answer
    // of 13 gives the code -99 and the system's text for 13, which is then the only trace of the
    // number.
    if (answer != 0) {
        std::wstring text = SystemCodeText(answer);
        KS_LOG(error) << LogText(text);
        call.Set(kserr::kUnknownError, text);
    }
    SetResult(call.Text(), result);
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_GetSystemFolder)
{
    (void)environment;
    return KSFrame("Kestr_GetSystemFolder").Run(funcId, [&](KSCall& call) {
        std::string folderType = *ParameterAsUTF8String(parameters, 0, "");
        KS_LOG(debug) << kAttributeLine << folderType;
        std::wstring path;
        short code = GetSystemFolder(MakeStringPtr(folderType), path);
        // A failure returns before `result` is written; the code and its text carry the answer.
        if (code != 0)
            return call.Set(code, SystemFolderFailureText(code));
        std::wstring reference;
        GetFilePathAsFileRefFromPathOrRef(reference, path);
        SetResult(reference, result);
    });
}

KS_EXTERNAL_FUNCTION(Kestr_GetVolumes)
{
    (void)environment;
    (void)parameters;
    return KSFrame("Kestr_GetVolumes").Run(funcId, [&](KSCall& call) {
        std::vector<std::wstring> roots;
        short code = GetMountedDrives(roots);
        // Takes over the code but keeps the text the call already has.
        if (code != 0)
            return call.Set(code, call.Text());
        std::wstring joined;
        for (size_t i = 0; i < roots.size(); ++i) {
            std::wstring reference;
            // A volume whose path does not convert keeps its place as an empty entry, cleared of
            // anything the attempt left behind. Roots A, B and C with B failing give A, two
            // carriage returns, C.
            if (!GetFilePathAsFileRef(reference, roots[i]))
                reference.clear();
            KS_LOG(debug) << kstext::kResultsLine << LogText(reference);
            // The index is tested, not whether `joined` is empty: if the first entry is empty, the
            // second still needs its separator.
            if (i > 0)
                joined += L'\r';
            joined += reference;
        }
        SetResult(joined, result);
    });
}

KS_EXTERNAL_FUNCTION(Kestr_Mount)
{
    (void)environment;
    return KSFrame("Kestr_Mount").Run(funcId, [&](KSCall& call) {
        // Held as a pointer because MountVolume takes it over by move; `url` must not be read
        // after that call.
        WStringPtr url = ParameterAsWideString(parameters, 0);
        // Without an address nothing is mounted, and the call stops with `result` unset.
        if (url->empty()) {
            RecordLastError(kserr::kIncorrectParameters, IncorrectParameter(L"fileName"));
            return KSCallEnd::Stop;
        }
        // The password goes to the mount call and nowhere else.
        short answer = MountVolume(std::move(url), ParameterAsWideString(parameters, 1),
                                   ParameterAsWideString(parameters, 2), ParameterAsWideString(parameters, 3));
        SetSystemAnswer(call, answer, result);
        return KSCallEnd::Finish;
    });
}

KS_EXTERNAL_FUNCTION(Kestr_Unmount)
{
    (void)environment;
    return KSFrame("Kestr_Unmount").Run(funcId, [&](KSCall& call) {
        // The parameter is not checked here; whatever UnMountVolume answers, including for an
        // empty name, becomes the result text.
        SetSystemAnswer(call, UnMountVolume(ParameterAsWideString(parameters, 0)), result);
    });
}
