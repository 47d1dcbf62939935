#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class Button;

// The notes of a scale as twelve toggle buttons ("scales"): the buttons are
// the element's children named <title>_C .. <title>_B; the scale is a
// 4096-item mask parameter (bit i: pitch class i), C always in. An optional
// 12-item root note parameter is shown as the only button with a border.
// Message thread.
class Scales : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kNotes = 12;
    static constexpr std::int32_t kMaskItems = 4096;
    static const std::array<const char*, kNotes> kNoteNames;

    Scales(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<std::uint32_t>& ids);
    ~Scales() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void ClearSmartChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    int NoteOf(const DeclarativeUI::SmartComponent* component) const;
    void ShowRootBorder(bool on);
    void WriteMask();
    void EndSweep();

    // Ends a sweep's gesture on the release, wherever the mouse is then.
    class SweepEnd : public juce::MouseListener
    {
    public:
        explicit SweepEnd(Scales& owner) : mOwner(owner) {}
        void mouseUp(const juce::MouseEvent&) override { mOwner.EndSweep(); }

    private:
        Scales& mOwner;
    };

    SweepEnd mSweepEnd;
    std::array<Button*, kNotes> mButtons{};
    std::array<bool, kNotes> mFlags;
    std::uint32_t mMaskParam;
    std::uint32_t mRootParam = kNoParam;
    int mRootNote = 0;
    // Between a sweep's first change and the release: its gesture is open.
    bool mSweeping = false;
};
} // namespace Veloran::JuceVeloranLib
