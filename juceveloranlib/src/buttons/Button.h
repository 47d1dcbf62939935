#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/windows/PopupButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The push and toggle button of the editor ("button", "icon-button"): two
// states with their own images, texts, colours and effects, a hover and a
// disabled look, an optional icon glyph and an optional switch knob. Some
// thirty widgets derive from it and use its readers and the protected
// operations. The pop-ups use it as their buttons, checkboxes and title
// icons. Message thread.
class Button : public DeclarativeUI::SmartComponent, public IPopupButton
{
public:
    // What the toggle attributes of an element say, before they are applied.
    struct ToggleAttributes
    {
        std::string mOnImage;
        std::string mHoverOnImage;
        std::string mOffImage;
        std::string mDisabledImage;
        std::string mHoverOffImage;
        bool mIsToggle = true;
        bool mTriggerOnMouseDown = false;
        bool mRightClickOnly = false;
        bool mLeftClickOnly = false;
        juce::Colour mTextColourActive{0u};
        juce::Colour mTextColourHover{0u};
        juce::Colour mBackgroundColourActive{0u};
        juce::Colour mBorderColourActive{0u};
        juce::Colour mBorderColourHover{0u};
        juce::Colour mHoverColourActive{0u};
        juce::Colour mInnerShadowColourActive{0x4C000000u};
        juce::Colour mInnerShadowColourInactive{0x4C000000u};
        std::string mTextActive;
        std::string mIconTextActive;
        std::string mHoverText;
        bool mTextGlowFollowsState = false;
        std::int32_t mInnerShadowTypeActive = 0;
        // Per effect of the stack: (on while off, on while on).
        std::vector<std::pair<bool, bool>> mEffectStates;
    };

    // The icon: a text in its own font, laid out beside the button's text.
    // Sizes and the rectangle are fractions of the button's size once loaded.
    struct IconAttributes
    {
        bool mEnabled = false;
        std::string mText;
        std::string mFontName;
        juce::Font mFont;
        float mFontSize = 0.0f;
        float mRelativeFontSize = 0.0f;
        float mX = 0.0f;
        float mY = 0.0f;
        float mWidth = 0.0f;
        float mHeight = 0.0f;
        float mMarginBefore = -1.0f;
        float mMarginAfter = -1.0f;
        bool mVertical = false;
        bool mTextBeforeIcon = false;
        bool mMarginsRelative = true;
        bool mAutoLayout = true;
        float mRotation = 0.0f;
    };

    // The switch knob. Side flags: 1 top, 2 bottom, 4 left, 8 right.
    struct SwitchAttributes
    {
        bool mEnabled = false;
        float mWidth = 0.0f;
        float mHeight = 0.0f;
        juce::Colour mColour{0x00FFFFFFu};
        std::int32_t mPosition = 4;
        std::int32_t mPositionActive = 8;
        float mShadowRadius = 0.0f;
        juce::Colour mShadowColour{0x80000000u};
        float mShadowX = 0.0f;
        float mShadowY = 0.0f;
    };

    // The accessibility handler: the component's, with the button role.
    class ButtonAH : public SmartComponentAH
    {
    public:
        explicit ButtonAH(Button& button) : SmartComponentAH(button, juce::AccessibilityRole::button) {}
    };

    Button(const std::string& name, bool isToggle);
    ~Button() override;

