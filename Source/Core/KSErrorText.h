// Error texts: "000 (OK)", or a minus sign, the code's absolute value in at least three digits and
// the message in parentheses ("-053 (Item not found)", "-007 (Low Memory Error)").
#pragma once

#include <string>

std::wstring ErrorText(short code, const std::wstring& message);

// The status line for a code that came back from a platform operation, ended by a carriage
// return, with the code's resource text: "-053 (Item not found)\r". A code without a resource text
// gets the text of -99 and becomes -99.
std::wstring GetRunTimeErrorText(short& code);

// "-008 (Incorrect parameters - " + name + ")"
std::wstring IncorrectParameter(const std::wstring& name);
// "-053 (Item not found - " + path + ")"
std::wstring ItemNotFound(const std::wstring& path);
// "-075 (File already exists - " + path + ")"
std::wstring FileAlreadyExists(const std::wstring& path);
// "-059 (File read only - " + path + ")"
std::wstring FileReadOnly(const std::wstring& path);
// "-099 (Error unknown, system code: " + code + ")"
std::wstring SystemCodeText(long code);
