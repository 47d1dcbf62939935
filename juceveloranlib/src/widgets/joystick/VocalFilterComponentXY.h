#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A round pad: a point dragged inside the circle of radius sqrt(w/2 * h/2)
// around the centre sets the first parameter from its x and the second from
// its height (up = 1); a translucent disc around the centre reaches the
// point. "vocalfilter". Message thread.
class VocalFilterComponentXY : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr float kPinDiameter = 24.0f;

    VocalFilterComponentXY(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& ids);

    static std::unique_ptr<VocalFilterComponentXY> Create(const XmlTools::Node* node, const std::string& name,
                                                          DeclarativeUI::UIBuilderContext& context);
    // The mouse position pulled onto the circle when it lies outside it.
    static juce::Point<float> ClampToCircle(juce::Point<float> mouse, float width, float height);

    // Moves a point still at the centre off it, unless presets are being worked on.
    void InitCurrentXY();
    void SetPresetManager(IPresetManager* presets) { mPresets = presets; }
    // Height / reference height; 1 before the reference is known.
    float Scale() const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void OnVisibilityChanged(bool showing) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void ResetAllParams(bool notify) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<std::uint32_t> mIds;
    IPresetManager* mPresets = nullptr;
    float mX = 0.5f;
    float mY = 0.5f;
    bool mDragging = false;
    bool mEditing = false;
    int mReferenceHeight = 0;
};
} // namespace Veloran::JuceVeloranLib
