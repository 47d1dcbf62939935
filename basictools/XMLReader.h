#pragma once

#include "basictools/xml_tools.h"

#include <memory>
#include <string>

namespace Veloran
{
// Opens one XML file and finds its "rootnode" element. The owner reads
// mLoaded and mRootNode; both stay valid while the reader lives.
class XMLReader
{
public:
    explicit XMLReader(const std::string& path);
    virtual ~XMLReader();

    // The nodes point into mText, so the reader never moves.
    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    bool IsLoaded() const { return mLoaded; }
    rapidxml::xml_node<char>* GetRootNode() const { return mRootNode; }

    bool mLoaded = false;
    std::unique_ptr<rapidxml::xml_document<char>> mDocument;
    std::string mText;
    rapidxml::xml_node<char>* mRootNode = nullptr;
};
} // namespace Veloran
