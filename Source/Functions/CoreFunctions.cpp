// The plug-in's own functions: version, last result and log.
#include <new>

#include "Functions/KSExternalFunctions.h"
#include "KSErrorState.h"
#include "KSFileMakerPlugin.h"
#include "KSParameters.h"
#include "KSResults.h"
#include "KSTexts.h"
#include "Utilities/KSStringCompare.h"

KS_EXTERNAL_FUNCTION(Kestr_GetVersion)
{
    (void)funcId;
    (void)environment;
    lastFuncId = -1;
    NoError();
    RecordLastError(0, kstext::kOK);
    try {
        std::string control = *ParameterAsUTF8String(parameters, 0, "");
        std::string platform = KSFileMakerPlugin::GetPlatform();
        std::string answer;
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
    } catch (const std::bad_alloc&) {
        RecordLastError(7, kstext::kLowMemory);
    } catch (const std::exception&) {
        RecordLastError(-99, kstext::kUnknownError);
    }
    return 0;
}
