// The resources server's answer: the JSON reader, then every element read as
// a product description, as the update manager does.
#include "updatemanager/src/JsonText.h"
#include "updatemanager/src/ProductDescription.h"
#include "updatemanager/src/Safety.h"

#include <boost/property_tree/exceptions.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Veloran::UpdateManager;

// The results are discarded, so an input fails only through a crash, a sanitizer's finding or an
// exception that gets out; the parser's ptree_error is the one exception expected here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    JsonTree reply;
    try
    {
        ParseJsonText(text, reply);
    }
    catch (const boost::property_tree::ptree_error&)
    {
        return 0;
    }
    const JsonTree* resources = FindMember(reply, "resources");
    if (resources == nullptr)
        return 0;
    // Children are taken whatever their keys, so an array, whose elements have empty keys in a
    // property tree, and an object are walked alike.
    for (const auto& [unused, element] : *resources)
    {
        ProductDescription description;
        // The default value keeps a missing identifier from throwing.
        description.identifier = element.get<std::string>("product_sku", std::string());
        description.type = "soft";
        // The helpers below see only descriptions that were accepted.
        if (description.AddResourceServerInfo(element))
        {
            (void)ParseVersion(description.latestVersion);
            (void)SafeFileNameFromUrl(description.permalink);
            (void)RedactUrl(description.permalink);
            for (const ProductComponent& component : description.components)
                (void)SafeFileNameFromUrl(component.permalink);
        }
    }
    return 0;
}
