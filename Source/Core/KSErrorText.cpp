/*
 * Builds error texts in one common shape. ErrorText does the formatting; the named builders put a
 * fixed phrase before the caller's value, while GetRunTimeErrorText takes its message from
 * KSResourceManager, whose texts must be loaded by then.
 */
#include "KSErrorText.h"

#include <cstdlib>

#include "KSErrorCodes.h"
#include "KSResourceManager.h"
#include "KSTexts.h"

namespace {

constexpr const wchar_t* kIncorrectParametersAbout = L"Incorrect parameters - ";
constexpr const wchar_t* kItemNotFoundAt = L"Item not found - ";
constexpr const wchar_t* kFileAlreadyExistsAt = L"File already exists - ";
constexpr const wchar_t* kFileReadOnlyAt = L"File read only - ";
constexpr const wchar_t* kErrorUnknownSystemCode = L"Error unknown, system code: ";

}  // namespace

std::wstring ErrorText(short code, const std::wstring& message)
{
    // Widened to int first, so that even -32768 has a positive counterpart. The sign of the input
    // is lost here: 7 and -7 both become "007" and then "-007 (...)".
    std::wstring digits = std::to_wstring(std::abs(static_cast<int>(code)));
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), L'0');
    return (code == 0 ? L"" : L"-") + digits + L" (" + message + L")";
}

std::wstring GetRunTimeErrorText(short& code)
{
    // Success is answered from a constant, so it doesn't depend on the resource texts.
    if (code == 0)
        return std::wstring(kstext::kOK) + L"\r";
    std::wstring message;
    if (!KSResourceManager::GetResourceString(code, message)) {
        // Written back through the reference, so the caller's code agrees with the text shown. If
        // -99 has no text either, the message stays empty and the line reads "-099 ()".
        code = kserr::kUnknownError;
        KSResourceManager::GetResourceString(code, message);
    }
    return ErrorText(code, message) + L"\r";
}

std::wstring IncorrectParameter(const std::wstring& name)
{
    return ErrorText(kserr::kIncorrectParameters, kIncorrectParametersAbout + name);
}

std::wstring ItemNotFound(const std::wstring& path)
{
    return ErrorText(kserr::kItemNotFound, kItemNotFoundAt + path);
}

std::wstring FileAlreadyExists(const std::wstring& path)
{
    return ErrorText(kserr::kFileAlreadyExists, kFileAlreadyExistsAt + path);
}

std::wstring FileReadOnly(const std::wstring& path)
{
    return ErrorText(kserr::kFileIsReadOnly, kFileReadOnlyAt + path);
}

std::wstring SystemCodeText(long code)
{
    return ErrorText(kserr::kUnknownError, kErrorUnknownSystemCode + std::to_wstring(code));
}
