/*
 * Keeps one drive value and paints a curve from it over four panels. A parameter change goes to
 * UpdateViewFromModel, which stores the value and asks for a repaint; PaintBackground later works
 * from the stored drive and gap and doesn't touch the controller.
 */
#include "juceveloranlib/src/widgets/screens/DistortionScreen.h"

#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/screens/ScreenGeometry.h"

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

DistortionScreen::DistortionScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                   std::uint32_t id)
    : SmartComponent(name), IViewControlled(generator, id, this)
{
    // Reads the drive at once, so the first paint doesn't wait for a change.
    UpdateViewFromModel(id);
}

std::unique_ptr<UI::SmartComponent> DistortionScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                             UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    return std::make_unique<DistortionScreen>(name, context.mControllerGenerator, params.mId);
}

// Without a parameter or controller the last drive stays, 0 at first.
void DistortionScreen::UpdateViewFromModel(std::uint32_t)
{
    // Whatever parameter changed, the drive is read again.
    if (GetParamCount() != 0 && GetParams().front()->mController != nullptr)
        mDrive = GetParams().front()->mController->GetValue();
    repaint();
}

void DistortionScreen::resized()
{
    SmartComponent::resized();
    // Until there is a view context the gap stays at 3 pixels; a scale of 2 makes it 6.
    if (mViewContext != nullptr)
        mGap = 3.0f * GetScaleFactor();
}

void DistortionScreen::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // With width 203 and gap 3 each panel is 100 wide, and the right one starts at 101.5 + 1.5 =
    // 103.
    const float pw = (w - mGap) / 2.0f;
    const float ph = (h - mGap) / 2.0f;
    g.setColour(mBackgroundColour);
    g.fillRect(0.0f, 0.0f, pw, ph);
    g.fillRect(w / 2.0f + mGap / 2.0f, 0.0f, pw, ph);
    g.fillRect(w / 2.0f + mGap / 2.0f, h / 2.0f + mGap / 2.0f, pw, ph);
    g.fillRect(0.0f, h / 2.0f + mGap / 2.0f, pw, ph);

    const auto points =
        ScreenGeometry::DistortionCurve(getWidth(), getHeight(), mGap, ScreenGeometry::DistortionSteepness(mDrive));
    // front() on an empty vector is undefined.
    if (points.empty())
        return;
    juce::Path path;
    path.startNewSubPath(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    g.setColour(mForegroundColour);
    g.strokePath(path, juce::PathStrokeType(mGap, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace Veloran::JuceVeloranLib
