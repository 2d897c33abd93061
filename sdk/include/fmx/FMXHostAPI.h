// The calls the host's plug-in library exports. Every call reports failure through its last
// argument; the wrapper classes of FMXValues.h turn a failure into an exception.
#pragma once

#include "fmx/FMXTypes.h"

namespace fmx {
// The shape of a plug-in function as the host calls it. `functionId` lets one C++ function serve
// several registrations, the value goes into `result`, and the return value carries the error
// code.
typedef errcode (*ExtPluginType)(int16 functionId, const ExprEnv& env, const DataVect& parms, Data& result);
}

// Text
FMX_API fmx::Text* FM_Text_Constructor(FMX_Err* err);
// Releases what FM_Text_Constructor made. The object comes from the host's library, so it has to
// go back through this call and not through a C++ delete; the same pairing holds for the other
// types below.
FMX_API void FM_Text_Delete(fmx::Text* self, FMX_Err* err);
FMX_API fmx::uint32 FM_Text_GetSize(const fmx::Text* self, FMX_Err* err);
// `length` counts the chars at `s`, which are read according to `encoding`.
FMX_API void FM_Text_AssignWithLength(fmx::Text* self, const char* s, fmx::uint32 length, fmx::int32 encoding, FMX_Err* err);
// Here `length` counts 16-bit units, not bytes: a character above U+FFFF counts as 2.
FMX_API void FM_Text_AssignUnicodeWithLength(fmx::Text* self, const fmx::uint16* s, fmx::uint32 length, FMX_Err* err);
// Replaces the content of `self` with a part of `other`, while FM_Text_AppendText adds such a part
// at the end.
FMX_API void FM_Text_SetText(fmx::Text* self, const fmx::Text* other, fmx::uint32 position, fmx::uint32 size, FMX_Err* err);
FMX_API void FM_Text_AppendText(fmx::Text* self, const fmx::Text* other, fmx::uint32 position, fmx::uint32 size, FMX_Err* err);
// No buffer size is passed, so the caller must provide room for `size` 16-bit units.
FMX_API void FM_Text_GetUnicode(const fmx::Text* self, fmx::uint16* buffer, fmx::uint32 position, fmx::uint32 size, FMX_Err* err);
// `size` limits the part of the text and `bufferSize` the bytes at `buffer`. The two differ
// because a character may take several bytes in the chosen encoding.
FMX_API void FM_Text_GetBytes(const fmx::Text* self, char* buffer, fmx::uint32 bufferSize, fmx::uint32 position, fmx::uint32 size, fmx::int32 encoding, FMX_Err* err);
// The answer is unsigned, so a text that is not found cannot show as a negative number.
FMX_API fmx::uint32 FM_Text_Find(const fmx::Text* self, const fmx::Text* other, fmx::uint32 position, FMX_Err* err);
FMX_API fmx::uint32 FM_Text_FindIgnoringCase(const fmx::Text* self, const fmx::Text* other, fmx::uint32 position, FMX_Err* err);
FMX_API bool FM_Text_Equal(const fmx::Text* self, const fmx::Text* other, FMX_Err* err);

// QuadChar
FMX_API fmx::QuadChar* FM_QuadChar_Constructor(char c0, char c1, char c2, char c3, FMX_Err* err);
FMX_API void FM_QuadChar_Delete(fmx::QuadChar* self, FMX_Err* err);
FMX_API void FM_QuadChar_Assign(fmx::QuadChar* self, const fmx::QuadChar* other, FMX_Err* err);
// The code has four characters, so the index runs from 0 to 3.
FMX_API fmx::uint8 FM_QuadChar_At(const fmx::QuadChar* self, fmx::int32 index, FMX_Err* err);
FMX_API bool FM_QuadChar_Equal(const fmx::QuadChar* self, const fmx::QuadChar* other, FMX_Err* err);

// Locale
FMX_API fmx::Locale* FM_Locale_Constructor(fmx::int32 type, FMX_Err* err);
FMX_API void FM_Locale_Delete(fmx::Locale* self, FMX_Err* err);

