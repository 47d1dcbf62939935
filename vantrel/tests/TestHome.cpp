// The plug-in writes its preferences under the user's folders: the tests'
// processes use a home of their own, set before any test loads a plug-in.

#include <cstdlib>
#include <string>

namespace
{
const bool kTestHome = [] {
    const std::string home = VANTREL_TEST_HOME;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", (home + "/desktop").c_str(), 1);
    return true;
}();
} // namespace
