/* The part of iconv that FreeXL uses, for Windows: conversions from the code pages an .xls file
 * names to UTF-8, done by Windows itself. MinGW brings no iconv, and Debian ships none for it. */
#ifndef VELMORA_ICONV_H
#define VELMORA_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;

/* Only `to` "UTF-8" is known; `from` is "UTF-16LE", "ASCII", "MacRoman" or "CP<number>". */
iconv_t iconv_open(const char* to, const char* from);
/* Converts the whole input at once, as FreeXL asks: returns (size_t)-1 with errno EILSEQ for bytes
 * the code page does not hold, E2BIG when the output does not fit. */
size_t iconv(iconv_t converter, char** in, size_t* inLeft, char** out, size_t* outLeft);
int iconv_close(iconv_t converter);

#ifdef __cplusplus
}
#endif

#endif
