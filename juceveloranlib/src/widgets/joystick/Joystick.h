#pragma once

#include "basictools/TestAccess.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;

// What a "joystick" element says.
struct JoystickAttributes
{
    std::string mImagePath;
    std::int32_t mNbImages = 0;
    ParamMapping mMappingX;
    ParamMapping mMappingY;
    bool mMappingGiven = false;
    std::int32_t mMappingPrecision = -1;
    bool mRotate = false;
};

// Two parameters moved by one drag, X by the first and Y by the second,
// shown as the frame of a square grid of images (side x side frames) that
// matches both values; rotated, the grid and the movement turn by about 45
// degrees. "joystick".
class Joystick : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    Joystick(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<std::uint32_t>& ids, const JoystickAttributes& attributes);

    // The frame count at the end of an image name ("pad_25.png" gives 25):
    // the tail after the last "_" read as a leading decimal integer, the rest
    // ignored; none when it starts with no number or the number is too large.
    static std::optional<std::int32_t> FrameCountFromName(const std::string& imageName);
    static JoystickAttributes ReadJoystickAttributes(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context);
    static std::unique_ptr<Joystick> Create(const XmlTools::Node* node, const std::string& name,
                                            IMidiAssignmentManager* midiManager,
                                            DeclarativeUI::UIBuilderContext& context);

    virtual void TransformPoint(float& x, float& y);
    std::int32_t ComputeFrameNumber(float x, float y) const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;
    void SizeFromImage(const std::string& entryName);
    const AttributeDefinitions& GetAttributeDefinitions() const override;
    void UpdateViewFromModel(std::uint32_t id) override;
    // The value of the axis whose parameter the id is (the X axis for none),
    // in the axis's display mapping; 0 for an id of neither axis.
    std::string GetParamValueAsText(std::uint32_t id) override;
    // The first parameter's record, its text "X:<x>, Y:<y>" in the axes' mappings.
    void FillValueTooltip(std::vector<DeclarativeUI::ParamTooltipInfo>& infos) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    DeclarativeUI::IParameterController* Axis(std::size_t index) const;
    float ValueOf(std::size_t index) const;
    bool IsLearning() const;
    bool IsEnabledWithParents() const { return isEnabled(); }
    static AttributeDefinitions BuildAttributes(const AttributeDefinitions& base);

    std::int32_t mNbImages = 0;
    float mGuiOldValueNormalizedX = 0.5f;
    float mGuiOldValueNormalizedY = 0.5f;
    std::int32_t mFrameNumber = 1;
    std::vector<std::uint32_t> mParamIds;
    ParamMapping mMappingX;
    ParamMapping mMappingY;
    bool mRotate = false;
    // The press was taken by MIDI learn: its drag and release do nothing.
    bool mPressTaken = false;
    bool mEditing = false;
};
} // namespace Veloran::JuceVeloranLib
