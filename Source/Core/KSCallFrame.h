// The frame every external function runs: start and end lines in the log, the last function id,
// the error state, the exception handlers, the last error and the answer to the host.
//
//   KS_EXTERNAL_FUNCTION(Kestr_Something)
//   {
//       return KSFrame("Kestr_Something").Run(funcId, [&](KSCall& call) {
//           ...                                  // read parameters, work, SetResult(..., result)
//           call.Set(-53, L"-053 (Item not found)");
//       });
//   }
//
// A body may return KSCallEnd::Stop to end the call at once (nothing more is stored or logged);
// call.Fail(code, text) stores a failure, logs it and answers Stop.
#pragma once

#include <functional>
#include <new>
#include <string>
#include <type_traits>

#include <boost/filesystem/exception.hpp>

#include "fmx/FMXTypes.h"
#include "KSErrorCodes.h"
#include "KSPlugin_Exception.h"

// Where a function that needs the user's screen refuses to run inside a server host.
enum class KSServerTest {
    None,
    BeforeStartLine,  // nothing is logged but the refusal, the id is not recorded
    BeforeRecording,  // after the start line; the id is not recorded
    AfterNoError,     // after the start line, the id and the cleared error state
};

enum class KSCallEnd {
    Finish,  // store the call's code and text, log the end line, answer the host
    Stop,    // the body has stored what it must: answer 0 at once
};

// One call's own outcome, "000 (OK)" until the body says otherwise.
class KSCall {
public:
    explicit KSCall(fmx::int16 funcId);

    fmx::int16 FunctionId() const { return mFuncId; }
    short Code() const { return mCode; }
    const std::wstring& Text() const { return mText; }

    void Set(short code, const std::wstring& text);
    // Stores the failure as the last error, logs its text at error level and ends the call.
    KSCallEnd Fail(short code, const std::wstring& text);

private:
    fmx::int16 mFuncId;
    short mCode = 0;
    std::wstring mText;
};

class KSFrame {
public:
    typedef std::function<void(KSCall&, const KSPlugin_Exception&)> PluginExceptionHandler;
    typedef std::function<void(KSCall&, const boost::filesystem::filesystem_error&)> FileSystemErrorHandler;

    explicit KSFrame(const char* name) : mName(name) {}

    KSFrame& RefusedOnServer(KSServerTest where) { mServerTest = where; return *this; }
    KSFrame& WithoutLogLines() { mStartLine = mEndLine = false; return *this; }
    KSFrame& WithoutEndLine() { mEndLine = false; return *this; }
    // Records -1 as the last function instead of the id the host passed.
    KSFrame& RecordingNoFunction() { mRecordId = false; return *this; }
    // Stores only the code at the end; the last error text stays unless a handler sets it.
    KSFrame& KeepingLastErrorText() { mStoreText = false; return *this; }
    // Answers the host MapError(code, false) (0 or -99) instead of 0.
    KSFrame& AnsweringMapError() { mMapError = true; return *this; }
    // Catches these before the memory and standard handlers; uncaught they count as -99.
    KSFrame& CatchingPluginException(PluginExceptionHandler handler) { mOnPluginException = std::move(handler); return *this; }
    KSFrame& CatchingFileSystemError(FileSystemErrorHandler handler) { mOnFileSystemError = std::move(handler); return *this; }

    template <class Body>
    fmx::errcode Run(fmx::int16 funcId, Body&& body) const;

private:
    bool Begin(KSCall& call) const;
    fmx::errcode End(KSCall& call, KSCallEnd end) const;
    void Handle(KSCall& call, const KSPlugin_Exception& e) const;
    void Handle(KSCall& call, const boost::filesystem::filesystem_error& e) const;
    void Handle(KSCall& call, short code) const;
    fmx::errcode FrameFailed(bool lowMemory) const noexcept;

    const char* mName;
    KSServerTest mServerTest = KSServerTest::None;
    bool mStartLine = true;
    bool mEndLine = true;
    bool mRecordId = true;
    bool mStoreText = true;
    bool mMapError = false;
    PluginExceptionHandler mOnPluginException;
    FileSystemErrorHandler mOnFileSystemError;
};

template <class Body>
fmx::errcode KSFrame::Run(fmx::int16 funcId, Body&& body) const
{
    try {
        KSCall call(funcId);
        if (!Begin(call))
            return 0;
        KSCallEnd end = KSCallEnd::Finish;
        try {
            if constexpr (std::is_void_v<decltype(body(call))>)
                body(call);
            else
                end = body(call);
        } catch (const KSPlugin_Exception& e) {
            Handle(call, e);
        } catch (const boost::filesystem::filesystem_error& e) {
            Handle(call, e);
        } catch (const std::bad_alloc&) {
            Handle(call, kserr::kLowMemory);
        } catch (const std::exception&) {
            Handle(call, kserr::kUnknownError);
        }
        return End(call, end);
    } catch (const std::bad_alloc&) {
        return FrameFailed(true);
    } catch (...) {
        return FrameFailed(false);
    }
}
