/* FreeXL includes this header on Windows but calls nothing from it. */
#ifndef VELMORA_LOCALCHARSET_H
#define VELMORA_LOCALCHARSET_H
#endif
