#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/widgets/keyboards/ImageKeyboard.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{

// What a "keyboard" element says.
struct KeyboardAttributes
{
    std::string mFolder;
    std::uint32_t mFirstParamId = 0;
    int mMidiFirst = 0;
    int mNbKeys = 0;
    float mScaleKeysPosX = 1.0f;
    bool mTransparency = false;
    bool mAdjustSpacing = false;
    int mMinimalSpacing = 0;
    int mDragMargin = 10;
};

// The keyboard made of pictures: each key shows the up and down pictures
// named after its note and place in a folder ("key_up_60_bounds_120_150.png",
// or with "_top" / "_bottom" for split white keys). A press plays the key
// with the velocity of its height, a drag glides, and keys light while their
// parameter is above 0. "keyboard".
class Keyboard : public ImageKeyboard
{
public:
    struct KeyInfo
    {
        std::string mDownPath;
        std::string mDownBottomPath;
        int mDownX = 0;
        std::string mUpPath;
        std::string mUpBottomPath;
        int mUpX = 0;
        KeyboardKey* mTopKey = nullptr;
        KeyboardKey* mBottomKey = nullptr;
        int mPressedX = 0;
        int mReleasedX = 0;
        int mPressedWidth = 0;
        int mPressedHeight = 0;
        int mReleasedWidth = 0;
        int mReleasedHeight = 0;
    };
    Keyboard(const std::string& name, const KeyboardAttributes& attributes,
             DeclarativeUI::IParameterControllerGenerator* generator);
    ~Keyboard() override;

    static std::unique_ptr<Keyboard> Create(const XmlTools::Node* node, const std::string& name,
                                            DeclarativeUI::UIBuilderContext& context);

    std::int32_t ComputeVelocity(bool useBlackKeyRule, bool isWhiteKey, int& position, int& extent) override;
    void InitAsynchronouslyAtTheEnd() override;
    void UpdateChildrenBounds() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnToggleStateChanged(DeclarativeUI::SmartComponent* component) override;

    KeyboardKey* GetKey(std::uint32_t note) const;

protected:
    // A split keyboard glides by place; a whole one from key to key.
    bool GlidesByPlace() const override { return mSplit; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void FillMapKeysInfos(const std::string& folder);
    void CreateKeys();
    void RemoveKeyOffset();
    void AddKey(KeyboardKey* key, std::size_t index);
    void LayoutSplitKeys();
    void SetKeyBoundsFromImage(KeyboardKey* key, int x);
    void SetKeyStateBounds(std::uint32_t note, bool pressed);
    void UpdateKeysGeometry();

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::map<std::uint32_t, KeyInfo> mKeys;
    KeyboardAttributes mAttributes;
    int mXOffset = 0;
    bool mSplit = false;
};
} // namespace Veloran::JuceVeloranLib
