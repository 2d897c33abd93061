// Wrapper classes over the host's value objects. An object of these classes is never made by the
// plug-in directly: it is the host's own object, reached through a pointer the host handed out.
// Every failure the host reports becomes std::bad_alloc (out of memory) or std::exception.
#pragma once

#include <exception>
#include <memory>
#include <new>
#include <type_traits>

#include "fmx/FMXHostAPI.h"

namespace fmx {

// Gives the host's C calls, which report failure through an error slot, the shape of C++ methods
// that throw. Wrapper methods hand a lambda to HostCall, which supplies the slot, runs the call
// and lets ThrowOnHostError turn a non-zero number into an exception. The wrapper classes hold no
// data: their address is the handle passed back to the host. Create hands out objects the caller
// must release with Destroy, and HostPtr and the classes derived from it do that by themselves.
// References returned by getters such as GetAsText belong to the object asked and must not be
// destroyed.
inline void ThrowOnHostError(FMX_Err err)
{
    if (err == kHostNoError)
        return;
    // Number 7 keeps its meaning as bad_alloc; other non-zero numbers, such as 1 or 2, end as the
    // same plain exception, so a catcher can't tell them apart.
    if (err == kHostOutOfMemory)
        throw std::bad_alloc();
    throw std::exception();
}

// Runs one host call with an error slot and raises what it reports.
template <class F>
inline auto HostCall(F&& call)
{
    // Must start at zero, because the host's functions write the slot on failure and leave it
    // alone on success.
    FMX_Err err = kHostNoError;
    // A void result can't be stored in a variable, so the two cases need separate branches, and if
    // constexpr compiles just the one that fits.
    if constexpr (std::is_void_v<decltype(call(&err))>) {
        call(&err);
        ThrowOnHostError(err);
    } else {
        // The answer is held back until the slot has been checked. Callers that dereference it
        // rely on this: DataVect::At past the end gets a null pointer with error 2, and the throw
        // comes before the null is used.
        auto answer = call(&err);
        ThrowOnHostError(err);
        return answer;
    }
}

class Text {
public:
    enum Encoding { kEncoding_Native = 0, kEncoding_UTF8 = 1 };

