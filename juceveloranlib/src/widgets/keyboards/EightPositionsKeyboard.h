#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/widgets/keyboards/ImageKeyboard.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardKey.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A key whose picture is one of up to eight positions: itself up or down,
// and its lower white and black neighbours up or down.
class EightPositionsKeyboardKey : public KeyboardKey
{
public:
    EightPositionsKeyboardKey(const std::string& name, std::uint32_t note,
                              DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);

    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;
    // The key's look comes from its position picture, not from a state.
    bool GetState() const override { return false; }
    // Own state + 2 x black neighbour down + 4 x lower neighbour down.
    int ComputePosition() const;
    std::string GetKeyPositionImagePath(std::size_t index) const;
    void UpdatePositionImage();

    int mPosition = 0;
    bool mLowerNeighbourPressed = false;
    bool mBlackNeighbourPressed = false;
    std::vector<std::string> mPositionPaths;
    juce::Image mImage;
};

// What an "eight-positions-keyboard" element says.
struct EightPositionsKeyboardAttributes
{
    std::string mFolder;
    std::uint32_t mFirstParamId = 0;
    int mMidiFirst = 0;
    int mNbKeys = 0;
    float mScaleKeysPosX = 1.0f;
    bool mTransparency = false;
    bool mBlackKeyHeightGiven = false;
    int mBlackKeyHeight = 0;
};

// The keyboard whose keys change picture with their neighbours: one folder
// "key_<note>" per key holding its position pictures "pos_<N>_x_<X>.png"
// (and "lower_pos_..." for a white key's front), all laid in an inner
// component scaled to the keyboard's width. "eight-positions-keyboard".
class EightPositionsKeyboard : public ImageKeyboard
{
public:
    struct KeyInfo
    {
        std::array<std::string, 8> mLowerPaths;
        std::array<std::string, 8> mUpperPaths;
        std::array<int, 8> mX{};
        std::array<int, 8> mWidth{};
        std::array<int, 8> mLowerHeight{};
        std::array<int, 8> mUpperHeight{};
        EightPositionsKeyboardKey* mLowerKey = nullptr;
        EightPositionsKeyboardKey* mUpperKey = nullptr;
    };
    EightPositionsKeyboard(const std::string& name, const EightPositionsKeyboardAttributes& attributes,
                           DeclarativeUI::IParameterControllerGenerator* generator);
    ~EightPositionsKeyboard() override;

    static std::unique_ptr<EightPositionsKeyboard> Create(const XmlTools::Node* node, const std::string& name,
                                                          DeclarativeUI::UIBuilderContext& context);

    std::int32_t ComputeVelocity(bool useBlackKeyRule, bool isWhiteKey, int& position, int& extent) override;
    void UpdateAfterChildrenLoading() override;
    void InitAsynchronouslyAtTheEnd() override;
    void UpdateChildrenBounds() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnToggleStateChanged(DeclarativeUI::SmartComponent* component) override;

    EightPositionsKeyboardKey* GetUpperKey(std::uint32_t note) const;

protected:
    bool GlidesByPlace() const override { return true; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void FillMapKeysInfos(const std::string& folder);
    void CreateKeys();
    void LayoutKey(std::uint32_t note);
    void AddKey(EightPositionsKeyboardKey* key, std::size_t index);
    void SetNeighbourFlag(std::uint32_t note, bool black, bool pressed);

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::map<std::uint32_t, KeyInfo> mKeys;
    EightPositionsKeyboardAttributes mAttributes;
    float mScale = 1.0f;
    int mTotalWidth = -1;
    DeclarativeUI::SmartComponent mInner;
    float mBlackScale = 1.0f;
    bool mBlackScaleKnown = false;
};
} // namespace Veloran::JuceVeloranLib
