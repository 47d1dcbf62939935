#pragma once

#include "basictools/TestAccess.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A three-band compressor with downward and upward sections
// ("multibandcompscreen"): per band a below and an above threshold as
// handles on a decibel scale, and each side's ratio as a compressed or
// stretched grid of decibel lines beyond its handle. Handles are dragged
// up and down (the below one never passes the above one), the space beyond
// a handle is dragged for its ratio (600 pixels for the range, 6000 with
// the right button), a double click resets. Painted in software.
class MultiBandCompScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr int kNoHandle = 12;
    enum Role
    {
        kLowOnOff = 12,
        kHighOnOff = 13,
        kMode = 14,
        kRoleCount = 15
    };
    static const std::vector<std::string>& RoleNames();

    MultiBandCompScreen(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                        const DeclarativeUI::ParamRoleSpecification& roles);
    ~MultiBandCompScreen() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& title,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    std::string GetParamValueText(std::uint32_t id) override;
    void FillValueTooltip(std::vector<DeclarativeUI::ParamTooltipInfo>& infos) override;
    void FillDescriptionTooltip(std::vector<DeclarativeUI::ParamTooltipInfo>& infos) override;

    bool IsSideHidden(int band, int side);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    static std::size_t Slot(int band, int side) { return static_cast<std::size_t>(2 * band + side); }
    std::uint32_t RoleId(int role) const { return mParamIds[static_cast<std::size_t>(role)]; }
    int RoleOf(std::uint32_t id) const;
    float Value(int role);
    bool IsOn(int role) { return Value(role) > 0.0f; }
    void Layout();
    // Sets a role's value within an edit gesture of the current action.
    void Edit(int role, float value);
    // The band's other threshold follows so that below <= above.
    void PushPartner(int band, int side, float value);
    void EndGestures();
    void DrawGrid(juce::Graphics& g, juce::Rectangle<float> area, const ParamMapping& mapping, float thickness);

    ParamMapping mThresholdMapping;
    ParamMapping mBelowRatioMapping;
    ParamMapping mAboveRatioMapping;
    ParamMapping mDisplayMapping;
    int mHovered = kNoHandle;
    std::array<juce::Rectangle<float>, 6> mHandles{};
    juce::Point<int> mLastMouse;
    juce::Point<int> mPressScreen;
    float mStartValue = 0.0f;
    std::vector<std::uint32_t> mEditing;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
