#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Two handles over the child named name + "_Child" (a keyboard, a curve)
// that edit a start and a stop parameter mapped onto the child's width; the
// parts outside the range are shaded. Optional split parameters drive the
// start and the stop. "rangeselector".
class RangeSelector : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr float kGrabHeight = 10.0f;

    // ids: start, stop, then the split stop and split start when given.
    RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& ids, std::uint32_t splitStop, std::uint32_t splitStart,
                  const std::vector<std::string>& handleImages, juce::Colour handleColour);
    ~RangeSelector() override;

    static std::unique_ptr<RangeSelector> Create(const XmlTools::Node* node, const std::string& name,
                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void PaintDebugFrame(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::uint32_t id) override;

    // Handle 0 (start) or 1 (stop), in this component's pixels.
    float HandleX(int handle) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float ValueOf(std::uint32_t id);
    void SetDraggedValue(float value);

    DeclarativeUI::SmartComponent* mChild = nullptr;
    bool mGrabbed = false;
    std::uint32_t mStart;
    std::uint32_t mStop;
    std::uint32_t mDraggedParam = 0;
    std::uint32_t mSplitStop;
    std::uint32_t mSplitStart;
    int mReferenceWidth = 1;
    float mGrabTolerance = 10.0f;
    std::vector<std::string> mHandleImages;
    juce::Colour mHandleColour;
};
} // namespace Veloran::JuceVeloranLib