    uint32 GetSize() const { return HostCall([&](FMX_Err* e) { return FM_Text_GetSize(this, e); }); }
    // Counts the bytes before the first zero, so s must not be null and must be terminated: "abc"
    // is passed on with length 3. Text that contains zero bytes has to go through
    // AssignWithLength.
    void Assign(const char* s, int32 encoding = kEncoding_Native)
    {
        uint32 n = 0;
        while (s[n] != 0)
            ++n;
        AssignWithLength(s, n, encoding);
    }
    void AssignWithLength(const char* s, uint32 length, int32 encoding = kEncoding_Native)
    {
        HostCall([&](FMX_Err* e) { FM_Text_AssignWithLength(this, s, length, encoding, e); });
    }
    void AssignUnicodeWithLength(const uint16* s, uint32 length)
    {
        HostCall([&](FMX_Err* e) { FM_Text_AssignUnicodeWithLength(this, s, length, e); });
    }
    void SetText(const Text& other, uint32 position = 0, uint32 size = kSize_End)
    {
        HostCall([&](FMX_Err* e) { FM_Text_SetText(this, &other, position, size, e); });
    }
    void AppendText(const Text& other, uint32 position = 0, uint32 size = kSize_End)
    {
        HostCall([&](FMX_Err* e) { FM_Text_AppendText(this, &other, position, size, e); });
    }
    // The buffer's capacity is not passed to the host, unlike in GetBytes, so the caller must
    // provide room for size 16-bit units beforehand.
    void GetUnicode(uint16* buffer, uint32 position, uint32 size) const
    {
        HostCall([&](FMX_Err* e) { FM_Text_GetUnicode(this, buffer, position, size, e); });
    }
    void GetBytes(char* buffer, uint32 bufferSize, uint32 position = 0, uint32 size = kSize_End,
                  int32 encoding = kEncoding_Native) const
    {
        HostCall([&](FMX_Err* e) { FM_Text_GetBytes(this, buffer, bufferSize, position, size, encoding, e); });
    }
    uint32 Find(const Text& other, uint32 position) const
    {
        return HostCall([&](FMX_Err* e) { return FM_Text_Find(this, &other, position, e); });
    }
    uint32 FindIgnoringCase(const Text& other, uint32 position) const
    {
        return HostCall([&](FMX_Err* e) { return FM_Text_FindIgnoringCase(this, &other, position, e); });
    }
    // Comparing is a host call too and can throw, which matters inside algorithms or noexcept code
    // that expect a plain comparison.
    bool operator==(const Text& other) const
    {
        return HostCall([&](FMX_Err* e) { return FM_Text_Equal(this, &other, e); });
    }
    // The caller owns the result and must pass it to Destroy once, or give it to a HostPtr at once
    // so that an exception in between doesn't leak it.
    static Text* Create() { return HostCall([](FMX_Err* e) { return FM_Text_Constructor(e); }); }
    static void Destroy(Text* p) { HostCall([&](FMX_Err* e) { FM_Text_Delete(p, e); }); }
    // A Text made on the stack would have an address with no host object behind it, and the host
    // would read foreign memory through it. The other wrapper classes delete their constructors
    // for the same reason.
    Text() = delete;
};

class QuadChar {
public:
    // Returns the byte by value, so a character can't be changed through the index; assign a whole
    // QuadChar instead.
    uint8 operator[](int32 index) const
    {
        return HostCall([&](FMX_Err* e) { return FM_QuadChar_At(this, index, e); });
    }
    bool operator==(const QuadChar& other) const
    {
        return HostCall([&](FMX_Err* e) { return FM_QuadChar_Equal(this, &other, e); });
    }
    bool operator!=(const QuadChar& other) const { return !(*this == other); }
    // Has to be written out: the class has no members, so a default assignment would copy nothing
    // and leave the host's four characters as they were.
    QuadChar& operator=(const QuadChar& other)
    {
        HostCall([&](FMX_Err* e) { FM_QuadChar_Assign(this, &other, e); });
        return *this;
    }
    static QuadChar* Create(char c0, char c1, char c2, char c3)
    {
        return HostCall([&](FMX_Err* e) { return FM_QuadChar_Constructor(c0, c1, c2, c3, e); });
    }
    static void Destroy(QuadChar* p) { HostCall([&](FMX_Err* e) { FM_QuadChar_Delete(p, e); }); }
    QuadChar() = delete;
};

class Locale {
public:
    enum Type { kType_None = 0, kType_System = 1 };
    static Locale* Create(int32 type) { return HostCall([&](FMX_Err* e) { return FM_Locale_Constructor(type, e); }); }
    static void Destroy(Locale* p) { HostCall([&](FMX_Err* e) { FM_Locale_Delete(p, e); }); }
    Locale() = delete;
};

class FixPt {
public:
    enum { kDefltFixedPrecision = 16 };
    void AssignInt(int32 v) { HostCall([&](FMX_Err* e) { FM_FixPt_AssignInt(this, v, e); }); }
    void AssignInt64(int64 v) { HostCall([&](FMX_Err* e) { FM_FixPt_AssignInt64(this, v, e); }); }
    void AssignDouble(double v) { HostCall([&](FMX_Err* e) { FM_FixPt_AssignDouble(this, v, e); }); }
    int32 AsLong() const { return HostCall([&](FMX_Err* e) { return FM_FixPt_AsLong(this, e); }); }
    int64 AsLong64() const { return HostCall([&](FMX_Err* e) { return FM_FixPt_AsLong64(this, e); }); }
    double AsFloat() const { return HostCall([&](FMX_Err* e) { return FM_FixPt_AsFloat(this, e); }); }
    bool AsBool() const { return HostCall([&](FMX_Err* e) { return FM_FixPt_AsBool(this, e); }); }
    int32 GetPrecision() const { return HostCall([&](FMX_Err* e) { return FM_FixPt_GetPrecision(this, e); }); }
    static FixPt* Create(int32 value, int32 precision)
    {
        return HostCall([&](FMX_Err* e) { return FM_FixPt_Constructor(value, precision, e); });
    }
    static void Destroy(FixPt* p) { HostCall([&](FMX_Err* e) { FM_FixPt_Delete(p, e); }); }
    FixPt() = delete;
};

// The date and time halves are set by separate calls, while reading goes through one numbered
// field call for both.
class DateTime {
public:
    void SetNormalizedDate(int16 month, int16 day, int16 year)
    {
        HostCall([&](FMX_Err* e) { FM_DateTime_SetNormalizedDate(this, month, day, year, e); });
    }
    void SetNormalizedTime(int64 hour, int16 minute, int16 second, int32 microsecond = 0)
    {
        HostCall([&](FMX_Err* e) { FM_DateTime_SetNormalizedTime(this, hour, minute, second, microsecond, e); });
    }
    // The cast drops the upper bits of the 64-bit answer without a check, here and in the getters
    // that follow.
    int16 GetYear() const { return static_cast<int16>(Get(0)); }
    int16 GetMonth() const { return static_cast<int16>(Get(1)); }
    int16 GetDay() const { return static_cast<int16>(Get(2)); }
    int32 GetHour() const { return static_cast<int32>(Get(3)); }
    int16 GetMinute() const { return static_cast<int16>(Get(4)); }
    int16 GetSec() const { return static_cast<int16>(Get(5)); }
    int32 GetUSec() const { return static_cast<int32>(Get(6)); }
    static DateTime* Create() { return HostCall([](FMX_Err* e) { return FM_DateTime_Constructor(e); }); }
    static void Destroy(DateTime* p) { HostCall([&](FMX_Err* e) { FM_DateTime_Delete(p, e); }); }
    DateTime() = delete;

private:
    // The field number picks the part: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second, 6
    // microsecond. The host call behind it must use the same numbering.
    int64 Get(int32 field) const { return HostCall([&](FMX_Err* e) { return FM_DateTime_Get(this, field, e); }); }
};

class BinaryData {
public:
    // Copies the streams on the host's side. As with QuadChar, a default assignment would copy an
    // empty class and change nothing.
    BinaryData& operator=(const BinaryData& other)
    {
        HostCall([&](FMX_Err* e) { FM_BinaryData_Assign(this, &other, e); });
        return *this;
    }
    int32 GetCount() const { return HostCall([&](FMX_Err* e) { return FM_BinaryData_GetCount(this, e); }); }
    // Answers the first stream of that type, or -1 when there is none. A miss is not an error and
    // doesn't throw, so test for -1 before using the index with GetSize or GetData, which do throw
    // on it.
    int32 GetIndex(const QuadChar& type) const
    {
        return HostCall([&](FMX_Err* e) { return FM_BinaryData_GetIndex(this, &type, e); });
    }
    uint32 GetTotalSize() const { return HostCall([&](FMX_Err* e) { return FM_BinaryData_GetTotalSize(this, e); }); }
    void GetType(int32 index, QuadChar& type) const
    {
        HostCall([&](FMX_Err* e) { FM_BinaryData_GetType(this, index, &type, e); });
    }
    uint32 GetSize(int32 index) const
    {
        return HostCall([&](FMX_Err* e) { return FM_BinaryData_GetSize(this, index, e); });
    }
    // The buffer must hold amount bytes. A range that runs past the stream's end throws and copies
    // nothing, so ask GetSize first instead of expecting a short read.
    void GetData(int32 index, uint32 offset, uint32 amount, void* buffer) const
    {
        HostCall([&](FMX_Err* e) { FM_BinaryData_GetData(this, index, offset, amount, buffer, e); });
    }
    // Appends a stream even if one of the same type exists. To replace a stream, call Remove
    // first, or GetIndex keeps finding the older one.
    void Add(const QuadChar& type, uint32 amount, const void* buffer)
    {
        HostCall([&](FMX_Err* e) { FM_BinaryData_Add(this, &type, amount, buffer, e); });
    }
    bool Remove(const QuadChar& type) { return HostCall([&](FMX_Err* e) { return FM_BinaryData_Remove(this, &type, e); }); }
    void RemoveAll() { HostCall([&](FMX_Err* e) { FM_BinaryData_RemoveAll(this, e); }); }
    void AddFNAMData(const Text& fileName) { HostCall([&](FMX_Err* e) { FM_BinaryData_AddFNAMData(this, &fileName, e); }); }
    // Throws when the container has no file name stream, so callers that accept unnamed data must
    // check or catch.
    void GetFNAMData(Text& fileName) const
    {
        HostCall([&](FMX_Err* e) { FM_BinaryData_GetFNAMData(this, &fileName, e); });
    }
    void AddSIZEData(int16 width, int16 height)
    {
        HostCall([&](FMX_Err* e) { FM_BinaryData_AddSIZEData(this, width, height, e); });
    }
    // Throws, with both numbers left as they were, when no four-byte size stream is present.
    void GetSIZEData(int16& width, int16& height) const
    {
        HostCall([&](FMX_Err* e) { FM_BinaryData_GetSIZEData(this, &width, &height, e); });
    }
    static BinaryData* Create() { return HostCall([](FMX_Err* e) { return FM_BinaryData_Constructor(e); }); }
    static void Destroy(BinaryData* p) { HostCall([&](FMX_Err* e) { FM_BinaryData_Delete(p, e); }); }
    BinaryData() = delete;
};

class Data {
public:
    enum DataType {
        kDTInvalid = 0,
        kDTText = 1,
        kDTNumber = 2,
        kDTDate = 3,
        kDTTime = 4,
        kDTTimeStamp = 5,
        kDTBinary = 6,
        kDTBoolean = 7
    };

