#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/keyboards/IKeyboard.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// What a "soft-keyboard" element says.
struct SoftKeyboardAttributes
{
    std::vector<std::uint32_t> mParamIds;
    int mNbKeys = 0;
    int mFirstMidiNote = 0;
    int mFirstActiveMidiNote = 0;
    int mStartNoteOffset = 0;
    int mWhiteMargin = 0;
    std::string mWhitePressed;
    std::string mWhiteReleased;
    std::string mBlackPressed;
    std::string mBlackReleased;
};

// The keyboard laid out by code from the width and four key pictures: key i
// shows note first-midi-note + offset + i and plays parameter offset + i of
// its list, velocity / 127 at the press, 0 at the release. Keys light while
// their parameter is above 0, whoever set it. "soft-keyboard".
class SoftKeyboard : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public IKeyboard
{
public:
    SoftKeyboard(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const SoftKeyboardAttributes& attributes);
    ~SoftKeyboard() override;

    static SoftKeyboardAttributes ReadAttributes(const XmlTools::Node* node, const std::string& name,
                                                 DeclarativeUI::UIBuilderContext& context);
    static std::unique_ptr<SoftKeyboard> Create(const XmlTools::Node* node, const std::string& name,
                                                DeclarativeUI::UIBuilderContext& context);

    std::int32_t ComputeVelocity(bool useBlackKeyRule, bool isWhiteKey, int& position, int& extent) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void OnVisibilityChanged(bool showing) override;

    // The parameter index of the key at (x, y); -1 for none.
    int KeyIndexAt(int x, int y) const;
    bool IsPlayable(int index) const;
    void SetStartNoteOffset(int offset);

    bool IsKeyPressed(int key) const { return key >= 0 && key < static_cast<int>(mPressed.size()) && mPressed[key]; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    int NoteOfKey(int key) const { return mFirstMidiNote + mStartNoteOffset + key; }
    const char* KeyPicture(int key) const;
    juce::Rectangle<int> PictureSize(const char* entry) const;
    void DrawPicture(juce::Graphics& g, const char* entry, juce::Rectangle<int> area) const;
    void Play(int index, std::int32_t velocity);
    void Release(int index);
    // Every key the mouse holds goes up: nothing sounds on after the
    // keyboard goes or hides.
    void ReleaseHeldKeys();

    float mInverseInitialWidth = 1.0f;
    std::vector<std::uint32_t> mParamIds;
    int mFirstMidiNote = 0;
    int mFirstActiveMidiNote = 0;
    int mStartNoteOffset = 0;
    int mWhiteMargin = 0;
    int mNbKeys = 0;
    int mWhiteCount = 0;
    int mBlackCount = 0;
    std::vector<bool> mPressed;
    std::vector<std::pair<int, int>> mKeyRects;
    int mBlackKeyHeight = 0;
    std::map<int, int> mDownKeys;
    juce::Rectangle<int> mLastRepaint;
};
} // namespace Veloran::JuceVeloranLib
