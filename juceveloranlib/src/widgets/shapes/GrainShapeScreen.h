#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/shapes/GrainShapes.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The amplitude envelope of one grain ("grainshapescreen"): one of nine
// shapes bent by "env-param", chosen by "env-type" through the shape order,
// drawn as a curve over a fading fill; a vertical drag edits "env-param-cont"
// (600 pixels for the whole range). Drawn with OpenGL, or in software
// without it; the message thread and the OpenGL thread share the curve under
// mLock.
class GrainShapeScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role
    {
        kType,
        kAmount,
        kEdited,
        kRoleCount
    };
    static const std::vector<std::string>& RoleNames();

    GrainShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const DeclarativeUI::ParamRoleSpecification& roles);
    ~GrainShapeScreen() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void SetShapeOrder(std::vector<int> order) { mShapeOrder = std::move(order); }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    void PaintBackground(juce::Graphics&) override {}
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;

protected:
    // The colour of the curve and its fill.
    virtual juce::Colour CurveColour() const { return mForegroundColour; }

    // Whether presses also go through the component's own mouse handling.
    bool mSmartMouse = true;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t RoleId(Role role) const { return mParamIds[static_cast<std::size_t>(role)]; }
    float ValueOf(Role role);
    void Relayout();
    void RebuildCurve();
    void AskRepaint();

    float mShapeAmount = 0.0f;
    int mShape = 0;
    std::vector<int> mShapeOrder{0, 1, 2, 3, 4, 5, 6, 7, 8};
    GrainShapes::Layout mLayout;
    std::vector<juce::Point<float>> mCurve;
    std::vector<float> mStroke;
    std::vector<float> mOutline;
    bool mDirty = false;
    juce::Point<int> mLastMouse;
    juce::Point<int> mPressScreen;
    bool mEditing = false;
    std::recursive_mutex mLock;
};
} // namespace Veloran::JuceVeloranLib
