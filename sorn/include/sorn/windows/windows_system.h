// Windows only: the system's headers in the order they must come, the socket header before
// windows.h (which would otherwise bring the old one), with the macros that would hide the
// library's names taken away.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <windows.h>
// An empty macro left from 16-bit Windows; System::Yield is a function.
#undef Yield
