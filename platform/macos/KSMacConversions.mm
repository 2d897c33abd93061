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

// The text in UTF-8; false for a text that begins with a byte order mark or holds a value that is
// no Unicode scalar value, which only the UTF-32 form carries over as it is.
static bool UTF8FromWide(const std::wstring& text, std::string& bytes)
{
    if (text[0] == 0xFEFF)
        return false;
    bytes.resize(text.size() * 4);
    char* out = &bytes[0];
    for (wchar_t unit : text) {
        const uint32_t c = static_cast<uint32_t>(unit);
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            if (c >= 0xD800 && c <= 0xDFFF)
                return false;
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c <= 0x10FFFF) {
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            return false;
        }
    }
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    return true;
}

// The string class, looked up once: a message to a class named in the code looks the class up at
// every call on some runtimes.
static Class StringClass()
{
    static Class const stringClass = [NSString class];
    return stringClass;
}

// Through UTF-8 where it can: the UTF-32 form costs a converter's set-up at every call.
NSString* NewNSStringFromWString(const std::wstring& text)
{
    if (text.empty())
        return [[StringClass() alloc] init];
    std::string utf8;
    if (UTF8FromWide(text, utf8))
        return [[StringClass() alloc] initWithBytes:utf8.data() length:utf8.size() encoding:NSUTF8StringEncoding];
    return [[StringClass() alloc] initWithBytes:text.data()
                                         length:text.size() * sizeof(wchar_t)
                                       encoding:ks_utf32_encoding];
}

NSString* NSStringFromWString(std::wstring text)
{
    return [NewNSStringFromWString(text) autorelease];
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