// FixPt
FMX_API fmx::FixPt* FM_FixPt_Constructor(fmx::int32 value, fmx::int32 precision, FMX_Err* err);
FMX_API void FM_FixPt_Delete(fmx::FixPt* self, FMX_Err* err);
FMX_API void FM_FixPt_AssignInt(fmx::FixPt* self, fmx::int32 value, FMX_Err* err);
// For whole numbers beyond the 32 bits of FM_FixPt_AssignInt, which end at 2147483647.
FMX_API void FM_FixPt_AssignInt64(fmx::FixPt* self, fmx::int64 value, FMX_Err* err);
FMX_API void FM_FixPt_AssignDouble(fmx::FixPt* self, double value, FMX_Err* err);
// A 32-bit answer: a value such as 3000000000 has to be read with FM_FixPt_AsLong64.
FMX_API fmx::int32 FM_FixPt_AsLong(const fmx::FixPt* self, FMX_Err* err);
FMX_API fmx::int64 FM_FixPt_AsLong64(const fmx::FixPt* self, FMX_Err* err);
// A double holds whole numbers exactly up to 9007199254740992; larger ones may come back rounded,
// so FM_FixPt_AsLong64 suits large integers better.
FMX_API double FM_FixPt_AsFloat(const fmx::FixPt* self, FMX_Err* err);
FMX_API bool FM_FixPt_AsBool(const fmx::FixPt* self, FMX_Err* err);
FMX_API fmx::int32 FM_FixPt_GetPrecision(const fmx::FixPt* self, FMX_Err* err);

// DateTime
FMX_API fmx::DateTime* FM_DateTime_Constructor(FMX_Err* err);
FMX_API void FM_DateTime_Delete(fmx::DateTime* self, FMX_Err* err);
// The order is month, day, year, which differs from the field numbers of FM_DateTime_Get, where
// the year is 0 and the month 1.
FMX_API void FM_DateTime_SetNormalizedDate(fmx::DateTime* self, fmx::int16 month, fmx::int16 day, fmx::int16 year, FMX_Err* err);
// Microseconds need the wider type, as 999999 does not fit into 16 bits.
FMX_API void FM_DateTime_SetNormalizedTime(fmx::DateTime* self, fmx::int64 hour, fmx::int16 minute, fmx::int16 second, fmx::int32 microsecond, FMX_Err* err);
// field: 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second, 6 microsecond
FMX_API fmx::int64 FM_DateTime_Get(const fmx::DateTime* self, fmx::int32 field, FMX_Err* err);

// BinaryData
FMX_API fmx::BinaryData* FM_BinaryData_Constructor(FMX_Err* err);
FMX_API void FM_BinaryData_Delete(fmx::BinaryData* self, FMX_Err* err);
FMX_API void FM_BinaryData_Assign(fmx::BinaryData* self, const fmx::BinaryData* other, FMX_Err* err);
// Counts the streams, each of which has a four-character type and its own data; the calls that
// take an index address one of them.
FMX_API fmx::int32 FM_BinaryData_GetCount(const fmx::BinaryData* self, FMX_Err* err);
FMX_API fmx::int32 FM_BinaryData_GetIndex(const fmx::BinaryData* self, const fmx::QuadChar* type, FMX_Err* err);
// The size over the streams together; FM_BinaryData_GetSize gives the size of one.
FMX_API fmx::uint32 FM_BinaryData_GetTotalSize(const fmx::BinaryData* self, FMX_Err* err);
// The type is written into a QuadChar that the caller must have constructed beforehand.
FMX_API void FM_BinaryData_GetType(const fmx::BinaryData* self, fmx::int32 index, fmx::QuadChar* type, FMX_Err* err);
FMX_API fmx::uint32 FM_BinaryData_GetSize(const fmx::BinaryData* self, fmx::int32 index, FMX_Err* err);
// `offset` and `amount` allow reading in pieces: a stream of 10000 bytes with a 4096-byte buffer
// takes offsets 0, 4096 and 8192, the last with an amount of 1808. FM_BinaryData_GetSize gives the
// bound.
FMX_API void FM_BinaryData_GetData(const fmx::BinaryData* self, fmx::int32 index, fmx::uint32 offset, fmx::uint32 amount, void* buffer, FMX_Err* err);
FMX_API void FM_BinaryData_Add(fmx::BinaryData* self, const fmx::QuadChar* type, fmx::uint32 amount, const void* buffer, FMX_Err* err);
FMX_API bool FM_BinaryData_Remove(fmx::BinaryData* self, const fmx::QuadChar* type, FMX_Err* err);
FMX_API void FM_BinaryData_RemoveAll(fmx::BinaryData* self, FMX_Err* err);
FMX_API void FM_BinaryData_AddFNAMData(fmx::BinaryData* self, const fmx::Text* fileName, FMX_Err* err);
FMX_API void FM_BinaryData_GetFNAMData(const fmx::BinaryData* self, fmx::Text* fileName, FMX_Err* err);
// Width and height are 16-bit values, so a side longer than 32767 cannot be expressed.
FMX_API void FM_BinaryData_AddSIZEData(fmx::BinaryData* self, fmx::int16 width, fmx::int16 height, FMX_Err* err);
FMX_API void FM_BinaryData_GetSIZEData(const fmx::BinaryData* self, fmx::int16* width, fmx::int16* height, FMX_Err* err);

