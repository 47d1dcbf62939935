/*
 * Checks names and number texts, and picks a path that does not exist yet. The functions share no
 * state, and only FreeName asks the file system.
 */
#include "juceveloranlib/src/SampleBrowser/NameUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
bool ValidateConfigName(const std::string& name, int maxLength, std::string& message)
{
    // A negative limit is refused first, since cast to size_t it would become huge and let long
    // names pass.
    if (maxLength < 0 || static_cast<std::size_t>(maxLength) < name.size())
    {
        message = "The name's length cannot exceed " + std::to_string(maxLength) + " characters";
        return false;
    }
    if (name.empty())
    {
        message = "Please enter a name for this config";
        return false;
    }
    for (const char c : name)
    {
        // strchr would accept the terminating zero, so a NUL byte is refused explicitly.
        if (c == '\0' || std::strchr(kAllowedNameCharacters, c) == nullptr)
        {
            message = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
            return false;
        }
    }
    return true;
}

bool IsIntegerText(const std::string& text)
{
    if (text.empty())
        return false;
    // strtol skips leading spaces, so this test is what refuses " 12". A lone "-" gets past it but
    // converts nothing, which leaves end at begin and gives false.
    const char first = text.front();
    if (!(first >= '0' && first <= '9') && first != '-' && first != '+')
        return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    (void)std::strtol(begin, &end, 10);
    // An embedded zero byte stops the conversion early, so such a text is refused too.
    return end == begin + text.size();
}

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::filesystem::path FreeName(const std::filesystem::path& folder, const std::string& stem,
                               const std::string& extension)
{
    std::error_code error;
    std::filesystem::path candidate = folder / (stem + extension);
    // With a.wav and a(1).wav present the result is a(2).wav. A failed query makes exists return
    // false, which ends the search with the current candidate. Nothing is created here.
    for (int k = 1; std::filesystem::exists(candidate, error); ++k)
        candidate = folder / (stem + "(" + std::to_string(k) + ")" + extension);
    return candidate;
}
} // namespace Veloran::JuceVeloranLib
