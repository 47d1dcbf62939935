#pragma once

#include "basictools/xml_tools.h"

#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
struct BuildContext;

// The editor's accessibility layers as the builder drives them: an
// "accessibilitylayer" element of the actions is read into a layer, and
// once every component exists the layers are made. The accessibility
// family implements it (its manager has the default layer "Main Layer").
class IAccessibilityLayersBuilder
{
public:
    virtual ~IAccessibilityLayersBuilder() = default;
    virtual void BuildFromXML(const XmlTools::Node* node, const std::string& title, BuildContext& context) = 0;
    // Makes the layers and enters them among the context's named actions.
    virtual void CreateLayer(BuildContext& context) = 0;
    // The names CreateLayer entered; the builder takes them out again first.
    virtual std::vector<std::string> GetLayerNames() const = 0;
    virtual void ClearLayers() = 0;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
