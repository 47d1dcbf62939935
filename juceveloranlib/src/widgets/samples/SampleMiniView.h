#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::LumoraShared
{
// A small button that shows the trimmed waveform of one slot of a sample
// memory ("sampleminiview"), normalised to its peak, with a glow where the
// slot's first grain plays. Built lazily on the next paint; drawn with
// OpenGL under the message manager's lock, or in software. Message thread.
class SampleMiniView : public Button,
                       public MultiSampleMemory::Listener,
                       public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : std::size_t
    {
        kTrimStart,
        kTrimEnd,
        kGrainsFeedback,
        kRoleCount
    };
    static const std::vector<std::string>& RoleNames();

    SampleMiniView(const std::string& name, MultiSampleMemory* memory, std::int64_t slot,
                   DeclarativeUI::IParameterControllerGenerator* generator,
                   const DeclarativeUI::ParamRoleSpecification& roles, bool isToggle);
    ~SampleMiniView() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void OnSampleChanged(std::int64_t slot) override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics&) override {}
    void SetToggleState(bool on) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t RoleId(Role role) const { return mParamIds[role]; }
    void Refresh();
    void Invalidate();
    // The overlay: hovered or on, and whether the on bar shows.
    bool IsHighlighted() const { return GetToggleState() || IsHovered(); }

    float mTrimStart = 0.0f;
    float mTrimEnd = 1.0f;
    float mGrain = -1.0f;
    float mGrainX = -1.0f;
    std::array<std::vector<juce::Point<float>>, 2> mOutlines;
    bool mWaveformDirty = true;
    bool mGrainDirty = true;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