    bool IsEmpty() const { return HostCall([&](FMX_Err* e) { return FM_Data_IsEmpty(this, e); }); }
    bool IsValid() const { return HostCall([&](FMX_Err* e) { return FM_Data_IsValid(this, e); }); }
    // The reference points at a text kept inside this value. It ends with the value, and the next
    // GetAsText on the same value rewrites it, so copy the text if it must outlast either.
    const Text& GetAsText() const { return *HostCall([&](FMX_Err* e) { return FM_Data_GetAsText(this, e); }); }
    const FixPt& GetAsNumber() const { return *HostCall([&](FMX_Err* e) { return FM_Data_GetAsNumber(this, e); }); }
    // Date, time and timestamp share one host call and one stored result. The name chosen here
    // doesn't convert anything: GetAsDate on a timestamp still carries its time fields, and a
    // second call of any of the three returns the same object.
    const DateTime& GetAsDate() const { return GetAsTimeStamp(); }
    const DateTime& GetAsTime() const { return GetAsTimeStamp(); }
    const DateTime& GetAsTimeStamp() const
    {
        return *HostCall([&](FMX_Err* e) { return FM_Data_GetAsDateTime(this, e); });
    }
    bool GetAsBoolean() const { return HostCall([&](FMX_Err* e) { return FM_Data_GetAsBoolean(this, e); }); }
    // Refers to the value's own container data, not to a converted copy, so setting the value anew
    // changes what the reference shows.
    const BinaryData& GetBinaryData() const
    {
        return *HostCall([&](FMX_Err* e) { return FM_Data_GetBinaryData(this, e); });
    }
    const Locale& GetLocale() const { return *HostCall([&](FMX_Err* e) { return FM_Data_GetLocale(this, e); }); }
    int32 GetNativeType() const { return HostCall([&](FMX_Err* e) { return FM_Data_GetNativeType(this, e); }); }

