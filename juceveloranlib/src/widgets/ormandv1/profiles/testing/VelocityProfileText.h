#pragma once

// A profile's text without writing it, for the tests and the fuzz target.

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/widgets/ormandv1/profiles/VelocityProfiles.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::VelocityProfiles
{
// The text WriteProfile would write; empty when the document cannot be made.
inline std::string FormatProfile(const std::vector<Point>& points)
{
    const std::unique_ptr<XmlTools::Document> document = MakeDocument(points);
    std::ostringstream out;
    if (document)
        XmlTools::PrintNode(out, *document);
    return out.str();
}
} // namespace Veloran::JuceVeloranLib::VelocityProfiles
