/*
 * Puts the pieces of a resources request together as given, with no escaping, so callers check
 * them first.
 */
#include "basictools/StringUtils.h"
#include "updatemanager/src/UpdateManager.h"

namespace Veloran::UpdateManager
{
std::string BuildResourcesUrl(const std::string& server, const std::string& kind,
                              const std::vector<std::string>& identifiers, const std::string& platform,
                              const std::string& last)
{
    std::string url =
        server + "/api/resources/" + kind + "/" + stlutils::join(";", identifiers.begin(), identifiers.end());
    // Without a platform, app with a and b gives "/api/resources/app/a;b/latest".
    if (!platform.empty())
        url += "/" + platform;
    url += "/" + last;
    return url;
}
} // namespace Veloran::UpdateManager
