/*
 * Learns about the host's state by having the host evaluate calculation texts. EvaluateFMCode
 * binds a new environment and reports each failure through the log and its answer. The fixed Get
 * queries go through EvaluateIn, which drops the error code, so a failure shows only as an empty
 * text or 0. The functions without an environment parameter pass such a query to InCurrentContext,
 * which creates and binds the environment for them. Binding goes through the current call record,
 * so it works only once the host has supplied one.
 */
#include "KSHostCalculations.h"

#include <cstdlib>
#include <functional>

#include <boost/filesystem/path.hpp>

#include "KSCallRecord.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSTexts.h"
#include "Platform.h"

namespace {

constexpr const char* kUnableToSetCurrentEnv = "Unable to set current env";
constexpr const char* kUnableToEvaluate = "Unable to evaluate the code: ";
constexpr const char* kCalcAllowAbortState = "Get ( AllowAbortState )";
constexpr const char* kCalcTemporaryPath = "Get ( TemporaryPath )";
constexpr const char* kCalcLayoutName = "Get ( LayoutName )";
constexpr const char* kCalcWindowMode = "Get ( WindowMode )";
constexpr const char* kCalcStatusAreaState = "Get ( StatusAreaState )";
constexpr const char* kCalcUseSystemFormatsState = "Get ( UseSystemFormatsState )";

}  // namespace

fmx::errcode BindToCurrentContext(fmx::ExprEnv& environment)
{
    // Both tests and the call use this one reading; a second load could return another message's
    // record.
    const FMX_ExternCallStruct* record = CurrentCallRecord();
    // 1 is this function's own answer for "no record"; the callers here need only zero or
    // non-zero.
    if (!record || !record->cCurrentEnv)
        return 1;
    return record->cCurrentEnv(&environment);
}

namespace {

// Evaluates a fixed calculation; the host's error code is not looked at.
fmx::DataUniquePtr EvaluateIn(const fmx::ExprEnv& environment, const char* calculation)
{
    fmx::TextUniquePtr text;
    text->Assign(calculation, fmx::Text::kEncoding_UTF8);
    fmx::DataUniquePtr result;
    environment.Evaluate(*text, *result);
    return result;
}

// The evaluated data lives only until the end of the expression, so its text is copied out within
// it.
std::string EvaluateAsUTF8(const fmx::ExprEnv& environment, const char* calculation)
{
    return TextAsUTF8String(EvaluateIn(environment, calculation)->GetAsText());
}

// atoi gives 0 for an empty text, so a failed evaluation cannot be told from a real 0.
int EvaluateAsNumber(const fmx::ExprEnv& environment, const char* calculation)
{
    return std::atoi(EvaluateAsUTF8(environment, calculation).c_str());
}

// Runs a query in a new environment bound to the current context (whatever the binding answers).
template <class Answer>
Answer InCurrentContext(const std::function<Answer(const fmx::ExprEnv&)>& query)
{
    fmx::ExprEnvUniquePtr environment;
    BindToCurrentContext(*environment);
    return query(*environment);
}

// The last "." of a name is its first character (a hidden name such as ".hidden").
bool DotComesFirst(const std::string& name)
{
    // ".hidden" gives position 0 and true; "a.b" gives 1, and a name without a dot gives npos,
    // both false.
    return name.rfind('.') == 0;
}

}  // namespace

bool EvaluateFMCode(fmx::DataAutoPtr& result, const std::string& calculation)
{
    fmx::ExprEnvUniquePtr environment;
    if (BindToCurrentContext(*environment) != 0) {
        KS_LOG(error) << kUnableToSetCurrentEnv;
        return false;
    }
    fmx::TextUniquePtr text;
    text->Assign(calculation.c_str(), fmx::Text::kEncoding_UTF8);
    fmx::errcode error = environment->Evaluate(*text, *result);
    // An empty result counts as a failure, so a calculation that rightly yields an empty text also
    // answers false.
    if (error != 0 || result->GetAsText().GetSize() == 0) {
        KS_LOG(error) << kUnableToEvaluate << calculation;
        return false;
    }
    return true;
}