    // With kDTNumber the host also parses the text and stores the value as a number. Other types
    // are not acted on: asking for kDTDate still gives a text value.
    void SetAsText(const Text& text, const Locale& locale, int32 nativeType = kDTText)
    {
        HostCall([&](FMX_Err* e) { FM_Data_SetAsText(this, &text, &locale, nativeType, e); });
    }
    // The host keeps kDTBoolean and turns each other requested type into kDTNumber.
    bool SetAsNumber(const FixPt& number, int32 nativeType = kDTNumber)
    {
        return HostCall([&](FMX_Err* e) { return FM_Data_SetAsNumber(this, &number, nativeType, e); });
    }
    // The three date setters differ only in the type number they store; the whole DateTime is
    // copied each time, and the type later decides how it is shown as text.
    bool SetAsDate(const DateTime& value) { return SetAsDateTime(value, kDTDate); }
    bool SetAsTime(const DateTime& value) { return SetAsDateTime(value, kDTTime); }
    bool SetAsTimeStamp(const DateTime& value) { return SetAsDateTime(value, kDTTimeStamp); }
    bool SetBinaryData(const BinaryData& value, bool forceByteStream)
    {
        return HostCall([&](FMX_Err* e) { return FM_Data_SetBinaryData(this, &value, forceByteStream, e); });
    }
    void SetData(const Data& other) { HostCall([&](FMX_Err* e) { FM_Data_SetData(this, &other, e); }); }
    // The type stays behind without content: the default makes IsValid false, while Clear(kDTText)
    // leaves a valid, empty text.
    void Clear(int32 nativeType = kDTInvalid) { HostCall([&](FMX_Err* e) { FM_Data_Clear(this, nativeType, e); }); }

