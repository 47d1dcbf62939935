// The toolkit installs its X error handler only in stand-alone programs; under
// a bare X server (no window manager) some window properties name atoms that
// do not exist, and a window destroyed while a request about it is on its way
// gives BadWindow: Xlib's default handler would end the test program. This
// handler reports the error and lets the program go on.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>

namespace
{
int ReportXError(Display*, XErrorEvent* event)
{
    std::fprintf(stderr, "X error %d (request %d) ignored\n", static_cast<int>(event->error_code),
                 static_cast<int>(event->request_code));
    return 0;
}

class XErrorEnvironment : public testing::Environment
{
public:
    void SetUp() override { XSetErrorHandler(ReportXError); }
};

[[maybe_unused]] testing::Environment* const kXErrors = testing::AddGlobalTestEnvironment(new XErrorEnvironment);
} // namespace
