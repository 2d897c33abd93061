// The plug-in's own functions: version, last result and log.
#include <algorithm>
#include <iterator>
#include <new>

#include "KSCallFrame.h"
#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSErrorText.h"
#include "KSExternalFunctions.h"
#include "KSHostFacts.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSResults.h"
#include "KSStringCompare.h"
#include "KSTexts.h"

namespace {

// The functions after which Kestr_GetLastResultCode answers the error text; after any other id
// (none yet, Kestr_GetVersion, the log set-up, script steps) it answers the number.
const fmx::int16 kTextResultIds[] = {102, 103, 104, 106, 107, 108, 110, 111, 112, 113, 119, 123, 199,
                                     201, 202, 206, 207, 209, 210, 218, 221, 224, 225, 226, 227, 228,
                                     229, 230, 300, 301, 304, 306, 307, 308, 310, 312, 314, 320};

// The numeric answer is given only when the call arrives under this id.
const fmx::int16 kGetLastResultCodeId = 105;

// Tells from the id of the function that ran before whether its outcome is answered as text: 102
// is in the list and gives text, 105 is not and gives the number.
bool AnswersText(fmx::int16 id)
{
    return std::find(std::begin(kTextResultIds), std::end(kTextResultIds), id) != std::end(kTextResultIds);
}

// The severity a name given to Kestr_WriteLog stands for; false for any other name.
bool SeverityNamed(const std::wstring& name, boost::log::trivial::severity_level& level)
{
    const struct {
        const wchar_t* name;
        boost::log::trivial::severity_level level;
    } levels[] = {{L"trace", boost::log::trivial::trace}, {L"debug", boost::log::trivial::debug},
                  {L"info", boost::log::trivial::info},   {L"warning", boost::log::trivial::warning},
                  {L"error", boost::log::trivial::error}, {L"fatal", boost::log::trivial::fatal}};
    // Names must match in exact case. When none does, level is left untouched, so the caller's
    // starting value stays in force.
    for (const auto& l : levels)
        if (name == l.name) {
            level = l.level;
            return true;
        }
    return false;
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_GetVersion)
{
    (void)environment;
    return KSFrame("Kestr_GetVersion").WithoutLogLines().RecordingNoFunction().Run(funcId, [&](KSCall&) {
        std::string control = *ParameterAsUTF8String(parameters, 0, "");
        std::string platform = HostPlatformName();
        std::string answer;
        // The word is matched without regard to case, so "Version" gives the version alone. Any
        // other text, an empty one included, gives all four parts joined by spaces, with one space
        // at the end.
        if (EqualsIgnoringCase(control, "version"))
            answer = KS_VERSION;
        else if (EqualsIgnoringCase(control, "product"))
            answer = KS_PRODUCT_NAME;
        else if (EqualsIgnoringCase(control, "platform"))
            answer = platform;
        else if (EqualsIgnoringCase(control, "copyright"))
            answer = KS_COPYRIGHT;
        else
            answer = std::string(KS_PRODUCT_NAME) + " " + KS_VERSION + " " + platform + " " + KS_COPYRIGHT + " ";
        SetResult(answer, result);
    });
}

// Kestr_GetLastResultCode: reports the last call's outcome and changes nothing itself, unless the
// host cannot take the answer.
KS_EXTERNAL_FUNCTION(Kestr_GetLastResultCode)
{
    (void)environment;
    (void)parameters;
    // Catches its own exceptions instead of running through KSFrame. On the normal path it only
    // reads the stored outcome, so asking twice does not by itself alter the answer.
    try {
        // The test is on lastFuncId, the function whose outcome is asked for, not on funcId, the
        // one running now.
        if (AnswersText(lastFuncId)) {
            // Holding the shared pointer keeps the text alive until SetResult has read it, even if
            // another error text is stored meanwhile.
            const std::shared_ptr<const std::u16string> units = GetLastErrorUnits();
            SetResult(units->data(), units->size(), result);
        } else if (funcId == kGetLastResultCodeId)
            SetResult(static_cast<int>(ks_last_error), result);
        // The reported code travels in the result. The return value speaks only for this call, so
        // it is 0 even when the last outcome was an error.
        return 0;
    } catch (const std::bad_alloc&) {
        RecordLastError(kserr::kLowMemory, kstext::kLowMemory);
        return kserr::kLowMemory;
    } catch (const std::exception&) {
        RecordLastError(kserr::kUnknownError, kstext::kUnknownError);
        return kserr::kUnknownError;
    }
}

KS_EXTERNAL_FUNCTION(Kestr_SetupLog)
{
    (void)environment;
    return KSFrame("Kestr_SetupLog").KeepingLastErrorText().AnsweringMapError().Run(funcId, [&](KSCall&) {
        // The words are matched in exact case. Any other text leaves file logging as it is and
        // sets no error here.
        std::wstring control = *ParameterAsWideString(parameters, 0);
        if (control == L"off")
            StopFileLogging();
        else if (control == L"append" || control == L"overwrite")
            StartFileLogging();
    });
}

KS_EXTERNAL_FUNCTION(Kestr_SetupDebugMode)
{
    (void)environment;
    return KSFrame("Kestr_SetupDebugMode").KeepingLastErrorText().AnsweringMapError().Run(funcId, [&](KSCall&) {
        ParameterAsWideString(parameters, 0);
    });
}

KS_EXTERNAL_FUNCTION(Kestr_WriteLog)
{
    (void)environment;
    return KSFrame("Kestr_WriteLog").Run(funcId, [&](KSCall& call) {
        std::wstring type = *ParameterAsWideString(parameters, 0);
        std::wstring message = *ParameterAsWideString(parameters, 1);
        // Info is the level for a type that SeverityNamed does not know, since it then leaves this
        // variable alone.
        boost::log::trivial::severity_level level = boost::log::trivial::info;
        bool known = SeverityNamed(type, level);
        // The message is written before the type is judged, so it is not lost with a bad type:
        // "warn" logs at info and then fails with an error naming the type parameter.
        KS_LOG_AT(level) << message;
        if (!known)
            return call.Fail(kserr::kIncorrectParameters, IncorrectParameter(L"type"));
        return KSCallEnd::Finish;
    });
}
