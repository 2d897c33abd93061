// Host values, parameter lists, row lists and container data.
#include <algorithm>
#include <cstring>

#include "HostObjects.h"

using namespace host;

namespace host {

// Implements the host's values, containers and lists behind the C functions that the wrapper
// classes call. Functions turn the opaque pointer into its implementation object with impl and
// hand objects back with wrap. A Data value has one native type that says which of its fields
// counts; setters reset the whole value before filling that field. Getters for text, number and
// date convert on demand and store the result in a view inside the value, so the returned pointer
// needs no release and is overwritten by the next such call. Lists own copies of what is pushed
// into them.
void SetText(DataImpl& data, const std::u16string& text)
{
    // Clears number, date, container and locale left from an earlier use. The text passed in must
    // therefore not be a reference into this same value.
    data = DataImpl();
    data.nativeType = fmx::Data::kDTText;
    data.text.units = text;
}

// Takes the units by value on purpose. FM_Data_SetAsText may be given the text view of the very
// value it sets, and the reset below clears that view; the parameter still holds the units.
void SetText(DataImpl& data, SharedUnits text)
{
    data = DataImpl();
    data.nativeType = fmx::Data::kDTText;
    data.text.units = text;
}

// Compares all four bytes exactly, so case matters and zero bytes count.
static bool SameType(const QuadCharImpl& a, const QuadCharImpl& b)
{
    return std::memcmp(a.c, b.c, 4) == 0;
}

// Needs at least four readable characters; a terminator is not copied.
static QuadCharImpl Type(const char* four)
{
    QuadCharImpl q;
    std::memcpy(q.c, four, 4);
    return q;
}

// The text a host value shows: a container shows its file name.
static std::u16string ShownText(const DataImpl& d)
{
    // Conversions to number, date and boolean fall back on this text when the native type doesn't
    // fit, so a change here alters them as well.
    switch (d.nativeType) {
    case fmx::Data::kDTText: return d.text.units.get();
    case fmx::Data::kDTNumber:
    case fmx::Data::kDTBoolean: return NumberText(d.number.value);
    case fmx::Data::kDTDate:
    case fmx::Data::kDTTime:
    case fmx::Data::kDTTimeStamp: return DateTimeText(d.dateTime, d.nativeType);
    case fmx::Data::kDTBinary:
        // The first FNAM stream wins, even if more were added. A container without one shows as
        // empty text although it holds data.
        for (const auto& s : d.binary.streams)
            if (SameType(s.type, Type("FNAM")))
                return FromUTF8(std::string(s.bytes.begin(), s.bytes.end()));
        return std::u16string();
    // Covers kDTInvalid and type numbers that have no text form.
    default: return std::u16string();
    }
}

}  // namespace host

// ---- BinaryData

FMX_API fmx::BinaryData* FM_BinaryData_Constructor(FMX_Err* err)
{
    HOST_ENTRY("BinaryData_Constructor", nullptr);
    return wrap<fmx::BinaryData>(new BinaryDataImpl);
}

FMX_API void FM_BinaryData_Delete(fmx::BinaryData* self, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_Delete", );
    delete impl<BinaryDataImpl>(self);
}

FMX_API void FM_BinaryData_Assign(fmx::BinaryData* self, const fmx::BinaryData* other, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_Assign", );
    *impl<BinaryDataImpl>(self) = *impl<BinaryDataImpl>(other);
}

FMX_API fmx::int32 FM_BinaryData_GetCount(const fmx::BinaryData* self, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_GetCount", 0);
    return static_cast<fmx::int32>(impl<BinaryDataImpl>(self)->streams.size());
}

FMX_API fmx::int32 FM_BinaryData_GetIndex(const fmx::BinaryData* self, const fmx::QuadChar* type, FMX_Err* err)
{
    // A miss gives -1 too, but leaves the error slot at zero.
    HOST_ENTRY("BinaryData_GetIndex", -1);
    const auto& streams = impl<BinaryDataImpl>(self)->streams;
    // Searches from the front, so with two streams of one type the second can be reached only by
    // its index.
    for (size_t i = 0; i < streams.size(); ++i)
        if (SameType(streams[i].type, *impl<QuadCharImpl>(type)))
            return static_cast<fmx::int32>(i);
    return -1;
}

