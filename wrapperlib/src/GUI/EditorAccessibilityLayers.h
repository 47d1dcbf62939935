#pragma once

// The editor's accessibility layers as the GUI builder drives them: the
// "accessibilitylayer" elements of the GUI XML go to one layers manager, whose
// layers are made once every component of the build exists. Message thread.

#include "juceveloranlib/src/DeclarativeUI/Builder/AccessibilityLayersBuilder.h"
#include "juceveloranlib/src/windows/AccessibilityLayersManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
class EditorAccessibilityLayers final : public JuceVeloranLib::DeclarativeUI::IAccessibilityLayersBuilder
{
public:
    EditorAccessibilityLayers();
    ~EditorAccessibilityLayers() override;

    void BuildFromXML(const XmlTools::Node* node, const std::string& title,
                      JuceVeloranLib::DeclarativeUI::BuildContext& context) override;
    void CreateLayer(JuceVeloranLib::DeclarativeUI::BuildContext& context) override;
    // The layers' names entered among the builder's named actions.
    std::vector<std::string> GetLayerNames() const override;
    void ClearLayers() override;

private:
    std::unique_ptr<JuceVeloranLib::AccessibilityLayersManager> mManager;
    std::vector<std::string> mRegisteredNames;
};
} // namespace Veloran::WrapperLib
