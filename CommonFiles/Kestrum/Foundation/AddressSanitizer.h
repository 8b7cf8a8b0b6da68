// VANTOR_ADDRESS_SANITIZER is defined when this file is compiled with AddressSanitizer (GCC and
// Clang say so differently).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_ADDRESS_SANITIZER 1
#endif
#endif
