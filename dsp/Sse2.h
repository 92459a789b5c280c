#pragma once

// The engine's vectors are written in SSE2's intrinsics. On x86-64 they are the processor's own;
// on 64-bit ARM, SIMDe gives each the same name and the same result, lane for lane, in NEON.
#if defined (__SSE2__) || defined (_M_X64) || defined (_M_AMD64)
 #include <emmintrin.h>
#elif defined (__aarch64__) && defined (__ARM_NEON)
 #ifndef SIMDE_ENABLE_NATIVE_ALIASES
  #define SIMDE_ENABLE_NATIVE_ALIASES
 #endif
 #include <simde/x86/sse2.h>
#else
 #error "The tape engine needs SSE2 (every x86-64 processor has it) or NEON (64-bit ARM)"
#endif
