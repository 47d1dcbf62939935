#include "wrapperlib/src/VeloranProcessor/HostDetection.h"

#include <algorithm>
#include <string_view>

namespace Veloran::WrapperLib
{
namespace
{
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII case-insensitive search; product names are plain ASCII, and bytes
// outside it are compared as they are.
bool ContainsNoCase(std::string_view text, std::string_view lowerNeedle)
{
    const auto found = std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                                   [](char a, char b) { return LowerAscii(a) == b; });
    return found != text.end();
}
} // namespace

int DetectHostApplication(const std::string& hostName)
{
    if (ContainsNoCase(hostName, "studio one"))
        return kHostStudioOne;
    return kHostUnknown;
}
} // namespace Veloran::WrapperLib
