// The scanner definition file: macros, product entries, settings and rules.
// Versions are not looked for (that reads the files the rules name).
#include "basictools/CException.h"
#include "updatemanager/src/JsonText.h"
#include "updatemanager/src/scanner/Scanner.h"
#include "updatemanager/src/tests/Inside.h"

#include <boost/property_tree/exceptions.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Veloran::UpdateManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    JsonTree root;
    try
    {
        ParseJsonText(text, root);
    }
    catch (const boost::property_tree::ptree_error&)
    {
        return 0;
    }
    ProductScanner scanner("linux");
    try
    {
        scanner.LoadDefinition(root);
    }
    catch (const Veloran::CException&)
    {
        return 0;
    }
    for (const LocalProductDescription& product : Veloran::Inside(scanner).Products())
    {
        (void)ProductScanner::ExpandProductPlaceholders(product.prefsPath + "<name><sku><type><x>", product);
        (void)Veloran::Inside(scanner).FinderCount(product.Key());
    }
    return 0;
}
