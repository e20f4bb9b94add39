// Marks a function taking a printf format, so the compiler checks the arguments against it.
#pragma once

#ifndef SORN_PRINTF
#if defined(__GNUC__)
#define SORN_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define SORN_PRINTF(f, a)
#endif
#endif
