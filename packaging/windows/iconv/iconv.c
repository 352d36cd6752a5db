/*
 * Converts text from a code page to UTF-8 through the Windows conversion calls, with no converter
 * state: the iconv_t handle is the source code page number itself. iconv_open checks the names and
 * the code page, and iconv reads the number back from the handle. iconv widens the whole input to
 * UTF-16, or simply copies it when it already is UTF-16LE, then encodes that to UTF-8 in one step.
 * iconv_close has nothing to release.
 */
#include "iconv.h"

#include <errno.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The converter is the source code page itself; 1200 is UTF-16LE. */
enum { kUtf16Le = 1200, kAscii = 20127, kMacRoman = 10000 };

iconv_t iconv_open(const char* to, const char* from)
{
    /* Zero means no known name was matched, including any `to` other than "UTF-8". */
    uintptr_t codePage = 0;
    if (strcmp(to, "UTF-8") == 0) {
        if (strcmp(from, "UTF-16LE") == 0)
            codePage = kUtf16Le;
        else if (strcmp(from, "ASCII") == 0)
            codePage = kAscii;
        else if (strcmp(from, "MacRoman") == 0)
            codePage = kMacRoman;
        else if (strncmp(from, "CP", 2) == 0)
            codePage = strtoul(from + 2, NULL, 10);
    }
    /* UTF-16LE skips IsValidCodePage because iconv copies it and never passes it to
       MultiByteToWideChar. */
    if (codePage == 0 || (codePage != kUtf16Le && !IsValidCodePage((UINT)codePage))) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    return (iconv_t)codePage;
}

size_t iconv(iconv_t converter, char** in, size_t* inLeft, char** out, size_t* outLeft)
{
    const UINT codePage = (UINT)(uintptr_t)converter;
    /* A call with no input converts nothing and succeeds, since there is no shift state to flush. */
    if (in == NULL || *in == NULL || *inLeft == 0)
        return 0;
    /* The Windows calls take int lengths, so the counts must fit in an int. */
    if (*inLeft > INT_MAX / 2 || *outLeft > INT_MAX) {
        errno = E2BIG;
        return (size_t)-1;
    }
    WCHAR* wide = NULL;
    int wideLength = 0;
    if (codePage == kUtf16Le) {
        /* An odd byte count cannot hold whole UTF-16 units; for example, 5 bytes is two units and
           a stray byte. */
        if (*inLeft % 2 != 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        wideLength = (int)(*inLeft / 2);
        wide = malloc(*inLeft);
        if (wide == NULL) {
            errno = ENOMEM;
            return (size_t)-1;
        }
        memcpy(wide, *in, *inLeft);
    } else {
        /* This first call only measures the output. MB_ERR_INVALID_CHARS makes bytes the code page
           lacks return 0, which is reported as EILSEQ. */
        wideLength = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, *in, (int)*inLeft, NULL, 0);
        if (wideLength == 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        wide = malloc(sizeof(WCHAR) * (size_t)wideLength);
        if (wide == NULL) {
            errno = ENOMEM;
            return (size_t)-1;
        }
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, *in, (int)*inLeft, wide, wideLength);
    }
    /* The UTF-8 size is measured before writing, so an output buffer that is too small gets
       nothing and the pointers stay unchanged. For example, three CJK units need 9 bytes. */
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, NULL, 0, NULL, NULL);
    if (needed == 0 || (size_t)needed > *outLeft) {
        free(wide);
        errno = needed == 0 ? EILSEQ : E2BIG;
        return (size_t)-1;
    }
    WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, *out, needed, NULL, NULL);
    free(wide);
    *in += *inLeft;
    *inLeft = 0;
    *out += needed;
    *outLeft -= (size_t)needed;
    return 0;
}

/* The handle is only a number, so there is nothing to free. */
int iconv_close(iconv_t converter)
{
    (void)converter;
    return 0;
}
