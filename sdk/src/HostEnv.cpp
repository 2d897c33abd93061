// Calculation environments, evaluation from the host's table, and script starts.
#include "HostObjects.h"

using namespace host;

// Error the host gives for a calculation it cannot evaluate.
static const fmx::errcode kCalculationError = 1200;

// The caller owns the returned pointer, an ExprEnvImpl seen through the wrapper type, until
// FM_ExprEnv_Delete. It starts unbound, so FM_ExprEnv_Evaluate refuses it until
// FMXHost_SetCurrentEnv has bound it.
FMX_API fmx::ExprEnv* FM_ExprEnv_Constructor(FMX_Err* err)
{
    HOST_ENTRY("ExprEnv_Constructor", nullptr);
    return wrap<fmx::ExprEnv>(new ExprEnvImpl);
}

FMX_API void FM_ExprEnv_Delete(fmx::ExprEnv* self, FMX_Err* err)
{
    HOST_ENTRY("ExprEnv_Delete", );
    delete impl<ExprEnvImpl>(self);
}

FMX_API fmx::errcode FM_ExprEnv_Evaluate(const fmx::ExprEnv* self, const fmx::Text* expression, fmx::Data* result,
                                         FMX_Err* err)
{
    // An injected failure shows only in err: the return value is 0 and result stays untouched, so
    // a caller has to look at both.
    HOST_ENTRY("ExprEnv_Evaluate", 0);
    DataImpl& out = *impl<DataImpl>(result);
    // Cleared before the checks, so that both refusals below leave an empty text and not an
    // earlier answer.
    SetText(out, std::u16string());
    if (!impl<ExprEnvImpl>(self)->bound)
        return kCalculationError;
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // The lookup takes the expression as plain text and parses nothing: an answer set for "1+1" is
    // not found for "1 + 1".
    auto it = s.calculations.find(ToUTF8(impl<TextImpl>(expression)->units));
    if (it == s.calculations.end())
        return kCalculationError;
    SetText(out, FromUTF8(it->second.first));
    return it->second.second;
}

FMX_API void FMXHost_SetCalculation(const char* expression, const char* answer, fmx::errcode error)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Setting an expression again replaces both its answer and its error.
    s.calculations[expression] = {answer ? answer : "", error};
}

FMX_API void FMXHost_ClearCalculations()
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.calculations.clear();
}

FMX_API void FMXHost_SetCurrentContext(bool available)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.currentContext = available;
}

FMX_API fmx::errcode FMXHost_SetCurrentEnv(fmx::ExprEnv* env)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.currentContext || !env)
        return 1;
    // The flag stays with the environment, so switching the context off later does not unbind it.
    impl<ExprEnvImpl>(env)->bound = true;
    return 0;
}

// Bound from the start, whatever the current context is, unlike an environment from
// FM_ExprEnv_Constructor.
FMX_API fmx::ExprEnv* FMXHost_NewCallEnv()
{
    auto* env = new ExprEnvImpl;
    env->bound = true;
    return wrap<fmx::ExprEnv>(env);
}

FMX_API fmx::errcode FMXHost_StartScript(const fmx::Text* fileName, const fmx::Text* scriptName, fmx::uint8 control,
                                         fmx::Data* parameter)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Allocated on its own because the record points into the strings beside it; growth of the
    // list moves only the owning pointer, never the strings.
    auto start = std::make_unique<HostState::ScriptStart>();
    start->fileName = fileName ? ToUTF8(impl<TextImpl>(fileName)->units) : std::string();
    start->scriptName = scriptName ? ToUTF8(impl<TextImpl>(scriptName)->units) : std::string();
    if (parameter) {
        FMX_Err e = 0;
        start->parameter = ToUTF8(impl<TextImpl>(FM_Data_GetAsText(parameter, &e))->units);
    }
    // Taken once the strings have their final content, since a later assignment could leave these
    // pointers dangling.
    start->record.fileName = start->fileName.c_str();
    start->record.scriptName = start->scriptName.c_str();
    start->record.control = control;
    // Tells a missing parameter from an empty one, as both give an empty string.
    start->record.hasParameter = parameter != nullptr;
    start->record.parameter = start->parameter.c_str();
    s.scriptStarts.push_back(std::move(start));
    // The text was copied above, so the record outlives the parameter, which the caller must not
    // use again.
    delete impl<DataImpl>(parameter);  // the host takes the parameter over
    // The start is recorded even when this answer is an error.
    return s.scriptAnswer;
}

FMX_API void FMXHost_SetScriptAnswer(fmx::errcode answer)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.scriptAnswer = answer;
}

FMX_API fmx::int32 FMXHost_ScriptStartCount()
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return static_cast<fmx::int32>(s.scriptStarts.size());
}

FMX_API bool FMXHost_GetScriptStart(fmx::int32 index, FMXHost_ScriptStart* out)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (index < 0 || static_cast<size_t>(index) >= s.scriptStarts.size())
        return false;
    *out = s.scriptStarts[static_cast<size_t>(index)]->record;
    return true;
}
