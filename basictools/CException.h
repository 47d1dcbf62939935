#pragma once

#include <exception>
#include <string>

namespace Veloran
{
// The exception of the own code. Its text is the message followed directly by
// "(" location ":" line ")", so a caught error always says where it was raised.
class CException : public std::exception
{
public:
    CException(const std::string& message, const std::string& location, int line);
    ~CException() override = default;
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;

    const char* what() const noexcept override { return mText.c_str(); }

private:
    std::string mText;
};
} // namespace Veloran

// Throws a CException located at the current function and line.
#define VELORAN_THROW(message) throw ::Veloran::CException((message), __func__, __LINE__)
