#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// The outcome of a free function whose failure an application outlives: success, or a failure
// with its reason. Objects that can fail keep their last reason instead (their Error()).
// Converts to true on success:
//   if (const CResult r = SaveRecording(...); !r) std::puts(r.Error());
class CResult {
public:
    // Success: Error() is "".
    static CResult Ok() { return CResult(); }
    // Failure, with the reason formatted as printf does.
    static CResult Failure(const char* format, ...) __attribute__((format(printf, 1, 2))) {
        CResult r;
        r.ok = false;
        va_list args;
        va_start(args, format);
        r.reason = FormatReason(format, args);
        va_end(args);
        if (r.reason.empty()) r.reason = "failed";
        return r;
    }

    explicit operator bool() const { return ok; }
    // Why it failed; "" after a success. Never null; valid while the result lives.
    const char* Error() const { return reason.c_str(); }

    // The reason formatted as printf does, as a string, any length; "" when printf makes
    // nothing or fails. What every Error() and the toolkit's printf-style text are made with.
    // A text of up to 255 bytes is formatted once, on the stack; a longer one a second time at
    // its size.
    static std::string FormatReason(const char* format, va_list args) {
        char small[256];
        va_list again;
        va_copy(again, args);
        const int size = std::vsnprintf(small, sizeof small, format, again);
        va_end(again);
        if (size <= 0) return std::string();
        if (static_cast<size_t>(size) < sizeof small)
            return std::string(small, static_cast<size_t>(size));
        std::string text(static_cast<size_t>(size) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<size_t>(size));
        return text;
    }

private:
    bool ok = true;
    std::string reason;
};
