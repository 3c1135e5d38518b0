#pragma once

// True when this build runs under AddressSanitizer (the programs a test starts are then built
// with it too, so their runs may need its settings adjusted).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif
