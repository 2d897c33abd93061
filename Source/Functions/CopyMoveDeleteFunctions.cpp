// Copying, moving and deleting lists of items, answered with a status line and the report of the
// processed, skipped, replaced and failed items.
#include <new>
#include <stdexcept>

#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSCopyMoveEngine.h"
#include "KSDeleteEngine.h"
#include "KSErrorCodes.h"
#include "KSErrorText.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSResultListHolder.h"
#include "KSResults.h"

namespace {

const int kAllTypes = KSResultListHolder::kProcessed | KSResultListHolder::kReplaced | KSResultListHolder::kSkipped |
                      KSResultListHolder::kFailed;

// The status line followed by the report of the result lists, as the call's result and last error
// (with `code`).
void SetReport(KSCall& call, short code, std::wstring text, fmx::Data& result)
{
    KSResultListHolder::Instance().GetTextFromLists(text);
    SetResult(text, result);
    call.Set(code, text);
}

// Runs a copy or a move; a failure that ends it is logged before the frame records it.
KSCallEnd CopyOrMove(KSCall& call, KSCopyMoveEngine::Kind kind, const fmx::DataVect& parameters, fmx::Data& result)
{
    try {
        KSResultListHolder::Instance().Clear();
        KSResultListHolder::Instance().SetFlags(kAllTypes);
        KSCopyMoveEngine engine(kind, *ParameterAsWideString(parameters, 0), *ParameterAsWideString(parameters, 1),
                                *ParameterAsUTF8String(parameters, 2, ""), *ParameterAsUTF8String(parameters, 3, ""));
        if (!engine.Run())
            return KSCallEnd::Stop;
        short code = engine.StatusCode();
        const std::wstring statusLine = GetRunTimeErrorText(code);
        SetReport(call, code, statusLine, result);
        return KSCallEnd::Finish;
    } catch (const std::bad_alloc&) {
        KS_LOG(error) << kserr::kLowMemory << " (Low Memory Error);";
        throw;
    } catch (const std::exception&) {
        KS_LOG(error) << kserr::kUnknownError << " (Unknown Error);";
        throw;
    }
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_Copy)
{
    (void)environment;
    return KSFrame("Kestr_Copy").Run(funcId, [&](KSCall& call) {
        return CopyOrMove(call, KSCopyMoveEngine::kCopy, parameters, result);
    });
}

KS_EXTERNAL_FUNCTION(Kestr_Move)
{
    (void)environment;
    return KSFrame("Kestr_Move").Run(funcId, [&](KSCall& call) {
        return CopyOrMove(call, KSCopyMoveEngine::kMove, parameters, result);
    });
}

KS_EXTERNAL_FUNCTION(Kestr_Delete)
{
    (void)environment;
    return KSFrame("Kestr_Delete").Run(funcId, [&](KSCall& call) {
        KSResultListHolder::Instance().Clear();
        KSResultListHolder::Instance().SetFlags(KSDeleteEngine::kRecordedTypes);
        KSDeleteEngine engine(*ParameterAsWideString(parameters, 0), *ParameterAsUTF8String(parameters, 1, ""));
        if (!engine.Run())
            return KSCallEnd::Stop;
        short code = 0;
        const std::wstring statusLine = engine.StatusLine(code);
        SetReport(call, code, statusLine, result);
        return KSCallEnd::Finish;
    });
}
