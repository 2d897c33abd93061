/*
 * Runs the fixed steps around an external function's body. KSFrame::Run calls Begin, then the
 * body, then End; a standard exception from the body goes to one of the Handle overloads first,
 * and End still follows. The outcome travels in the KSCall, which Begin resets and the body or a
 * handler fills. An exception from outside the body, a handler included, ends in FrameFailed.
 */
#include "KSCallFrame.h"

#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSHostFacts.h"
#include "KSLogger.h"
#include "KSTexts.h"

KSCall::KSCall(fmx::int16 funcId) : mFuncId(funcId), mText(kstext::kOK) {}

void KSCall::Set(short code, const std::wstring& text)
{
    mCode = code;
    mText = text;
}

KSCallEnd KSCall::Fail(short code, const std::wstring& text)
{
    // The error has to be recorded here, since End stores nothing after Stop.
    Set(code, text);
    RecordLastError(code, text);
    KS_LOG(error) << text;
    return KSCallEnd::Stop;
}

// Steps up to the body; false when the call has been refused.
bool KSFrame::Begin(KSCall& call) const
{
    auto refused = [&] {
        if (!RunningOnServer())
            return false;
        call.Fail(kserr::kNotSupported, kstext::kNotSupported);
        return true;
    };
    if (mServerTest == KSServerTest::BeforeStartLine && refused())
        return false;
    if (mStartLine)
        KS_LOG(debug) << kstext::kFunction << mName << kstext::kStarted;
    if (mServerTest == KSServerTest::BeforeRecording && refused())
        return false;
    lastFuncId = mRecordId ? call.FunctionId() : -1;
    call.Set(NoError(), kstext::kOK);
    // Tested after the reset above, which would otherwise overwrite the refusal that Fail puts in
    // the call.
    if (mServerTest == KSServerTest::AfterNoError && refused())
        return false;
    return true;
}

fmx::errcode KSFrame::End(KSCall& call, KSCallEnd end) const
{
    // The answer is 0 here even for a frame set to AnsweringMapError.
    if (end == KSCallEnd::Stop)
        return 0;
    if (mStoreText)
        RecordLastError(call.Code(), call.Text());
    else
        ks_last_error = call.Code();
    if (mEndLine)
        KS_LOG(debug) << kstext::kFunction << mName << kstext::kFinished;
    return mMapError ? MapError(call.Code(), false) : 0;
}

void KSFrame::Handle(KSCall& call, const KSPlugin_Exception& e) const
{
    if (!mOnPluginException)
        return Handle(call, kserr::kUnknownError);
    mOnPluginException(call, e);
    // Needed although End follows: under KeepingLastErrorText End stores only the code, so the
    // text is set here.
    RecordLastError(call.Code(), call.Text());
}

void KSFrame::Handle(KSCall& call, const boost::filesystem::filesystem_error& e) const
{
    if (!mOnFileSystemError)
        return Handle(call, kserr::kUnknownError);
    mOnFileSystemError(call, e);
    RecordLastError(call.Code(), call.Text());
}

// The memory (7) and standard (-99) handlers.
void KSFrame::Handle(KSCall& call, short code) const
{
    const wchar_t* text = code == kserr::kLowMemory ? kstext::kLowMemory : kstext::kUnknownError;
    call.Set(code, text);
    RecordLastError(code, text);
}

// Something outside the body failed (the log, the error state): record it as the handlers do and
// let nothing reach the host.
fmx::errcode KSFrame::FrameFailed(bool lowMemory) const noexcept
{
    try {
        RecordLastError(lowMemory ? kserr::kLowMemory : kserr::kUnknownError, lowMemory ? kstext::kLowMemory : kstext::kUnknownError);
    } catch (...) {
        // Recording may throw too; then the code alone is stored, since an exception leaving a
        // noexcept function ends the process.
        ks_last_error = lowMemory ? kserr::kLowMemory : kserr::kUnknownError;
    }
    return 0;
}