bool EvaluateFMCode(std::wstring& result, const std::string& calculation)
{
    fmx::DataUniquePtr data;
    bool evaluated = EvaluateFMCode(data, calculation);
    // Runs after a failure too: `data` is new, so if the binding failed it is still empty and
    // nothing is appended.
    result += TextAsWideString(data->GetAsText());
    return evaluated;
}

bool AllowUserAbort(const fmx::ExprEnv& environment)
{
    return EvaluateIn(environment, kCalcAllowAbortState)->GetAsBoolean();
}

std::string GetFileMakerTemporaryDirectory(const fmx::ExprEnv& environment)
{
    std::string folder = EvaluateAsUTF8(environment, kCalcTemporaryPath);
    // Searching from position 1 skips the leading slash. "/Disk/var/tmp/" has its next slash at 5
    // and gives "/var/tmp/"; a path with no second slash gives an empty text.
    size_t slash = folder.find('/', 1);
    return slash == std::string::npos ? std::string() : folder.substr(slash);
}

std::string GetFileMakerLayoutName(const fmx::ExprEnv& environment)
{
    return EvaluateAsUTF8(environment, kCalcLayoutName);
}

std::string GetFileMakerFileName(const fmx::ExprEnv& environment)
{
    return EvaluateAsUTF8(environment, kstext::kCalcFileName);
}

std::string GetFileMakerFilePath(const fmx::ExprEnv& environment)
{
    return EvaluateAsUTF8(environment, kstext::kCalcFilePath);
}

int GetFileMakerFMMode(const fmx::ExprEnv& environment)
{
    return EvaluateAsNumber(environment, kCalcWindowMode);
}

int GetFileMakerStatusAreaState(const fmx::ExprEnv& environment)
{
    return EvaluateAsNumber(environment, kCalcStatusAreaState);
}

int GetFileMakerUseSystemFormatsState(const fmx::ExprEnv& environment)
{
    return EvaluateAsNumber(environment, kCalcUseSystemFormatsState);
}

// Cuts at the last dot: "Sales.v2.fmp12" becomes "Sales.v2", and "Sales" stays whole. For
// ".hidden" the answer is false and `name` keeps the full text. An empty name has no dot and
// answers true.
bool KSGetCurrentFileName(std::string& name)
{
    name = InCurrentContext<std::string>(GetFileMakerFileName);
    if (DotComesFirst(name))
        return false;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return true;
}

bool KSGetCurrentFileNameWithExt(std::string& name)
{
    std::string filePath = InCurrentContext<std::string>(GetFileMakerFilePath);
    // Keeps the last component of the path, so ".../Data/Sales.fmp12" gives "Sales.fmp12". `name`
    // is set even when the answer is false.
    name = wstring_to_utf8(boost::filesystem::path(utf8_to_wstring(filePath)).filename().wstring());
    return !DotComesFirst(name);
}

bool KSGetCurrentLayoutName(std::string& name)
{
    // The answer is true in any case; a failed evaluation can be seen only from the empty name.
    name = InCurrentContext<std::string>(GetFileMakerLayoutName);
    return true;
}

bool KSGetCurrentFMMode(FMMode& mode)
{
    // The host's number is one below the FMMode value: 0 becomes 1. A failed evaluation also reads
    // as 0 and so gives the same mode.
    mode = static_cast<FMMode>(InCurrentContext<int>(GetFileMakerFMMode) + 1);
    return true;
}

bool IsStatusAreaVisible()
{
    int state = InCurrentContext<int>(GetFileMakerStatusAreaState);
    // Any other number means not visible, including the 0 of a failed evaluation.
    return state == 1 || state == 2;
}

bool IsFormattingBarVisible()
{
    return InCurrentContext<int>(GetFileMakerUseSystemFormatsState) == 1;
}
