/*
 * Starts host scripts through the callback in the current call record. KSScript::Execute and
 * ExecuteScript both prepare host texts and pass them to StartScript, which hands the parameter to
 * the host. They differ in failure: exceptions leave Execute, while ExecuteScript turns them into
 * codes.
 */
#include "KSScript.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "KSCallRecord.h"
#include "KSErrorCodes.h"
#include "KSTexts.h"

namespace {

constexpr const char* kNoHostCallRecord = "no host call record";

// The host's start-script call; the host takes `parameter` over.
fmx::errcode StartScript(const fmx::Text& fileName, const fmx::Text& scriptName, fmx::uint8 control,
                         fmx::DataUniquePtr parameter)
{
    const FMX_ExternCallStruct* record = CurrentCallRecord();
    // Both the record and its callback must be there, so a start needs a current host call.
    if (!record || !record->cStartScript)
        throw std::runtime_error(kNoHostCallRecord);
    // Ownership is let go only here, after the checks. If they raise, the unique pointer still
    // frees the parameter.
    return record->cStartScript(&fileName, &scriptName, control, parameter.release());
}

}  // namespace

bool KSScript::Execute(fmx::DataAutoPtr parameter) const
{
    if (mFileName.empty())
        return true;
    fmx::TextUniquePtr fileName;
    fileName->Assign(mFileName.c_str(), fmx::Text::kEncoding_UTF8);
    fmx::TextUniquePtr scriptName;
    scriptName->Assign(mScriptName.c_str(), fmx::Text::kEncoding_UTF8);
    return StartScript(*fileName, *scriptName, fmx::kFMXT_Resume, std::move(parameter)) == 0;
}

short ExecuteScript(const fmx::Text& scriptName, const fmx::Text& fileName, const fmx::Data& parameter,
                    const fmx::ExprEnv& environment)
{
    try {
        fmx::TextUniquePtr file;
        if (fileName.GetSize() > 0) {
            file->SetText(fileName);
        } else {
            // Without a file name, the environment evaluates a calculation whose text answer names
            // the file.
            fmx::TextUniquePtr calculation;
            calculation->Assign(kstext::kCalcFileName, fmx::Text::kEncoding_UTF8);
            fmx::DataUniquePtr name;
            environment.Evaluate(*calculation, *name);
            file->SetText(name->GetAsText());
        }
        fmx::DataUniquePtr copy;
        // The host takes over what it is given, so it gets a copy and the caller keeps its own
        // data.
        copy->SetData(parameter);
        return static_cast<short>(StartScript(*file, scriptName, fmx::kFMXT_Pause, std::move(copy)));
    } catch (const std::bad_alloc&) {
        // The more specific std::bad_alloc has to come before std::exception, or low memory would
        // be reported as an unknown error.
        return kserr::kLowMemory;
    } catch (const std::exception&) {
        return kserr::kUnknownError;
    }
}
