#include "basictools/XMLReader.h"

#include "basictools/Log.h"

#include <fstream>

namespace Veloran
{
XMLReader::XMLReader(const std::string& path)
{
    if (!std::ifstream(XmlTools::ToNativePath(path)).is_open())
    {
        VLOG("gui", kLogError, SourcePositionPrefix(__FILE__, __LINE__, "Veloran::XMLReader::XMLReader"),
             " File not found : ", path);
        return;
    }
    mDocument = std::make_unique<rapidxml::xml_document<char>>();
    mRootNode = XmlTools::ParseFileRootNode(path, mDocument, mText);
    if (mRootNode != nullptr)
        mLoaded = true;
    else
        VLOG("gui", kLogError, SourcePositionPrefix(__FILE__, __LINE__, "Veloran::XMLReader::XMLReader"),
             " Error on opening XML file : ", path);
}

XMLReader::~XMLReader()
{
    // The document goes before the text its nodes point into.
    mDocument.reset();
}
} // namespace Veloran
