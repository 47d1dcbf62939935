#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A pad whose horizontal position drives the "XYPad X" parameter and whose
// vertical position (up = 1) drives "XYPad Y"; the child "<name> Pin" marks
// the point. Lockable, the pin stays after the release only while "XYPad
// Lock" is on. "xypad". Message thread.
class XYPad : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : std::size_t
    {
        kX = 0,
        kY = 1,
        kLock = 2,
    };

    XYPad(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
          const DeclarativeUI::ParamRoleSpecification& roles);
    ~XYPad() override;

    static std::unique_ptr<XYPad> Create(const XmlTools::Node* node, const std::string& name,
                                         DeclarativeUI::UIBuilderContext& context);
    static DeclarativeUI::ParamRoleSpecification Roles(const std::vector<std::string>& titles,
                                                       const std::vector<std::uint32_t>& ids);

    void SetLockable(bool on);
    void PlacePin();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void SetFromMouse(juce::Point<int> position);
    float LockValue() const;

    DeclarativeUI::SmartComponent* mPin = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mLockable = false;
    bool mEditing = false;
};
} // namespace Veloran::JuceVeloranLib
