// Wide texts (one UTF-32 unit a character) and NSString values. The conversions do not fail.
#pragma once

#import <Foundation/Foundation.h>

#include <string>

#include "Platform.h"

// Little-endian UTF-32, the encoding of every wide text that crosses to Cocoa; set at load.
extern const NSStringEncoding ks_utf32_encoding;

std::wstring StringWFromNSString(NSString* string);
std::wstring WstringFromNSString(const NSString* string);
WStringPtr WStringAutoPtrFromNSString(const NSString* string);
// Autoreleased strings.
NSString* NSStringFromWString(std::wstring text);
// The same string, not autoreleased: the caller releases it (no pool needed for it).
NSString* NewNSStringFromWString(const std::wstring& text);
NSString* NSStringFromWStringAutoPtr(WStringPtr text);
NSString* NSStringFromStringAutoPtr(StringPtr text);
std::wstring UniCharToWstring(const unichar* units, NSUInteger count);
std::wstring _StringWFromNSString(NSString* string);
// The text's UTF-32LE bytes, four a character.
std::string _StringFromNSString(NSString* string);
