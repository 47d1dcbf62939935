/*
 * Turns settings read from an XML node into a piano-key widget that can be painted and worked with
 * the mouse. The settings struct is a base class of the component, so settings and live state are
 * members of one object. The zone, fades and root are held as note numbers in bytes, next to a
 * bitset of pressed notes and an array of key rectangles. Zone and root changes can also be passed
 * on through two signals.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <boost/signals2.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// What a "keyboardselector" element says.
struct KeyboardSelectorAttributes
{
    std::uint8_t mKeyCount = 0;
    std::uint8_t mFirstKey = 0;
    float mBlackHeight = 0.5f;
    float mBlackWidth = 0.7f;
    std::uint32_t mBlackInset = 1;
    bool mFillBlackNotes = true;
    bool mBlackActiveContour = true;
    // A default-constructed juce::Colour is transparent black, so a colour that is never set
    // paints nothing.
    juce::Colour mWhiteInactive;
    juce::Colour mWhiteActive;
    juce::Colour mBlackInactive;
    juce::Colour mBlackActive;
    juce::Colour mWhitePressedActive;
    juce::Colour mWhitePressedInactive;
    juce::Colour mBlackPressedActive;
    juce::Colour mBlackPressedInactive;
    juce::Colour mRootInactive;
    juce::Colour mRootActive;
    juce::Colour mCBorder{0x00000000u};
    // Colours are ARGB: the alpha byte here is 00, so this white is invisible until another value
    // replaces it.
    juce::Colour mFading{0x00FFFFFFu};
    juce::Colour mFadingBar{0x00FFFFFFu};
    bool mRealKeyboard = false;
    bool mHideWhenAllSelected = false;
    bool mMouseEditsZone = true;
    bool mConstantSpacing = false;
};

// A drawn piano keyboard on which the mouse selects a zone of notes: first
// and last note, a root note marker and low and high fading ramps, each an
// instrument parameter; or, as a playable keyboard, one note-pressed
// parameter per key. "keyboardselector".
class KeyboardSelector : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public KeyboardSelectorAttributes
{
public:
    // The numbers are written out and skip 6, so kZone is 7 and the values can't be used as a
    // dense index. The enum is unscoped, which lets a role pass straight into the int parameters
    // of Bound, ValueOf and SetNoteParam.
    enum Role
    {
        kFirstNote = 0,
        kLastNote = 1,
        kRootNote = 2,
        kLowFading = 3,
        kHighFading = 4,
        kNotePressed = 5,
        kZone = 7,
    };
    // Fits the byte of mRoot yet lies above the highest note, 127, so it can't equal a real key.
    static constexpr std::uint8_t kNoRoot = 255;

    KeyboardSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const DeclarativeUI::ParamRoleSpecification& roles, const KeyboardSelectorAttributes& attributes);

    static KeyboardSelectorAttributes ReadAttributes(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context);
    // The caller owns the returned component.
    static std::unique_ptr<KeyboardSelector> Create(const XmlTools::Node* node, const std::string& name,
                                                    DeclarativeUI::UIBuilderContext& context);
    // White notes among start .. start + count - 1.
    static std::uint8_t CountWhiteKeys(std::uint32_t start, std::uint32_t count);

    void SetActiveZone(int first, int last);
    int GetNoteAt(float x) const;
    void UpdateViewFromModel(std::uint32_t id) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    bool IsNotePressed(int note) const
    {
        // The range test must come first, because bitset's operator[] does not check its index.
        // Notes -1 and 128 therefore give false instead of reading outside the set.
        return note >= 0 && note < 128 && mPressedNotes[static_cast<std::size_t>(note)];
    }
    juce::Rectangle<int> GetRootMarkerBounds() const;

    // Firing a signal with no slot connected does nothing, so listeners are optional. A slot that
    // refers to another object has to be disconnected before that object goes.
    boost::signals2::signal<void(int, int)> mActiveZoneDragged;
    boost::signals2::signal<void(int)> mRootNoteDragged;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool Bound(int role) const;
    float ValueOf(int role);
    static std::uint8_t NoteOf(float value);
    void SetNoteParam(int role, int note, bool dragging);
    void HandleMouse(const juce::MouseEvent& event, bool dragging);
    void PressNoteAt(const juce::MouseEvent& event);
    void ReleasePlayedNote();
    // One past the last key: mFirstKey 36 and mKeyCount 61 give 97, so the last key is 96. With a
    // count of zero it equals mFirstKey and the range is empty.
    int EndKey() const { return static_cast<int>(mFirstKey) + static_cast<int>(mKeyCount); }
    // Both ends belong to the zone: 60 to 72 holds 13 notes, and equal ends hold one. If mFirst is
    // above mLast, no note is inside.
    bool Inside(int note) const { return mFirst <= note && note <= mLast; }
    juce::Rectangle<int> Key(int note) const;

    void ComputeKeyBounds();
    void ComputeRootMarkerBounds();
    void DrawWhiteKeys(juce::Graphics& g);
    void DrawBlackKeys(juce::Graphics& g);
    void DrawBlackKey(juce::Graphics& g, int note, bool inside);
    void DrawBlackKeyContour(juce::Graphics& g, int note, bool inside, bool upper);
    void DrawFading(juce::Graphics& g);
    void DrawRootMarker(juce::Graphics& g);
    void ExcludeKeys(juce::Graphics& g, int lo, int hi, bool outsideZone);

    // Holds a parameter id and starts at the value that stands for none.
    std::uint32_t mHandling = DeclarativeUI::IParameterController::kNoParam;
    // The starting zone, 0 to 127, makes Inside true for the full note range, and the fade notes
    // below start at the same two ends.
    std::uint8_t mFirst = 0;
    std::uint8_t mLast = 127;
    std::uint8_t mLowFade = 0;
    std::uint8_t mHighFade = 127;
    std::uint8_t mRoot = kNoRoot;
    std::uint8_t mWhiteCount = 0;
    int mTarget = 0;
    bool mZoneArmed = false;
    std::uint8_t mLastZoneNote = 0;
    float mFadingFraction = 0.0f;
    std::bitset<128> mPressedNotes;
    // Starts at 255, outside the 128 notes of mPressedNotes, so IsNotePressed is false for it.
    std::uint8_t mPlayedNote = 255;
    // The braces start the rectangles off empty. The size matches mPressedNotes, so a note must be
    // within 0 to 127 before it indexes either one.
    std::array<juce::Rectangle<int>, 128> mKeyRects{};
    // In the keys' coordinates: it moves with the keys under the fading bar.
    juce::Rectangle<int> mRootMarker;
};
} // namespace Veloran::JuceVeloranLib