    static Data* Create() { return HostCall([](FMX_Err* e) { return FM_Data_Constructor(e); }); }
    static void Destroy(Data* p) { HostCall([&](FMX_Err* e) { FM_Data_Delete(p, e); }); }
    Data() = delete;

private:
    bool SetAsDateTime(const DateTime& value, int32 nativeType)
    {
        return HostCall([&](FMX_Err* e) { return FM_Data_SetAsDateTime(this, &value, nativeType, e); });
    }
};

class DataVect {
public:
    uint32 Size() const { return HostCall([&](FMX_Err* e) { return FM_DataVect_Size(this, e); }); }
    // Positions start at 0, and one at or beyond Size() throws. The item stays in the list's
    // ownership; adding more items doesn't move it, but Clear and destroying the list end it.
    const Data& At(uint32 position) const
    {
        return *HostCall([&](FMX_Err* e) { return FM_DataVect_At(this, position, e); });
    }
    // Takes two host calls, At and then the conversion, and either may throw. The result lives in
    // the item, so a second AtAsText on the same position rewrites the first text.
    const Text& AtAsText(uint32 position) const { return At(position).GetAsText(); }
    const FixPt& AtAsNumber(uint32 position) const { return At(position).GetAsNumber(); }
    bool AtAsBoolean(uint32 position) const { return At(position).GetAsBoolean(); }
    const DateTime& AtAsTimeStamp(uint32 position) const { return At(position).GetAsTimeStamp(); }
    // The list stores its own copy, so one Data object can be refilled and pushed again for the
    // next parameter.
    void PushBack(const Data& data) { HostCall([&](FMX_Err* e) { FM_DataVect_PushBack(this, &data, e); }); }
    void Clear() { HostCall([&](FMX_Err* e) { FM_DataVect_Clear(this, e); }); }
    static DataVect* Create() { return HostCall([](FMX_Err* e) { return FM_DataVect_Constructor(e); }); }
    static void Destroy(DataVect* p) { HostCall([&](FMX_Err* e) { FM_DataVect_Delete(p, e); }); }
    DataVect() = delete;
};

// Offers no way to add rows; it is created empty and passed to ExprEnv::ExecuteFileSQL as the
// result.
class RowVect {
public:
    uint32 Size() const { return HostCall([&](FMX_Err* e) { return FM_RowVect_Size(this, e); }); }
    const DataVect& At(uint32 position) const
    {
        return *HostCall([&](FMX_Err* e) { return FM_RowVect_At(this, position, e); });
    }
    static RowVect* Create() { return HostCall([](FMX_Err* e) { return FM_RowVect_Constructor(e); }); }
    static void Destroy(RowVect* p) { HostCall([&](FMX_Err* e) { FM_RowVect_Delete(p, e); }); }
    RowVect() = delete;
};

// Errors arrive on two paths. Failures of the host call itself are thrown, while the outcome of
// the calculation or statement is the returned errcode. An expression the host has no answer for
// returns 1200 without throwing, so callers must check both.
class ExprEnv {
public:
    errcode Evaluate(const Text& expression, Data& result) const
    {
        return HostCall([&](FMX_Err* e) { return FM_ExprEnv_Evaluate(this, &expression, &result, e); });
    }
    // Gives the whole result as one value, with the two separators passed as single 16-bit units;
    // ExecuteFileSQL keeps rows and columns apart instead.
    errcode ExecuteFileSQLTextResult(const Text& expression, const Text& fileName, const DataVect& parameters, Data& result,
                                     uint16 columnSeparator, uint16 rowSeparator) const
    {
        return HostCall([&](FMX_Err* e) {
            return FM_ExprEnv_ExecuteFileSQLTextResult(this, &expression, &fileName, &parameters, &result, columnSeparator,
                                                       rowSeparator, e);
        });
    }
    errcode ExecuteFileSQL(const Text& expression, const Text& fileName, const DataVect& parameters, RowVect& result) const
    {
        return HostCall(
            [&](FMX_Err* e) { return FM_ExprEnv_ExecuteFileSQL(this, &expression, &fileName, &parameters, &result, e); });
    }
    static ExprEnv* Create() { return HostCall([](FMX_Err* e) { return FM_ExprEnv_Constructor(e); }); }
    static void Destroy(ExprEnv* p) { HostCall([&](FMX_Err* e) { FM_ExprEnv_Delete(p, e); }); }
    ExprEnv() = delete;
};

// Owning pointers: a default-made pointer owns a new host object; the host object is released
// when the pointer goes.
template <class T>
struct HostDeleter {
    // Runs from destructors, possibly while another exception is unwinding the stack.
    void operator()(T* p) const noexcept
    {
        try {
            // Destroy can throw like any host call. Letting that out of a noexcept function would
            // end the process, so the error is dropped here.
            T::Destroy(p);
        } catch (...) {
        }
    }
};

template <class T>
class HostPtr : public std::unique_ptr<T, HostDeleter<T>> {
    using Base = std::unique_ptr<T, HostDeleter<T>>;

public:
    // Unlike a plain unique_ptr, a default-made pointer is not null: it makes a host call, which
    // can throw. T needs a Create without arguments, which is why FixPt, Locale and QuadChar get
    // classes of their own.
    HostPtr() : Base(T::Create()) {}
    // Pass only pointers the caller owns, such as a result of Create. The address of something
    // returned by GetAsText or At would be deleted twice, once here and once by its real owner.
    explicit HostPtr(T* adopted) : Base(adopted) {}
    // The source is null after a move and must be assigned again before it is dereferenced.
    HostPtr(HostPtr&&) noexcept = default;
    HostPtr& operator=(HostPtr&&) noexcept = default;
};

typedef HostPtr<Text> TextUniquePtr;
typedef HostPtr<Data> DataUniquePtr;
typedef HostPtr<DataVect> DataVectUniquePtr;
typedef HostPtr<RowVect> RowVectUniquePtr;
typedef HostPtr<BinaryData> BinaryDataUniquePtr;
typedef HostPtr<DateTime> DateTimeUniquePtr;
typedef HostPtr<ExprEnv> ExprEnvUniquePtr;

class FixPtUniquePtr : public HostPtr<FixPt> {
public:
    // Not explicit, so a bare integer converts to an owned number: passing 5 makes a new host
    // object with value 5 and precision 16.
    FixPtUniquePtr(int32 value = 0, int32 precision = FixPt::kDefltFixedPrecision)
        : HostPtr<FixPt>(FixPt::Create(value, precision))
    {
    }
};

class LocaleUniquePtr : public HostPtr<Locale> {
public:
    explicit LocaleUniquePtr(int32 type = Locale::kType_System) : HostPtr<Locale>(Locale::Create(type)) {}
};

class QuadCharUniquePtr : public HostPtr<QuadChar> {
public:
    QuadCharUniquePtr(char c0, char c1, char c2, char c3) : HostPtr<QuadChar>(QuadChar::Create(c0, c1, c2, c3)) {}
    // Starts as four zero bytes, which is enough for a target that BinaryData::GetType will
    // overwrite.
    QuadCharUniquePtr() : QuadCharUniquePtr(0, 0, 0, 0) {}
};

// The older names of the owning pointers.
typedef TextUniquePtr TextAutoPtr;
typedef DataUniquePtr DataAutoPtr;
typedef DataVectUniquePtr DataVectAutoPtr;
typedef RowVectUniquePtr RowVectAutoPtr;
typedef BinaryDataUniquePtr BinaryDataAutoPtr;
typedef DateTimeUniquePtr DateTimeAutoPtr;
typedef ExprEnvUniquePtr ExprEnvAutoPtr;
typedef FixPtUniquePtr FixPtAutoPtr;
typedef LocaleUniquePtr LocaleAutoPtr;
typedef QuadCharUniquePtr QuadCharAutoPtr;

}  // namespace fmx
