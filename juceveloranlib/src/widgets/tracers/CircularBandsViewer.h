#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// n band levels (n >= 4) as a closed smooth blob ("circular-bands-view"):
// band j points in its own direction around the centre, its parameter
// ("Band<j>") sets how far the outline reaches, and the fill and outline grow
// brighter with the average level. Drawn with OpenGL; a parameter change only
// marks the shape, which the next frame rebuilds. Message thread, except
// RenderOpenGL, which draws a copy of the shape taken under a lock.
class CircularBandsViewer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    // The outline and how bright it is.
    struct Shape
    {
        std::vector<DeclarativeUI::CubicSegment> mSegments;
        DeclarativeUI::Polyline mOutline;
        std::vector<float> mStrip;
        float mLevel = 0.0f;
    };

    CircularBandsViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const DeclarativeUI::ParamRoleSpecification& roles, std::uint64_t bands);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateChildrenBounds() override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;

    // "Band0" .. "Band<n-1>".
    static std::vector<std::string> BandNames(std::uint64_t bands);
    // Band j's angle: 2 pi / n * j + pi / n.
    static std::vector<float> BandAngles(std::uint64_t bands);
    // One cubic per band, from each band's point to the next, handles
    // perpendicular to the radius (y upwards).
    static std::vector<DeclarativeUI::CubicSegment> BuildSegments(const std::vector<float>& values,
                                                                  const std::vector<float>& angles, float width,
                                                                  float height);
    // (mean - 1)^3 + 1.
    static float LevelOf(const std::vector<float>& values);
    static float EaseInOutCubic(float x);
    // 0 at or below 0, 255 at or above 1, else x * 255 rounded.
    static juce::uint8 AlphaOf(float x);
    static Shape BuildShape(const std::vector<float>& values, const std::vector<float>& angles, float width,
                            float height, float scale);


    juce::Colour mCurveColour{0xFFFF0000u};

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Rebuilds the shape when marked; under the lock.
    void RebuildIfDirty();

    std::uint64_t mBands = 0;
    std::vector<float> mAngles;
    std::mutex mShared;
    bool mDirty = false;
    std::vector<float> mValues;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mScale = 1.0f;
    Shape mShape;
};
} // namespace Veloran::JuceVeloranLib