// Data
FMX_API fmx::Data* FM_Data_Constructor(FMX_Err* err);
FMX_API void FM_Data_Delete(fmx::Data* self, FMX_Err* err);
FMX_API bool FM_Data_IsEmpty(const fmx::Data* self, FMX_Err* err);
FMX_API bool FM_Data_IsValid(const fmx::Data* self, FMX_Err* err);
// The const object belongs to the Data and must not be passed to FM_Text_Delete. To keep the text
// longer than the Data, copy it with FM_Text_SetText. The number, date, container and locale
// getters follow the same rule.
FMX_API const fmx::Text* FM_Data_GetAsText(const fmx::Data* self, FMX_Err* err);
FMX_API const fmx::FixPt* FM_Data_GetAsNumber(const fmx::Data* self, FMX_Err* err);
FMX_API const fmx::DateTime* FM_Data_GetAsDateTime(const fmx::Data* self, FMX_Err* err);
FMX_API bool FM_Data_GetAsBoolean(const fmx::Data* self, FMX_Err* err);
FMX_API const fmx::BinaryData* FM_Data_GetBinaryData(const fmx::Data* self, FMX_Err* err);
FMX_API const fmx::Locale* FM_Data_GetLocale(const fmx::Data* self, FMX_Err* err);
FMX_API fmx::int32 FM_Data_GetNativeType(const fmx::Data* self, FMX_Err* err);
// Takes a locale besides the text and answers nothing, so a failure shows in `err` alone.
FMX_API void FM_Data_SetAsText(fmx::Data* self, const fmx::Text* text, const fmx::Locale* locale, fmx::int32 nativeType, FMX_Err* err);
// Two answers to check: the bool says whether the value was set, and `err` whether the call itself
// failed.
FMX_API bool FM_Data_SetAsNumber(fmx::Data* self, const fmx::FixPt* number, fmx::int32 nativeType, FMX_Err* err);
// kind: the native type to record (3 date, 4 time, 5 timestamp)
FMX_API bool FM_Data_SetAsDateTime(fmx::Data* self, const fmx::DateTime* value, fmx::int32 nativeType, FMX_Err* err);
FMX_API bool FM_Data_SetBinaryData(fmx::Data* self, const fmx::BinaryData* value, bool forceByteStream, FMX_Err* err);
FMX_API void FM_Data_SetData(fmx::Data* self, const fmx::Data* other, FMX_Err* err);
// The type is passed along because an empty value still has a native type.
FMX_API void FM_Data_Clear(fmx::Data* self, fmx::int32 nativeType, FMX_Err* err);