    // The creator of "button" and "icon-button".
    static std::unique_ptr<Button> Create(const XmlTools::Node* node, const std::string& name,
                                          DeclarativeUI::UIBuilderContext& context);
    // A template list's copy of a button: a button of the same kind (toggle
    // or momentary); none for another component.
    static std::unique_ptr<DeclarativeUI::SmartComponent> CloneOf(DeclarativeUI::SmartComponent& source,
                                                                  const std::string& name);
    static ToggleAttributes GetToggleAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    void SetToggleAttributes(const ToggleAttributes& attributes);
    static IconAttributes GetIconAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    void SetIconAttributes(const IconAttributes& attributes);
    // Fills switchAttributes (which holds the defaults) from the element.
    static void GetSwitchAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                                   SwitchAttributes& switchAttributes);
    // The defaults of a switch knob before its attributes are read.
    static SwitchAttributes DefaultSwitch() { return SwitchAttributes(); }

    // ---- State -------------------------------------------------------------------
    // The only way the state changes; derived buttons override it and call it.
    virtual void SetToggleState(bool on);
    // A click as the user's (mouse-down, mouse-up over the button); nothing
    // while the button is disabled.
    void PressIfEnabled();
    bool GetToggleState() const { return mToggleState; }
    bool IsToggle() const { return mIsToggle; }
    void SetIsToggle(bool toggle) { mIsToggle = toggle; }

    // ---- The pop-ups' view of it ----------------------------------------------------
    void SetPopupToggleable(bool toggleable) override { SetIsToggle(toggleable); }
    bool GetPopupToggleState() const override { return GetToggleState(); }
    void SetPopupIconText(const std::string& icon) override;

    // ---- Toolkit and component overrides ---------------------------------------------
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintOverlay(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    // ---- Icon ----------------------------------------------------------------------
    void SetIconText(const std::string& text);
    void UpdateLayout();
    void DrawIcon(juce::Graphics& g);
    // The icon's rectangle in the component, and the one its plain text is
    // drawn into: each coordinate cut (not rounded) to whole pixels.
    juce::Rectangle<float> IconBox() const;
    juce::Rectangle<int> IconDrawBounds() const;

    // ---- Drawing ---------------------------------------------------------------------
    bool HasStateImage() const;
    juce::Image GetStateImage(bool state) const;
    void PaintStateImage(juce::Graphics& g, const juce::Image& image);
    bool IsHoverOffImageSvg() const;
    void DrawSwitch(juce::Graphics& g);
    void ApplyStateColour(bool state);

    // The state image entry names.
    static const char* const kImageOn;
    static const char* const kImageOff;
    static const char* const kImageHoverOn;
    static const char* const kImageHoverOff;
    static const char* const kImageDisabled;

    // ---- Members (derived widgets read and set them) ------------------------------------
    bool mIsToggle;
    bool mToggleState = false;
    bool mRightClickOnly = false;
    bool mLeftClickOnly = false;
    bool mUseStateTextColours = false;
    // Inactive, active, hover.
    std::array<juce::Colour, 3> mStateTextColours{juce::Colour(0x00FFFFFFu), juce::Colour(0x00FFFFFFu),
                                                  juce::Colour(0x00FFFFFFu)};
    bool mUseStateBackgroundColours = false;
    bool mUseStateBorderColours = false;
    juce::Colour mBackgroundColourActive{0x00FFFFFFu};
    juce::Colour mBackgroundColourInactive{0u};
    juce::Colour mEnabledForegroundColour{0u};
    juce::Colour mBorderColourActive{0x00FFFFFFu};
    juce::Colour mBorderColourInactive{0u};
    juce::Colour mBorderColourHover{0x00FFFFFFu};
    juce::Colour mHoverColourInactive{0x00FFFFFFu};
    juce::Colour mInnerShadowColourInactive{0x4C000000u};
    juce::Colour mInnerShadowColourActive{0x4C000000u};
    bool mHoverColourCaptured = false;
    juce::Colour mHoverColourActive{0x00FFFFFFu};
    std::string mTextActive;
    std::string mTextInactive;
    std::string mIconTextActive;
    std::string mIconTextInactive;
    std::string mHoverText;
    std::string mTextBeforeHover;
    bool mTextGlowFollowsState = false;
    std::int32_t mInnerShadowTypeInactive = 1;
    std::int32_t mInnerShadowTypeActive = 0;
    IconAttributes mIcon;
    bool mScaleIconFontWithWidth = true;
    SwitchAttributes mSwitch;
    std::vector<std::pair<bool, bool>> mEffectStates;
    // The press acts at mouse-down ("istrigonmousedown").
    bool mTriggerOnMouseDown = false;

protected:
    // Whether a click with these modifiers passes "right-click-only" and "left-click-only".
    bool ClickAllowed(const juce::ModifierKeys& mods) const;
    // Whether the inner shadow of the drawable is drawn at all.
    bool InnerShadowInForce() const;
    // The name of the image entry of the current state.
    std::string StateName() const;
    bool HasImageEntry(const std::string& name) const;
    bool IsPressed() const { return isMouseButtonDown(); }

    using IntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;
    using VoidSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_void>;
    std::unique_ptr<IntSignal> mToggleStateChanged;
    std::unique_ptr<IntSignal> mToggleStateChangedInverted;
    std::unique_ptr<VoidSignal> mToggleOn;
    std::unique_ptr<VoidSignal> mToggleOff;
    std::unique_ptr<IntSignal> mToggleStatus;
    std::unique_ptr<IntSignal> mToggleStatusInverted;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib
