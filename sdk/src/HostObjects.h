// The host's own value objects behind the wrapper classes, and the state the host keeps.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fmx/FMXHostControl.h"
#include "fmx/FMXValues.h"

namespace host {

// A text's units, shared by the texts and values that hold the same text until one of them
// changes it (then it gets a copy of its own): handing a text to a value copies nothing.
class SharedUnits {
public:
    SharedUnits() : mUnits(std::make_shared<std::u16string>()) {}
    SharedUnits& operator=(std::u16string units)
    {
        mUnits = std::make_shared<std::u16string>(std::move(units));
        return *this;
    }
    operator const std::u16string&() const { return *mUnits; }
    const std::u16string& get() const { return *mUnits; }
    size_t size() const { return mUnits->size(); }
    bool empty() const { return mUnits->empty(); }
    // The units to change, no longer shared with any other holder.
    std::u16string& Edit()
    {
        if (mUnits.use_count() > 1)
            mUnits = std::make_shared<std::u16string>(*mUnits);
        return *mUnits;
    }
    bool operator==(const SharedUnits& other) const { return *mUnits == *other.mUnits; }

private:
    std::shared_ptr<std::u16string> mUnits;
};

struct TextImpl {
    SharedUnits units;
};

struct QuadCharImpl {
    char c[4] = {0, 0, 0, 0};
};

struct LocaleImpl {
    int32_t type = 1;
};

struct FixPtImpl {
    long double value = 0;
    int32_t precision = 16;
};

struct DateTimeImpl {
    int32_t year = 1, month = 1, day = 1;
    int64_t hour = 0;
    int32_t minute = 0, second = 0, microsecond = 0;
};

struct BinaryStream {
    QuadCharImpl type;
    std::vector<uint8_t> bytes;
};

struct BinaryDataImpl {
    std::vector<BinaryStream> streams;
};

// One host value. The typed views (text, number, date-time) are made on demand from the stored value.
struct DataImpl {
    int32_t nativeType = fmx::Data::kDTInvalid;
    TextImpl text;
    FixPtImpl number;
    DateTimeImpl dateTime;
    BinaryDataImpl binary;
    LocaleImpl locale;
    // views handed out by the Get calls
    mutable TextImpl textView;
    mutable FixPtImpl numberView;
    mutable DateTimeImpl dateTimeView;
};

struct DataVectImpl {
    std::vector<std::unique_ptr<DataImpl>> items;
};

struct RowVectImpl {
    std::vector<std::unique_ptr<DataVectImpl>> rows;
};

struct ExprEnvImpl {
    bool bound = false;
};

template <class Impl, class Wrapper>
Impl* impl(Wrapper* p)
{
    return reinterpret_cast<Impl*>(p);
}
template <class Impl, class Wrapper>
const Impl* impl(const Wrapper* p)
{
    return reinterpret_cast<const Impl*>(p);
}
template <class Wrapper, class Impl>
Wrapper* wrap(Impl* p)
{
    return reinterpret_cast<Wrapper*>(p);
}
template <class Wrapper, class Impl>
const Wrapper* wrap(const Impl* p)
{
    return reinterpret_cast<const Wrapper*>(p);
}

// Everything the host remembers between calls, under one lock.
struct HostState {
    std::recursive_mutex lock;
    std::map<std::string, std::pair<FMX_Err, int32_t>> failures;    // operation -> error, remaining count
    std::map<std::pair<int32_t, int16_t>, fmx::errcode> refusals;    // (kind, id) -> answer
    struct Registration {
        FMXHost_Registration record;
        std::string name, prototype, description, definition;
    };
    std::vector<std::unique_ptr<Registration>> registrations;
    std::vector<FMXHost_Unregistration> unregistrations;
    std::map<std::string, std::pair<std::string, fmx::errcode>> calculations;
    bool currentContext = true;
    struct ScriptStart {
        FMXHost_ScriptStart record;
        std::string fileName, scriptName, parameter;
    };
    std::vector<std::unique_ptr<ScriptStart>> scriptStarts;
    fmx::errcode scriptAnswer = 0;
    std::string lastSQLMessage;
};

HostState& State();

// True (with the error stored) when an injected failure is due for the operation.
bool InjectedFailure(const char* operation, FMX_Err* err);

// Text conversions of the host.
std::u16string DecodeBytes(const char* s, size_t length, int32_t encoding);
std::string EncodeUnits(const std::u16string& units, int32_t encoding);
std::string EncodeRange(const char16_t* units, size_t count, int32_t encoding);
inline std::string ToUTF8(const std::u16string& units)
{
    return EncodeUnits(units, fmx::Text::kEncoding_UTF8);
}
inline std::u16string FromUTF8(const std::string& s)
{
    return DecodeBytes(s.data(), s.size(), fmx::Text::kEncoding_UTF8);
}

// Value conversions of the host.
std::u16string NumberText(long double value);
long double TextNumber(const std::u16string& text);
std::u16string DateTimeText(const DateTimeImpl& value, int32_t nativeType);
DateTimeImpl TextDateTime(const std::u16string& text);
void SetText(DataImpl& data, const std::u16string& text);
// The same, sharing the text's units (held first: `text` may belong to `data` itself).
void SetText(DataImpl& data, SharedUnits text);

}  // namespace host

// Starts an exported host call: clears the error slot and answers `fallback` when an injected
// failure is due.
#define HOST_ENTRY(operation, fallback)                  \
    do {                                                 \
        if (err)                                         \
            *err = fmx::kHostNoError;                    \
        if (host::InjectedFailure(operation, err))       \
            return fallback;                             \
    } while (0)