// DataVect and RowVect
FMX_API fmx::DataVect* FM_DataVect_Constructor(FMX_Err* err);
FMX_API void FM_DataVect_Delete(fmx::DataVect* self, FMX_Err* err);
FMX_API fmx::uint32 FM_DataVect_Size(const fmx::DataVect* self, FMX_Err* err);
// Positions start at 0 and must stay below FM_DataVect_Size. The const element remains the
// vector's own and is not for FM_Data_Delete.
FMX_API const fmx::Data* FM_DataVect_At(const fmx::DataVect* self, fmx::uint32 position, FMX_Err* err);
FMX_API void FM_DataVect_PushBack(fmx::DataVect* self, const fmx::Data* data, FMX_Err* err);
FMX_API void FM_DataVect_Clear(fmx::DataVect* self, FMX_Err* err);
FMX_API fmx::RowVect* FM_RowVect_Constructor(FMX_Err* err);
FMX_API void FM_RowVect_Delete(fmx::RowVect* self, FMX_Err* err);
FMX_API fmx::uint32 FM_RowVect_Size(const fmx::RowVect* self, FMX_Err* err);
// A cell is reached in two steps: the row from here, then its column with FM_DataVect_At. Neither
// pointer is the caller's to delete.
FMX_API const fmx::DataVect* FM_RowVect_At(const fmx::RowVect* self, fmx::uint32 position, FMX_Err* err);

// Calculation environment
FMX_API fmx::ExprEnv* FM_ExprEnv_Constructor(FMX_Err* err);
FMX_API void FM_ExprEnv_Delete(fmx::ExprEnv* self, FMX_Err* err);
// The returned code tells how the evaluation went and `err` whether the call came through, so both
// need checking before `result` is used.
FMX_API fmx::errcode FM_ExprEnv_Evaluate(const fmx::ExprEnv* self, const fmx::Text* expression, fmx::Data* result, FMX_Err* err);
// Answers the whole result as one text. A separator is a single 16-bit unit, so a longer one or a
// character above U+FFFF cannot be used.
FMX_API fmx::errcode FM_ExprEnv_ExecuteFileSQLTextResult(const fmx::ExprEnv* self, const fmx::Text* expression, const fmx::Text* fileName,
                                                          const fmx::DataVect* parameters, fmx::Data* result, fmx::uint16 columnSeparator,
                                                          fmx::uint16 rowSeparator, FMX_Err* err);
// Answers rows of typed values instead of a joined text, so it needs no separators and a value may
// contain any character without being split.
FMX_API fmx::errcode FM_ExprEnv_ExecuteFileSQL(const fmx::ExprEnv* self, const fmx::Text* expression, const fmx::Text* fileName,
                                                const fmx::DataVect* parameters, fmx::RowVect* result, FMX_Err* err);

// Registration of external functions and script steps
FMX_API fmx::errcode FM_ExprEnv_RegisterExternalFunction(const fmx::QuadChar& pluginId, fmx::int16 functionId, const fmx::Text& name,
                                                          const fmx::Text& prototype, fmx::int16 minArgs, fmx::int16 maxArgs,
                                                          fmx::uint32 flags, fmx::ExtPluginType function);
// Adds a description between the prototype and the argument counts. The registration calls have no
// `err` argument: the returned code is the sole sign of failure and must be checked directly.
FMX_API fmx::errcode FM_ExprEnv_RegisterExternalFunctionEx(const fmx::QuadChar& pluginId, fmx::int16 functionId, const fmx::Text& name,
                                                            const fmx::Text& prototype, const fmx::Text& description, fmx::int16 minArgs,
                                                            fmx::int16 maxArgs, fmx::uint32 flags, fmx::ExtPluginType function);
// A script step has a definition in place of the prototype and no argument counts, yet it is run
// through the same function type as an external function.
FMX_API fmx::errcode FM_ExprEnv_RegisterScriptStep(const fmx::QuadChar& pluginId, fmx::int16 stepId, const fmx::Text& name,
                                                    const fmx::Text& definition, const fmx::Text& description, fmx::uint32 flags,
                                                    fmx::ExtPluginType function);
// The function is found by plug-in id and function id together, so both must be those given at
// registration.
FMX_API fmx::errcode FM_ExprEnv_UnRegisterExternalFunction(const fmx::QuadChar& pluginId, fmx::int16 functionId);
// Steps have their own call, so a plug-in that registers functions and steps has to undo both
// kinds separately.
FMX_API fmx::errcode FM_ExprEnv_UnRegisterScriptStep(const fmx::QuadChar& pluginId, fmx::int16 stepId);
