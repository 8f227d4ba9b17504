// Basic Windows-style types for the portable layers. Portable code includes this, never <windows.h>;
// on Windows the typedefs coincide with the SDK's, so both headers can meet in one file.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef _WIN32
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned long DWORD;
typedef unsigned int UINT;
typedef long LONG;
#else
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
#endif

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MB_OK
#define MB_OK 0x00000000u
#endif
