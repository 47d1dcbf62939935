// Whatever the parser accepts must print so that it parses back the same
// tree, and printing that tree again must give the same text.
#include "basictools/CException.h"
#include "basictools/testing/XmlTree.h"
#include "basictools/xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace
{
std::string Print(const XmlTools::Node& node)
{
    std::ostringstream out;
    XmlTools::PrintNode(out, node, 0, 0);
    return out.str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<XmlTools::XmlFileDocument> first;
    try
    {
        first = std::make_unique<XmlTools::XmlFileDocument>(std::string(reinterpret_cast<const char*>(data), size),
                                                            "fuzz.xml");
    }
    catch (const Veloran::CException&)
    {
        return 0; // refused input is fine
    }

    std::string printed;
    std::unique_ptr<XmlTools::XmlFileDocument> second;
    try
    {
        printed = Print(first->mDocument);
        second = std::make_unique<XmlTools::XmlFileDocument>(printed, "printed.xml");
    }
    catch (const std::exception&)
    {
        __builtin_trap(); // a parsed tree must print, and what it prints must parse
    }
    if (!XmlTools::SameTree(first->mDocument, second->mDocument))
        __builtin_trap();
    if (Print(second->mDocument) != printed)
        __builtin_trap();
    return 0;
}
