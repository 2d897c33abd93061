// Wide texts and NSString values, through little-endian UTF-32.
#include "KSMacConversions.h"

#include <CoreFoundation/CoreFoundation.h>

static NSStringEncoding UTF32Encoding()
{
    return static_cast<NSStringEncoding>(CFStringConvertEncodingToNSStringEncoding(kCFStringEncodingUTF32LE));
}

const NSStringEncoding ks_utf32_encoding = UTF32Encoding();

static std::wstring WideFromNSString(NSString* string, NSStringEncoding encoding)
{
    NSData* data = [string dataUsingEncoding:encoding];
    if (!data)
        return std::wstring();
    return std::wstring(static_cast<const wchar_t*>([data bytes]), [data length] / sizeof(wchar_t));
}

std::wstring StringWFromNSString(NSString* string)
{
    return WideFromNSString(string, UTF32Encoding());
}

std::wstring WstringFromNSString(const NSString* string)
{
    return WideFromNSString((NSString*)string, ks_utf32_encoding);
}

WStringPtr WStringAutoPtrFromNSString(const NSString* string)
{
    return WStringPtr(new std::wstring(WstringFromNSString(string)));
}

NSString* NSStringFromWString(std::wstring text)
{
    if (text.empty())
        return [NSString string];
    return [[[NSString alloc] initWithBytes:text.data()
                                     length:text.size() * sizeof(wchar_t)
                                   encoding:ks_utf32_encoding] autorelease];
}

NSString* NSStringFromWStringAutoPtr(WStringPtr text)
{
    return NSStringFromWString(text ? *text : std::wstring());
}

NSString* NSStringFromStringAutoPtr(StringPtr text)
{
    return [NSString stringWithCString:(text ? text->c_str() : "") encoding:NSUTF8StringEncoding];
}

std::wstring UniCharToWstring(const unichar* units, NSUInteger count)
{
    return WstringFromNSString([NSString stringWithCharacters:units length:count]);
}

std::wstring _StringWFromNSString(NSString* string)
{
    return StringWFromNSString(string);
}

std::string _StringFromNSString(NSString* string)
{
    NSData* data = [string dataUsingEncoding:ks_utf32_encoding];
    if (!data)
        return std::string();
    return std::string(static_cast<const char*>([data bytes]), [data length]);
}
