#pragma once

// DB_ASAN: built under AddressSanitizer, by either compiler (gcc says so one way, clang another).
#if defined(__SANITIZE_ADDRESS__)
#define DB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DB_ASAN 1
#endif
#endif
