// Response header values as the HTTP client reads them: the start of a
// Content-Range and the extension of a Content-Disposition file name. The
// input's first line is the one, the rest the other.
#include "updatemanager/src/HttpClient.h"
#include "updatemanager/src/Safety.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Veloran::UpdateManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = text.find('\n');
    const std::string range = text.substr(0, newline);
    const std::string disposition = newline == std::string::npos ? text : text.substr(newline + 1);

    if (ContentRangeStart(range) < -1)
        std::abort();

    if (const auto extension = ContentDispositionExtension(disposition))
    {
        // Never a path, only an extension a file name can end in.
        if (!extension->empty() &&
            (!IsSafeExtension(*extension) || extension->front() != '.' || extension->find('/') != std::string::npos))
            std::abort();
    }
    return 0;
}
