#pragma once

#include "basictools/TestAccess.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Where the marks of a scale go: the mapping's low end at the bottom, top,
// left or right.
enum GraduationStyle : std::int32_t
{
    kGraduationBottomToTop = 0,
    kGraduationTopToBottom = 1,
    kGraduationLeftToRight = 2,
    kGraduationRightToLeft = 3,
};

struct GraduationMark
{
    float mPosition = 0.0f;
    float mValue = 0.0f;
};

struct GraduationSettings
{
    std::int32_t mStyle = kGraduationBottomToTop;
    std::int32_t mPadding = 0;
    float mStep = 0.1f;
    std::int32_t mMinDistance = 15;
    float mFactor = 1.0f;
};

// The marks of a scale of width x height drawn at reference x referenceHeight:
// both ends, and the steps between them that stay more than the minimum
// distance apart.
std::vector<GraduationMark> ComputeGraduationMarks(const ParamMapping& mapping, const GraduationSettings& settings,
                                                   int width, int height, int referenceWidth, int referenceHeight);

// A scale of tick marks and values along one edge ("graduation"), following
// a parameter's mapping or one written in its attributes. Message thread.
class GraduationComponent : public DeclarativeUI::SmartComponent
{
public:
    GraduationComponent(const std::string& name, ParamMapping mapping, GraduationSettings settings);

    static std::unique_ptr<GraduationComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;


    bool mDrawText = true;
    float mLineWidth = 8.0f;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ComputeMarks();

    ParamMapping mMapping;
    GraduationSettings mSettings;
    std::int32_t mReferenceWidth = 0;
    std::int32_t mReferenceHeight = 0;
    std::vector<GraduationMark> mMarks;
};
} // namespace Veloran::JuceVeloranLib
