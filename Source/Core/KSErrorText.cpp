#include "KSErrorText.h"

#include <cstdlib>

#include "KSErrorCodes.h"
#include "KSResourceManager.h"
#include "KSTexts.h"

std::wstring ErrorText(short code, const std::wstring& message)
{
    std::wstring digits = std::to_wstring(std::abs(static_cast<int>(code)));
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), L'0');
    return (code == 0 ? L"" : L"-") + digits + L" (" + message + L")";
}

std::wstring GetRunTimeErrorText(short& code)
{
    if (code == 0)
        return std::wstring(kstext::kOK) + L"\r";
    std::wstring message;
    if (!KSResourceManager::GetResourceString(code, message)) {
        code = kserr::kUnknownError;
        KSResourceManager::GetResourceString(code, message);
    }
    return ErrorText(code, message) + L"\r";
}

std::wstring IncorrectParameter(const std::wstring& name)
{
    return ErrorText(kserr::kIncorrectParameters, kstext::kIncorrectParametersAbout + name);
}

std::wstring ItemNotFound(const std::wstring& path)
{
    return ErrorText(kserr::kItemNotFound, kstext::kItemNotFoundAt + path);
}

std::wstring FileAlreadyExists(const std::wstring& path)
{
    return ErrorText(kserr::kFileAlreadyExists, kstext::kFileAlreadyExistsAt + path);
}

std::wstring SystemCodeText(long code)
{
    return ErrorText(kserr::kUnknownError, kstext::kErrorUnknownSystemCode + std::to_wstring(code));
}
