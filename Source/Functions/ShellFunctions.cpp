// Kestr_ExecuteShell and Kestr_ExecuteShellResult: a command through the system's command
// processor, its standard output captured in a file of the temporary folder, read back later.
#include <chrono>
#include <iostream>
#include <thread>

#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSErrorText.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSResults.h"
#include "KSShellOutput.h"
#include "KSTexts.h"
#include "Platform.h"

namespace fs = boost::filesystem;

namespace {

// The first three texts go to the log and the error state, so they are wide; the last two are
// narrow because they go straight to a stream.
const wchar_t* const kCommandProcessorMissing = L"Command processor is not available in your system";
const wchar_t* const kCouldNotFindExecutable = L"Couldn't find the executable";
const wchar_t* const kFileNotFoundAt = L"File not found - ";
const char* const kCannotFindMyFile = "Can't find my file!";
const char* const kCannotCreateOutput = "Cannot create the output file ";

// What `system` answers for a command that ended with exit code 1.
const int kExitCodeOneStatus = 256;

// Logs `message`, stores its code and error text; the call ends without its end line.
KSCallEnd FailWithMessage(short code, const std::wstring& message, const std::wstring& text)
{
    KS_LOG(error) << message;
    RecordLastError(code, text);
    return KSCallEnd::Stop;
}

// Picks the error for a command that ran to its end with a non-zero status. A wait status holds
// the exit code in its second byte, so exit code 1 arrives as 256 and gets the
// executable-not-found code, while exit code 2 arrives as 512 and gets the unknown-error code with
// a text made from `status.code`.
KSCallEnd FailForStatus(const CommandStatus& status)
{
    if (status.status == kExitCodeOneStatus)
        return FailWithMessage(kserr::kExecutableNotFound, kCouldNotFindExecutable,
                               ErrorText(kserr::kExecutableNotFound, kCouldNotFindExecutable));
    return FailWithMessage(kserr::kUnknownError, kCouldNotFindExecutable, SystemCodeText(status.code));
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_ExecuteShell)
{
    (void)environment;
    return KSFrame("Kestr_ExecuteShell").Run(funcId, [&](KSCall& call) {
        std::string command = *ParameterAsUTF8String(parameters, 0, "");
        // The timeout also picks the mode: 0 runs the command and looks at its status, any other
        // value starts it detached. With 500 the call sleeps 500 ms and returns what the file
        // holds by then; with -1 it reads the file at once.
        long timeout = ParameterAsLong(parameters, 1, 0);
        std::string fileName = *ParameterAsUTF8String(parameters, 2, "");
        // Only a name that was given is tested; an empty one is left to ShellOutputPath.
        if (!fileName.empty() && !IsPlainOutputName(fileName))
            return call.Fail(kserr::kIncorrectParameters, IncorrectParameter(L"fileName"));
        fs::path output = ShellOutputPath(fileName);
        // Tested before the output file is created, so this failure returns without reaching
        // CreateCommandOutput.
        if (!CommandProcessorAvailable())
            return FailWithMessage(kserr::kNoCommandProcessor, kCommandProcessorMissing,
                                   ErrorText(kserr::kNoCommandProcessor, kCommandProcessorMissing));

        // A command that redirects its own output gets no file: `file` stays null and the call
        // leaves `result` unset.
        bool captured = !RedirectsItsOutput(command);
        CommandOutputPtr file;
        if (captured) {
            file = CreateCommandOutput(output.wstring());
            if (!file) {
                KS_LOG(error) << kCannotCreateOutput << output.wstring();
                call.Set(kserr::kUnknownError, kstext::kUnknownError);
                return KSCallEnd::Finish;
            }
        }
        if (timeout == 0) {
            CommandStatus status = RunCommand(command, file.get());
            // Gives up the output handle before the file is read back by path below.
            file.reset();
            if (status.status != 0)
                return FailForStatus(status);
        } else if (!RunCommandDetached(command, std::move(file))) {
            // A detached start reports only this yes or no. The command's later exit code never
            // reaches the call, so FailForStatus has no part here.
            call.Set(kserr::kUnknownError, kstext::kUnknownError);
            return KSCallEnd::Finish;
        }

        // Blocks the calling thread for the full time, even if the command ends sooner.
        if (timeout > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
        // `captured` is tested rather than `file`, which has been reset or moved from by now.
        if (captured)
            SetResult(ReadOutputFile(output), result);
        return KSCallEnd::Finish;
    });
}

KS_EXTERNAL_FUNCTION(Kestr_ExecuteShellResult)
{
    (void)environment;
    return KSFrame("Kestr_ExecuteShellResult").Run(funcId, [&](KSCall& call) {
        std::string fileName = *ParameterAsUTF8String(parameters, 0, "");
        if (fileName.empty()) {
            // An empty name writes the error state directly and leaves `call` and `result`
            // untouched.
            RecordLastError(kserr::kIncorrectParameters, IncorrectParameter(L"fileName"));
            return KSCallEnd::Stop;
        }
        if (!IsPlainOutputName(fileName))
            return call.Fail(kserr::kIncorrectParameters, IncorrectParameter(L"fileName"));
        // The same mapping as in Kestr_ExecuteShell, so the same `fileName` leads to the same
        // file.
        fs::path output = ShellOutputPath(fileName);
        bool missing = false;
        // `missing` tells an absent file from one without content; the latter is a success with an
        // empty result.
        const std::string bytes = ReadOutputFile(output, &missing);
        if (missing) {
            std::cout << kCannotFindMyFile << std::endl;
            RecordLastError(kserr::kItemNotFound, ErrorText(kserr::kItemNotFound, kFileNotFoundAt + output.wstring()));
            return KSCallEnd::Stop;
        }
        SetResult(bytes, result);
        return KSCallEnd::Finish;
    });
}
