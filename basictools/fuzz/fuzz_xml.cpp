// Parses arbitrary bytes as an XML file and prints the document back.
#include "basictools/CException.h"
#include "basictools/xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Deepest element level below node, without recursing.
int Depth(const XmlTools::Node* node)
{
    int deepest = 0;
    std::vector<std::pair<const XmlTools::Node*, int>> pending{{node, 0}};
    while (!pending.empty())
    {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        if (depth > deepest)
            deepest = depth;
        for (const XmlTools::Node* child = current->first_node(); child; child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                pending.push_back({child, depth + 1});
    }
    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        XmlTools::XmlFileDocument document(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml");
        // The nesting bound must hold for every document that parses.
        if (Depth(&document.mDocument) > XmlTools::kMaxElementDepth)
            std::abort();
        std::ostringstream out;
        XmlTools::PrintNode(out, document.mDocument, 0, 0);
    }
    catch (const Veloran::CException&)
    {}
    return 0;
}
