/* The iconv interface for the Windows build: conversions between the encodings users name
   (UTF-8, UTF-16 and UTF-32 with their LE/BE forms, ASCII, ISO-8859-x, windows-125x, MACINTOSH,
   CP437, CP850), over the system's code pages. Failures set errno: EILSEQ for an invalid or
   unconvertible character, EINVAL for an unknown encoding or input that ends inside a character,
   E2BIG when the output is full. */
#ifndef KS_ICONV_H
#define KS_ICONV_H

#include <errno.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;

iconv_t iconv_open(const char* tocode, const char* fromcode);
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
