#pragma once

// <windows.h> on Windows, without its min and max macros and the parts the command never uses.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif
