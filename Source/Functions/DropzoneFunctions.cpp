// Dropzones: defined, changed and removed by the host's calculations, and drop reception switched
// on and off; and two functions of the same form that are built and not registered.
#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSDropZoneManager.h"
#include "KSErrorCodes.h"
#include "KSErrorText.h"
#include "KSHostCalculations.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSResults.h"
#include "KSTexts.h"

namespace {

constexpr const wchar_t* kZoneExists = L"-030 ( Drop zone with the same name already exists )";
constexpr const wchar_t* kNoSuchZone = L"-031 ( Drop zone with the same name does not exist )";
constexpr const wchar_t* kZoneNeedsLayout = L"-032 ( If you specify bounds, you should also specify layout )";
constexpr const wchar_t* kInternalError = L"-071 ( Internal Error )";
// the functions' own texts
constexpr const wchar_t* kBoundsNeedLayout = L"-032 (if you specify bounds, you should also specify layout)";
constexpr const wchar_t* kZoneNotFound = L"-31 (Dropzone not found)";

// The parameters of the functions that define a zone, by position.
struct ZoneParameters {
    std::string zoneName, scriptName, layoutName, hotzone, mode, fileName, scriptFile;

    explicit ZoneParameters(const fmx::DataVect& parameters)
    {
        std::string* fields[] = {&zoneName, &scriptName, &layoutName, &hotzone, &mode, &fileName, &scriptFile};
        for (fmx::uint32 i = 0; i < 7; ++i)
            *fields[i] = *ParameterAsUTF8String(parameters, i, "");
    }
};

void Succeed(KSCall& call, fmx::Data& result)
{
    SetResult(std::wstring(kstext::kOK), result);
    call.Set(kserr::kNoError, kstext::kOK);
}

// The failure's text is logged and becomes the result; the call ends through the frame.
void Fail(KSCall& call, short code, const std::wstring& text, fmx::Data& result)
{
    KS_LOG(error) << text;
    SetResult(text, result);
    call.Set(code, text);
}

// The text of a code of the dropzone manager.
const wchar_t* ManagerText(short code)
{
    switch (code) {
    case kserr::kDropzoneExists:
        return kZoneExists;
    case kserr::kNoSuchDropzone:
        return kNoSuchZone;
    case kserr::kDropzoneNeedsLayout:
        return kZoneNeedsLayout;
    default:
        return kInternalError;
    }
}

void SetManagerOutcome(KSCall& call, short code, fmx::Data& result)
{
    if (code == kserr::kNoError)
        Succeed(call, result);
    else
        Fail(call, code, ManagerText(code), result);
}

// "browse", "find" or "preview" (exact case); empty: any mode. False for any other text.
bool ModeFromText(const std::string& text, FMMode& mode)
{
    const struct {
        const char* word;
        FMMode mode;
    } words[] = {{"", kFMModeAny}, {"browse", kFMModeBrowse}, {"find", kFMModeFind}, {"preview", kFMModePreview}};
    for (const auto& w : words) {
        if (text == w.word) {
            mode = w.mode;
            return true;
        }
    }
    return false;
}

// Checks the two names and the mode of a zone definition; false after a failure.
bool CheckZoneParameters(KSCall& call, const ZoneParameters& p, FMMode& mode, fmx::Data& result)
{
    if (p.zoneName.empty())
        Fail(call, kserr::kIncorrectParameters, IncorrectParameter(L"zoneName"), result);
    else if (p.scriptName.empty())
        Fail(call, kserr::kIncorrectParameters, IncorrectParameter(L"scriptName"), result);
    else if (!ModeFromText(p.mode, mode))
        Fail(call, kserr::kIncorrectParameters, IncorrectParameter(L"mode"), result);
    else
        return true;
    return false;
}

// Reads a non-empty hotzone text; false after a failure: a text the bounds reader refuses, or
// bounds other than zero without a layout when `layoutRequired`.
bool ReadHotzone(KSCall& call, const ZoneParameters& p, bool layoutRequired, Rect& bounds, fmx::Data& result)
{
    bool read = GetRectFromBoundsString(p.hotzone.c_str(), bounds);
    if (read && !(layoutRequired && p.layoutName.empty() && !HasZeroBounds(bounds)))
        return true;
    Fail(call, kserr::kDropzoneNeedsLayout, kBoundsNeedLayout, result);
    return false;
}

// Switches drop reception off; the zones stay.
fmx::errcode RemoveHandlers(const char* name, fmx::int16 funcId, fmx::Data& result)
{
    return KSFrame(name).RefusedOnServer(KSServerTest::AfterNoError).Run(funcId, [&](KSCall& call) {
        KSDropZoneManager::Instance().RemoveHandlers();
        Succeed(call, result);
    });
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_CreateDropzone)
{
    (void)environment;
    return KSFrame("Kestr_CreateDropzone").RefusedOnServer(KSServerTest::AfterNoError).Run(funcId, [&](KSCall& call) {
        ZoneParameters p(parameters);
        FMMode mode = kFMModeAny;
        if (!CheckZoneParameters(call, p, mode, result))
            return;
        Rect bounds{};
        if (!p.hotzone.empty() && !ReadHotzone(call, p, true, bounds, result))
            return;
        std::string current;
        if (p.fileName.empty() && KSGetCurrentFileName(current))
            p.fileName = current;
        if (p.scriptFile.empty() && KSGetCurrentFileNameWithExt(current))
            p.scriptFile = current;
        short code = KSDropZoneManager::Instance().CreateDropzone(p.zoneName, p.layoutName, bounds, mode, p.fileName,
                                                                  KSScript(p.scriptFile, p.scriptName));
        SetManagerOutcome(call, code, result);
    });
}

KS_EXTERNAL_FUNCTION(Kestr_ModifyDropzone)
{
    (void)environment;
    return KSFrame("Kestr_ModifyDropzone")
        .RefusedOnServer(KSServerTest::AfterNoError)
        .AnsweringMapError()
        .Run(funcId, [&](KSCall& call) {
            ZoneParameters p(parameters);
            FMMode mode = kFMModeAny;
            if (!CheckZoneParameters(call, p, mode, result))
                return;
            int mask = kDropzoneScriptName;
            if (!p.mode.empty())
                mask |= kDropzoneMode;
            Rect bounds{};
            if (!p.hotzone.empty()) {
                if (!ReadHotzone(call, p, false, bounds, result))
                    return;
                mask |= kDropzoneBounds;
            }
            if (!p.layoutName.empty())
                mask |= kDropzoneLayoutName;
            if (!p.fileName.empty())
                mask |= kDropzoneFileName;
            if (!p.scriptFile.empty())
                mask |= kDropzoneScriptFile;
            short code = KSDropZoneManager::Instance().ModifyDropzone(p.zoneName, mask, p.layoutName, bounds, mode,
                                                                      p.fileName, p.scriptName, p.scriptFile);
            SetManagerOutcome(call, code, result);
        });
}

KS_EXTERNAL_FUNCTION(Kestr_RemoveDropzone)
{
    (void)environment;
    return KSFrame("Kestr_RemoveDropzone").RefusedOnServer(KSServerTest::AfterNoError).Run(funcId, [&](KSCall& call) {
        std::string zoneName = *ParameterAsUTF8String(parameters, 0, "");
        if (zoneName.empty())
            return Fail(call, kserr::kIncorrectParameters, IncorrectParameter(L"zoneName"), result);
        if (KSDropZoneManager::Instance().RemoveDropzone(zoneName) != kserr::kNoError)
            return Fail(call, kserr::kNoSuchDropzone, kZoneNotFound, result);
        Succeed(call, result);
    });
}

KS_EXTERNAL_FUNCTION(Kestr_CreateDropzoneHandler)
{
    (void)environment;
    (void)parameters;
    return KSFrame("Kestr_CreateDropzoneHandler").RefusedOnServer(KSServerTest::AfterNoError).Run(funcId, [&](KSCall& call) {
        KSDropZoneManager::Instance().CreateHandlers();
        Succeed(call, result);
    });
}

KS_EXTERNAL_FUNCTION(Kestr_RemoveDropzoneHandler)
{
    (void)environment;
    (void)parameters;
    return RemoveHandlers("Kestr_RemoveDropzoneHandler", funcId, result);
}

// Built and not registered: parameter 0 names a script, parameter 2 its file (the current file's
// name when empty); nothing is done with them.
KS_EXTERNAL_FUNCTION(Kestr_CreateWindowResizeHandler)
{
    (void)environment;
    return KSFrame("Kestr_CreateWindowResizeHandler").RefusedOnServer(KSServerTest::AfterNoError).Run(funcId, [&](KSCall& call) {
        const std::string scriptName = *ParameterAsUTF8String(parameters, 0, "");
        std::string scriptFile = *ParameterAsUTF8String(parameters, 2, "");
        if (scriptName.empty())
            return Fail(call, kserr::kIncorrectParameters, IncorrectParameter(L"scriptName"), result);
        std::string current;
        if (scriptFile.empty() && KSGetCurrentFileNameWithExt(current))
            scriptFile = current;
        Succeed(call, result);
    });
}

// Built and not registered: what Kestr_RemoveDropzoneHandler does.
KS_EXTERNAL_FUNCTION(Kestr_RemoveWindowResizeHandler)
{
    (void)environment;
    (void)parameters;
    return RemoveHandlers("Kestr_RemoveWindowResizeHandler", funcId, result);
}
