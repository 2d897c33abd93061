// The status dialog: set up, shown and hidden by the host's scripts.
#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSErrorCodes.h"
#include "KSParameters.h"
#include "KSResults.h"
#include "KSStatusDialog.h"
#include "KSTexts.h"

namespace {

// The status text of a status dialog method's answer; any code but 0 and -15 reads as unknown,
// while the call keeps the code itself.
void SetStatus(KSCall& call, short code, fmx::Data& result)
{
    if (code == kserr::kNoError)
        call.Set(code, kstext::kOK);
    else if (code == kserr::kNotSupported)
        call.Set(code, kstext::kNotSupported);
    else
        call.Set(code, kstext::kUnknownError);
    SetResult(call.Text(), result);
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_SetupStatusDialog)
{
    (void)environment;
    return KSFrame("Kestr_SetupStatusDialog").RefusedOnServer(KSServerTest::BeforeStartLine).Run(funcId, [&](KSCall& call) {
        std::wstring texts[6];
        for (fmx::uint32 i = 0; i < 6; ++i)
            texts[i] = *ParameterAsWideString(parameters, i);
        short code = KSStatusDialog::Instance().SetupStatus(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
        SetStatus(call, code, result);
    });
}

KS_EXTERNAL_FUNCTION(Kestr_ShowStatusDialog)
{
    (void)environment;
    (void)parameters;
    return KSFrame("Kestr_ShowStatusDialog").RefusedOnServer(KSServerTest::BeforeRecording).Run(funcId, [&](KSCall& call) {
        SetStatus(call, KSStatusDialog::Instance().CreateStatus(), result);
    });
}

KS_EXTERNAL_FUNCTION(Kestr_HideStatusDialog)
{
    (void)environment;
    (void)parameters;
    return KSFrame("Kestr_HideStatusDialog").RefusedOnServer(KSServerTest::BeforeRecording).Run(funcId, [&](KSCall& call) {
        SetStatus(call, KSStatusDialog::Instance().HideStatus(), result);
    });
}
