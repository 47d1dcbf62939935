// Command lines of any bytes against a console with a fake component: every
// reply is a text, nothing crashes, recursion and output stay bounded.
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/tests/FakeRemoteHost.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The console writes a notice to standard output on its first name completion.
    static const bool quiet = [] {
        std::freopen("/dev/null", "w", stdout);
        return true;
    }();
    (void)quiet;

    Veloran::WrapperLib::Testing::FakeRemoteHost host;
    // A mapping cycle and a shared child make show_macro's hard cases reachable.
    host.mMappings[1000000] = {5, 2000002};
    host.mBrowser.mResults.resize(size % 4);
    host.mHasBrowser = size % 5 != 0;
    Veloran::WrapperLib::RemoteController console(&host, std::unique_ptr<Veloran::IPC::IMessageServer>());

    // NUL bytes split the input into several lines for the same console.
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size())
    {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string reply = console.Execute(input.substr(start, end - start));
        if (reply.size() > 64u * 1024u * 1024u)
            std::abort();
        start = end + 1;
    }
    return 0;
}
