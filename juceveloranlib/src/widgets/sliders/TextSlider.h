#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The value display ("textslider"): the painted parameter's value as the
// component's text, changed by dragging or by typing a number. A press arms
// typing; the first digit, minus or point opens an editor over the text,
// Return commits, Escape or a press elsewhere cancels. Features draw spans
// under the text and a marker value on a second line.
class TextSlider : public ISlider, public juce::TextEditor::Listener
{
public:
    static constexpr const char* kAllowedCharacters = "-0.123456789";

    TextSlider(const std::string& name, const ISliderAttribute& record,
               DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    ~TextSlider() override;

    static AttributeDefinitions BuildTextSliderAttributes(const AttributeDefinitions& sliderSchema);
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    // Ends the text half an arrow before the right edge when arrows show.
    void FitTextBesideArrows();

    // ---- Toolkit overrides (presses elsewhere reach the watcher, not these) -----------------------
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseMagnify(const juce::MouseEvent& event, float scale) override;
    void enablementChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ---- Slider overrides ----------------------------------------------------------------------------
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void SetParamIdxToPaint(std::int32_t index) override;
    void DrawValue(juce::Graphics& g, float start, float amount, juce::Colour a, juce::Colour b,
                   bool mirrored) override;
    void DrawMarker(juce::Graphics& g, float value, juce::Colour a, juce::Colour b) override;
    void DrawModulation(juce::Graphics& g, const ModulationRange& range, juce::Colour a, juce::Colour b) override;
    void InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId) override;
    bool IsDragEnabled() override { return !mPressedOnText; }
    void UpdateViewFromModel(std::uint32_t paramId) override;

    // ---- Editor listener ------------------------------------------------------------------------------
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    bool mDisplayTooltip = false;
    bool mDisplayMapping = true;
    bool mDisplayUnit = false;
    bool mAdaptPrecision = false;
    // Digits after the point of the unmapped display (0 to 9).
    std::int32_t mPrecision = 3;
    std::vector<DeclarativeUI::ParamTooltipInfo> mParamList;
    bool mNumericItems = false;
    // 0 unordered, 1 increasing, 2 decreasing.
    std::int32_t mItemOrder = 0;
    std::map<float, std::string> mTextsForValues;
    float mSpanHeight = 0.2f;
    bool mRoundedSpan = false;
    bool mBipolarSpanEqualThickness = false;
    bool mValueMarker = false;
    bool mFuzzyMarkerSpan = false;
    bool mArrowsShown = false;
    juce::Colour mArrowColour{0x00000000u};
    juce::Colour mArrowHoverColour{0x00000000u};
    juce::Font mArrowFont;
    std::string mArrowIcon;
    float mArrowsSize = -1.0f;
    bool mPressedOnText = false;

protected:
    void FillSpan(juce::Graphics& g, float thickness, float amount);
    void AnalyseItemList();
    void SetEditing(bool editing);
    // The chosen normalized value of a typed number; false when no item fits.
    bool ValueOfTypedNumber(float typed, float& value);
    float ArrowSize() const;
    void UpdateCursor();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Ends typing when the user presses anywhere outside the slider and its editor.
    struct OutsidePressWatcher : juce::MouseListener
    {
        explicit OutsidePressWatcher(TextSlider& owner) : mOwner(owner) {}
        void mouseDown(const juce::MouseEvent& event) override;
        TextSlider& mOwner;
    };

    void StartWatchingOutside();
    void StopWatchingOutside();

    std::unique_ptr<juce::TextEditor> mEditor;
    bool mEditing = false;
    bool mArmed = false;
    OutsidePressWatcher mWatcher{*this};
    bool mWatching = false;
};
} // namespace Veloran::JuceVeloranLib
