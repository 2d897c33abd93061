// Basic types of the host's plug-in interface (our stand-in of the FMWrapper library).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#  if defined(FMWRAPPER_BUILD)
#    define FMX_API extern "C" __declspec(dllexport)
#  else
#    define FMX_API extern "C" __declspec(dllimport)
#  endif
#  define FMX_EXPORT extern "C" __declspec(dllexport)
#else
#  define FMX_API extern "C" __attribute__((visibility("default")))
#  define FMX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace fmx {

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef uint16_t unichar16;
typedef int16 errcode;

class Text;
class Data;
class DataVect;
class RowVect;
class BinaryData;
class DateTime;
class FixPt;
class Locale;
class QuadChar;
class ExprEnv;

// Error numbers that the host's value operations report.
enum HostError : int32 {
    kHostNoError = 0,
    kHostOutOfMemory = 7,
    kHostFailure = 1,
    kHostIndexOutOfRange = 2
};

const uint32 kSize_End = 0xFFFFFFFFu;
const uint32 kSize_Invalid = 0xFFFFFFFFu;

}  // namespace fmx

typedef fmx::int32 FMX_Err;
