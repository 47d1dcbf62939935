#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class Button;

// The look a sample list hands to its rows.
struct RowStyle
{
    juce::Font mFont;
    juce::Colour mTextColour{0xFFFFFFFFu};
    juce::Colour mSelectedTextColour{0xFFFFFFFFu};
    std::int32_t mJustification = 1;
    float mLeftMargin = 0.0f;
    juce::Colour mHoverColour{0x00FFFFFFu};
    float mBorderWidth = 0.0f;
    juce::Colour mBorderColour{0x00FFFFFFu};
    juce::Colour mSelectedBorderColour{0x00FFFFFFu};
    juce::Colour mBackgroundColour{0x00FFFFFFu};
    juce::Colour mSelectedBackgroundColour{0x00FFFFFFu};
    float mFontHeight = 0.0f;
    bool mShowExtension = true;
    // The older lists' rows take the list's corners: size in pixels, and sides.
    float mCornerSize = 0.0f;
    std::int32_t mRoundedCorners = 0;
};

// One row of a sample list: a bank, a folder or a file, named by its path.
// List rows carry a logo and a remove button shown while the pointer is
// over them; explorer rows carry a file or folder glyph and an expander.
class NewSampleBrowserItem : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public DeclarativeUI::MouseEnterGroup
{
public:
    class Container
    {
    public:
        virtual ~Container() = default;
        virtual void OnRemoveRequested(NewSampleBrowserItem& row) = 0;
    };

    struct Flags
    {
        bool mReadOnly = false;
        bool mBankGlyph = false;
        bool mEmptyChoice = false;
        bool mFolder = false;
        bool mExplorerMode = false;
        // The sound-design marker lets read-only rows be removed too.
        bool mSoundDesign = false;
        // A row of the older lists: a logo only on read-only rows built
        // with the bank glyph, and a remove button resting at alpha 179
        // once recoloured.
        bool mOlder = false;
    };

    static constexpr const char* kIconFont = "Veloran.ttf";

    NewSampleBrowserItem(const std::string& path, const Flags& flags, const RowStyle& style, Container* container);
    ~NewSampleBrowserItem() override;

    const std::string& GetPath() const { return mPath; }
    bool IsReadOnly() const { return mFlags.mReadOnly; }
    bool IsEmptyChoice() const { return mFlags.mEmptyChoice; }
    bool IsFolder() const { return mFlags.mFolder; }
    bool IsExpanded() const { return mExpanded; }
    void SetExpanded(bool expanded);
    std::int64_t mDepth = 0;
    bool mExpandRequested = false;
    bool mCollapseRequested = false;

    void ApplyStyle(const RowStyle& style);
    // The row's text and glyph colour; the remove button follows it, resting at alpha 178 (179 for the older rows).
    void SetRowTextColour(const juce::Colour& colour);
    void SetRowHoverColour(const juce::Colour& colour);

    void UpdateChildrenBounds() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void OnGroupEnter(const juce::MouseEvent& event) override;
    void OnGroupExit(const juce::MouseEvent& event) override;
    void focusLost(juce::Component::FocusChangeType cause) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::unique_ptr<DeclarativeUI::SmartComponent> MakeGlyph(const std::string& suffix, juce::juce_wchar glyph);
    void ApplyTextArea();
    void ApplyTextColour(const juce::Colour& colour, std::uint8_t removeRestingAlpha);

    std::string mPath;
    Flags mFlags;
    Container* mContainer;
    bool mExpanded = false;
    bool mHovered = false;
    // The wants-keyboard-focus flag from before an older row took the focus.
    bool mSavedFocusFlag = false;
    bool mTookFocus = false;
    std::unique_ptr<Button> mRemove;
    std::unique_ptr<DeclarativeUI::SmartComponent> mLogo;
    std::unique_ptr<DeclarativeUI::SmartComponent> mExplorerIcon;
    std::unique_ptr<DeclarativeUI::SmartComponent> mExpander;
    float mLeftMargin = 0.0f;
};
} // namespace Veloran::JuceVeloranLib