FMX_API fmx::uint32 FM_BinaryData_GetTotalSize(const fmx::BinaryData* self, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_GetTotalSize", 0);
    size_t total = 0;
    for (const auto& s : impl<BinaryDataImpl>(self)->streams)
        total += s.bytes.size();
    return static_cast<fmx::uint32>(total);
}

// Bounds check shared by the calls that take a stream index. On a miss it fills the slot and
// answers null, and the caller must then stop. The pointer is good until the streams are changed,
// since they lie in a vector.
static const BinaryStream* StreamAt(const fmx::BinaryData* self, fmx::int32 index, FMX_Err* err)
{
    const auto& streams = impl<BinaryDataImpl>(self)->streams;
    // Negative indexes, including a -1 passed on from GetIndex, are refused before the cast to an
    // unsigned type.
    if (index < 0 || static_cast<size_t>(index) >= streams.size()) {
        *err = fmx::kHostIndexOutOfRange;
        return nullptr;
    }
    return &streams[static_cast<size_t>(index)];
}

FMX_API void FM_BinaryData_GetType(const fmx::BinaryData* self, fmx::int32 index, fmx::QuadChar* type, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_GetType", );
    if (const BinaryStream* s = StreamAt(self, index, err))
        *impl<QuadCharImpl>(type) = s->type;
}

FMX_API fmx::uint32 FM_BinaryData_GetSize(const fmx::BinaryData* self, fmx::int32 index, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_GetSize", 0);
    const BinaryStream* s = StreamAt(self, index, err);
    // An empty stream also has size 0; only the error slot tells it from a bad index.
    return s ? static_cast<fmx::uint32>(s->bytes.size()) : 0;
}

FMX_API void FM_BinaryData_GetData(const fmx::BinaryData* self, fmx::int32 index, fmx::uint32 offset, fmx::uint32 amount,
                                   void* buffer, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_GetData", );
    const BinaryStream* s = StreamAt(self, index, err);
    if (!s)
        return;
    // One operand is widened before the addition, so with a 64-bit size_t a large offset can't
    // wrap round to a small sum. For a stream of 10 bytes, offset 8 with amount 2 passes, and
    // amount 3 fails without copying anything.
    if (static_cast<size_t>(offset) + amount > s->bytes.size()) {
        *err = fmx::kHostIndexOutOfRange;
        return;
    }
    std::memcpy(buffer, s->bytes.data() + offset, amount);
}

FMX_API void FM_BinaryData_Add(fmx::BinaryData* self, const fmx::QuadChar* type, fmx::uint32 amount, const void* buffer,
                               FMX_Err* err)
{
    HOST_ENTRY("BinaryData_Add", );
    const auto* b = static_cast<const uint8_t*>(buffer);
    // Copies amount bytes, so the caller may reuse the buffer afterwards. Existing streams of the
    // same type are kept, and the new one goes last.
    impl<BinaryDataImpl>(self)->streams.push_back({*impl<QuadCharImpl>(type), std::vector<uint8_t>(b, b + amount)});
}

FMX_API bool FM_BinaryData_Remove(fmx::BinaryData* self, const fmx::QuadChar* type, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_Remove", false);
    auto& streams = impl<BinaryDataImpl>(self)->streams;
    // Finds the first match only; further streams of the type need further calls.
    auto it = std::find_if(streams.begin(), streams.end(),
                           [&](const BinaryStream& s) { return SameType(s.type, *impl<QuadCharImpl>(type)); });
    if (it == streams.end())
        return false;
    // Streams behind the removed one move down by one, so indexes fetched earlier must be looked
    // up again.
    streams.erase(it);
    return true;
}

FMX_API void FM_BinaryData_RemoveAll(fmx::BinaryData* self, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_RemoveAll", );
    impl<BinaryDataImpl>(self)->streams.clear();
}

FMX_API void FM_BinaryData_AddFNAMData(fmx::BinaryData* self, const fmx::Text* fileName, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_AddFNAMData", );
    // The name is stored as UTF-8 bytes, the form that FM_BinaryData_GetFNAMData and ShownText
    // decode.
    std::string name = ToUTF8(impl<TextImpl>(fileName)->units);
    impl<BinaryDataImpl>(self)->streams.push_back({Type("FNAM"), std::vector<uint8_t>(name.begin(), name.end())});
}

