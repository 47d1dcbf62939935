#pragma once

// A mini preset file's text without writing it, for the tests and the fuzz
// target.

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetFile.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::MiniPresetFile
{
// The text Save would write. Throws CException for a key or value that cannot
// be written so that it reads back.
inline std::string Render(const std::vector<Entry>& entries)
{
    const std::unique_ptr<XmlTools::Document> document = MakeDocument(entries);
    std::ostringstream out;
    XmlTools::PrintNode(out, *document, 0, 0);
    return out.str();
}
} // namespace Veloran::JuceVeloranLib::MiniPresetFile
