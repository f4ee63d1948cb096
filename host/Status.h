// The outcome of a host operation: success, or a message saying what went wrong and, when the
// plug-in answered with a result code, that code.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace aaxhost
{

class Status
{
public:
    Status() = default;
    static Status ok() { return Status(); }
    static Status failure(std::string message, int32_t code = 0) { return Status(std::move(message), code); }
    // Failure when the plug-in's result is not 0: "<what> returned <code>".
    static Status fromResult(const std::string& what, int32_t result);

    bool isOk() const { return !failed; }
    explicit operator bool() const { return !failed; }
    const std::string& message() const { return text; }
    int32_t code() const { return result; }

    friend std::ostream& operator<<(std::ostream& out, const Status& status)
    {
        return out << (status.failed ? status.text : std::string("ok"));
    }

private:
    Status(std::string message, int32_t code) : failed(true), text(std::move(message)), result(code) {}

    bool failed = false;
    std::string text;
    int32_t result = 0;
};

} // namespace aaxhost