FMX_API void FM_BinaryData_GetFNAMData(const fmx::BinaryData* self, fmx::Text* fileName, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_GetFNAMData", );
    // Leaves at the first name stream. Running out of the loop means there is none, which is
    // reported as a failure with fileName unchanged.
    for (const auto& s : impl<BinaryDataImpl>(self)->streams)
        if (SameType(s.type, Type("FNAM"))) {
            impl<TextImpl>(fileName)->units = FromUTF8(std::string(s.bytes.begin(), s.bytes.end()));
            return;
        }
    *err = fmx::kHostFailure;
}

FMX_API void FM_BinaryData_AddSIZEData(fmx::BinaryData* self, fmx::int16 width, fmx::int16 height, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_AddSIZEData", );
    // Two bytes of width, then two of height, in the machine's own byte order. On a little-endian
    // machine 640 by 480 becomes 80 02 E0 01 in hexadecimal.
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &width, 2);
    std::memcpy(bytes.data() + 2, &height, 2);
    impl<BinaryDataImpl>(self)->streams.push_back({Type("SIZE"), bytes});
}

FMX_API void FM_BinaryData_GetSIZEData(const fmx::BinaryData* self, fmx::int16* width, fmx::int16* height, FMX_Err* err)
{
    HOST_ENTRY("BinaryData_GetSIZEData", );
    // The length test matters because FM_BinaryData_Add can store a SIZE stream of any length, and
    // the two copies read exactly four bytes. Streams of another length are passed over.
    for (const auto& s : impl<BinaryDataImpl>(self)->streams)
        if (SameType(s.type, Type("SIZE")) && s.bytes.size() == 4) {
            std::memcpy(width, s.bytes.data(), 2);
            std::memcpy(height, s.bytes.data() + 2, 2);
            return;
        }
    *err = fmx::kHostFailure;
}

// ---- Data

FMX_API fmx::Data* FM_Data_Constructor(FMX_Err* err)
{
    HOST_ENTRY("Data_Constructor", nullptr);
    return wrap<fmx::Data>(new DataImpl);
}

FMX_API void FM_Data_Delete(fmx::Data* self, FMX_Err* err)
{
    HOST_ENTRY("Data_Delete", );
    delete impl<DataImpl>(self);
}

FMX_API bool FM_Data_IsEmpty(const fmx::Data* self, FMX_Err* err)
{
    HOST_ENTRY("Data_IsEmpty", true);
    const auto* d = impl<DataImpl>(self);
    // Has to come before the general test: a container with data but no file name shows no text
    // and would otherwise count as empty.
    if (d->nativeType == fmx::Data::kDTBinary)
        return d->binary.streams.empty();
    // Asks the stored text directly, which spares the copy that ShownText makes.
    if (d->nativeType == fmx::Data::kDTText)
        return d->text.units.empty();
    return ShownText(*d).empty();
}

FMX_API bool FM_Data_IsValid(const fmx::Data* self, FMX_Err* err)
{
    HOST_ENTRY("Data_IsValid", false);
    // Says nothing about content: a value cleared to kDTText is valid and empty at once.
    return impl<DataImpl>(self)->nativeType != fmx::Data::kDTInvalid;
}

FMX_API const fmx::Text* FM_Data_GetAsText(const fmx::Data* self, FMX_Err* err)
{
    HOST_ENTRY("Data_GetAsText", nullptr);
    const auto* d = impl<DataImpl>(self);
    if (d->nativeType == fmx::Data::kDTText)
        d->textView.units = d->text.units;  // shared, not copied
    else
        d->textView.units = ShownText(*d);
    return wrap<fmx::Text>(&d->textView);
}

FMX_API const fmx::FixPt* FM_Data_GetAsNumber(const fmx::Data* self, FMX_Err* err)
{
    HOST_ENTRY("Data_GetAsNumber", nullptr);
    const auto* d = impl<DataImpl>(self);
    // Starts from the stored number, then replaces just its value when the native type is not
    // numeric.
    d->numberView = d->number;
    if (d->nativeType == fmx::Data::kDTText)
        d->numberView.value = TextNumber(d->text.units);  // read in place, not copied
    else if (d->nativeType != fmx::Data::kDTNumber && d->nativeType != fmx::Data::kDTBoolean)
        d->numberView.value = TextNumber(ShownText(*d));
    return wrap<fmx::FixPt>(&d->numberView);
}

FMX_API const fmx::DateTime* FM_Data_GetAsDateTime(const fmx::Data* self, FMX_Err* err)
{
    HOST_ENTRY("Data_GetAsDateTime", nullptr);
    const auto* d = impl<DataImpl>(self);
    bool isTime = d->nativeType == fmx::Data::kDTDate || d->nativeType == fmx::Data::kDTTime ||
                  d->nativeType == fmx::Data::kDTTimeStamp;
    // Stored dates and times are copied whole, whichever of the three types they have. Anything
    // else is parsed from the text it shows, so a container is judged by its file name.
    d->dateTimeView = isTime ? d->dateTime : TextDateTime(ShownText(*d));
    return wrap<fmx::DateTime>(&d->dateTimeView);
}

FMX_API bool FM_Data_GetAsBoolean(const fmx::Data* self, FMX_Err* err)
{
    HOST_ENTRY("Data_GetAsBoolean", false);
    const auto* d = impl<DataImpl>(self);
    // Numbers and booleans are tested directly: 0 is false and anything else, such as -1, is true.
    // Other types go through their shown text and its number.
    if (d->nativeType == fmx::Data::kDTNumber || d->nativeType == fmx::Data::kDTBoolean)
        return d->number.value != 0;
    return TextNumber(ShownText(*d)) != 0;
}

FMX_API const fmx::BinaryData* FM_Data_GetBinaryData(const fmx::Data* self, FMX_Err* err)
{
    HOST_ENTRY("Data_GetBinaryData", nullptr);
    // Points at the member itself rather than a view. After a value is set to text or a number,
    // the reset leaves this container without streams.
    return wrap<fmx::BinaryData>(&impl<DataImpl>(self)->binary);
}

FMX_API const fmx::Locale* FM_Data_GetLocale(const fmx::Data* self, FMX_Err* err)
{
    HOST_ENTRY("Data_GetLocale", nullptr);
    // FM_Data_SetAsText is the setter that stores a given locale; setting a number, date or
    // container puts the default one back.
    return wrap<fmx::Locale>(&impl<DataImpl>(self)->locale);
}

FMX_API fmx::int32 FM_Data_GetNativeType(const fmx::Data* self, FMX_Err* err)
{
    HOST_ENTRY("Data_GetNativeType", 0);
    return impl<DataImpl>(self)->nativeType;
}

FMX_API void FM_Data_SetAsText(fmx::Data* self, const fmx::Text* text, const fmx::Locale* locale, fmx::int32 nativeType,
                               FMX_Err* err)
{
    HOST_ENTRY("Data_SetAsText", );
    auto* d = impl<DataImpl>(self);
    SetText(*d, impl<TextImpl>(text)->units);
    // Must follow SetText, whose reset would wipe a locale stored earlier.
    d->locale = *impl<LocaleImpl>(locale);
    // The type becomes number and the parsed value counts from here on, so reading the value as
    // text gives the formatted number, not the characters passed in.
    if (nativeType == fmx::Data::kDTNumber) {
        d->nativeType = nativeType;
        d->number.value = TextNumber(d->text.units);
    }
}

FMX_API bool FM_Data_SetAsNumber(fmx::Data* self, const fmx::FixPt* number, fmx::int32 nativeType, FMX_Err* err)
{
    HOST_ENTRY("Data_SetAsNumber", false);
    auto* d = impl<DataImpl>(self);
    *d = DataImpl();
    // Keeps the field and the type in step: whatever the caller asks for, a value set here is a
    // boolean or a number, the two types that ShownText reads from the number field.
    d->nativeType = nativeType == fmx::Data::kDTBoolean ? nativeType : fmx::Data::kDTNumber;
    d->number = *impl<FixPtImpl>(number);
    return true;
}

FMX_API bool FM_Data_SetAsDateTime(fmx::Data* self, const fmx::DateTime* value, fmx::int32 nativeType, FMX_Err* err)
{
    HOST_ENTRY("Data_SetAsDateTime", false);
    auto* d = impl<DataImpl>(self);
    *d = DataImpl();
    // Stored as given. The type must be a date, time or timestamp number, because
    // FM_Data_GetAsDateTime returns the stored field for those three and parses text otherwise.
    d->nativeType = nativeType;
    d->dateTime = *impl<DateTimeImpl>(value);
    return true;
}

FMX_API bool FM_Data_SetBinaryData(fmx::Data* self, const fmx::BinaryData* value, bool forceByteStream, FMX_Err* err)
{
    HOST_ENTRY("Data_SetBinaryData", false);
    (void)forceByteStream;
    auto* d = impl<DataImpl>(self);
    *d = DataImpl();
    d->nativeType = fmx::Data::kDTBinary;
    // Copies the streams, so later changes to the source container don't reach this value.
    d->binary = *impl<BinaryDataImpl>(value);
    return true;
}

FMX_API void FM_Data_SetData(fmx::Data* self, const fmx::Data* other, FMX_Err* err)
{
    HOST_ENTRY("Data_SetData", );
    *impl<DataImpl>(self) = *impl<DataImpl>(other);
}

FMX_API void FM_Data_Clear(fmx::Data* self, fmx::int32 nativeType, FMX_Err* err)
{
    HOST_ENTRY("Data_Clear", );
    auto* d = impl<DataImpl>(self);
    *d = DataImpl();
    // Set after the reset, which would put the default type back.
    d->nativeType = nativeType;
}

// ---- DataVect and RowVect

FMX_API fmx::DataVect* FM_DataVect_Constructor(FMX_Err* err)
{
    HOST_ENTRY("DataVect_Constructor", nullptr);
    return wrap<fmx::DataVect>(new DataVectImpl);
}

FMX_API void FM_DataVect_Delete(fmx::DataVect* self, FMX_Err* err)
{
    HOST_ENTRY("DataVect_Delete", );
    delete impl<DataVectImpl>(self);
}

FMX_API fmx::uint32 FM_DataVect_Size(const fmx::DataVect* self, FMX_Err* err)
{
    HOST_ENTRY("DataVect_Size", 0);
    return static_cast<fmx::uint32>(impl<DataVectImpl>(self)->items.size());
}

FMX_API const fmx::Data* FM_DataVect_At(const fmx::DataVect* self, fmx::uint32 position, FMX_Err* err)
{
    HOST_ENTRY("DataVect_At", nullptr);
    const auto& items = impl<DataVectImpl>(self)->items;
    // The position is unsigned, so one upper bound is enough; an empty list refuses position 0 as
    // well.
    if (position >= items.size()) {
        *err = fmx::kHostIndexOutOfRange;
        return nullptr;
    }
    // Items are held through pointers, so this address stays good when a later push makes the list
    // grow. It ends when the list is cleared or deleted.
    return wrap<fmx::Data>(items[position].get());
}

FMX_API void FM_DataVect_PushBack(fmx::DataVect* self, const fmx::Data* data, FMX_Err* err)
{
    HOST_ENTRY("DataVect_PushBack", );
    // Copies the whole value. The caller keeps ownership of data and may change or delete it
    // without affecting the list.
    impl<DataVectImpl>(self)->items.push_back(std::make_unique<DataImpl>(*impl<DataImpl>(data)));
}

FMX_API void FM_DataVect_Clear(fmx::DataVect* self, FMX_Err* err)
{
    HOST_ENTRY("DataVect_Clear", );
    impl<DataVectImpl>(self)->items.clear();
}

FMX_API fmx::RowVect* FM_RowVect_Constructor(FMX_Err* err)
{
    HOST_ENTRY("RowVect_Constructor", nullptr);
    // Starts without rows, so FM_RowVect_At fails for each position until the list has been
    // filled.
    return wrap<fmx::RowVect>(new RowVectImpl);
}

FMX_API void FM_RowVect_Delete(fmx::RowVect* self, FMX_Err* err)
{
    HOST_ENTRY("RowVect_Delete", );
    delete impl<RowVectImpl>(self);
}

FMX_API fmx::uint32 FM_RowVect_Size(const fmx::RowVect* self, FMX_Err* err)
{
    HOST_ENTRY("RowVect_Size", 0);
    return static_cast<fmx::uint32>(impl<RowVectImpl>(self)->rows.size());
}

FMX_API const fmx::DataVect* FM_RowVect_At(const fmx::RowVect* self, fmx::uint32 position, FMX_Err* err)
{
    HOST_ENTRY("RowVect_At", nullptr);
    const auto& rows = impl<RowVectImpl>(self)->rows;
    if (position >= rows.size()) {
        *err = fmx::kHostIndexOutOfRange;
        return nullptr;
    }
    // The row remains part of this list and must not be given to FM_DataVect_Delete; deleting the
    // row list ends it.
    return wrap<fmx::DataVect>(rows[position].get());
}
