/*
 * Paints a room from two values, the first shaping it and the second setting how opaque its fill
 * is. Create collects the parameter ids and the colour and refuses fewer than two ids. Each change
 * rereads both values and asks for a repaint, and painting uses only the stored copies.
 */
#include "juceveloranlib/src/widgets/screens/ReverbScreen.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/screens/ScreenGeometry.h"

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

ReverbScreen::ReverbScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& ids, juce::Colour colour)
    : SmartComponent(name), IViewControlled(generator, ids, this), mColour(colour)
{
    mClickOnMouseDown = true;
    // The id is ignored by the update, so kNoParam serves to load both starting values.
    UpdateViewFromModel(kNoParam);
}

std::unique_ptr<UI::SmartComponent> ReverbScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    // Both values are read on every change: a room without both would draw garbage.
    if (ids.size() < 2)
        throw CException(name + ": reverb-screen needs two parameters (size and fill)", "ReverbScreen.cpp", __LINE__);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    // Opaque grey stays when neither the node nor its style gives a color.
    juce::Colour colour(0xFF808080u);
    if (const XmlTools::Attribute* attribute = UI::FindAttribute("color", node, style))
        colour = ZColour::ColourFromAttribute(attribute, context);
    auto screen = std::make_unique<ReverbScreen>(name, context.mControllerGenerator, ids, colour);
    UI::RegisterParamTooltip(screen.get(), *screen, context.mTooltipManager, params);
    return screen;
}

// Gives 0 for an index past the end or a parameter without a controller, so callers need no check.
float ReverbScreen::ValueAt(std::size_t index) const
{
    const auto& params = GetParams();
    return index < params.size() && params[index]->mController != nullptr ? params[index]->mController->GetValue()
                                                                          : 0.0f;
}

void ReverbScreen::UpdateViewFromModel(std::uint32_t)
{
    mSize = ValueAt(0);
    mFill = ValueAt(1);
    repaint();
}

void ReverbScreen::PaintBackground(juce::Graphics& g)
{
    const ScreenGeometry::Room room = ScreenGeometry::ReverbRoom(getWidth(), getHeight(), mSize);
    juce::Path path;
    path.addRectangle(room.mBack);
    path.addRectangle(room.mFront);
    // Each edge joins the path as a closed shape half a pixel thick, so it is filled and stroked
    // along with the rectangles.
    for (const juce::Line<float>& edge : room.mEdges)
        path.addLineSegment(edge, 0.5f);
    // withAlpha replaces the colour's own alpha for the fill only. The outline comes second in the
    // unchanged colour, so it stays on top whatever the fill value.
    g.setColour(mColour.withAlpha(ScreenGeometry::ReverbFillAlpha(mFill)));
    g.fillPath(path);
    g.setColour(mColour);
    g.strokePath(path, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace Veloran::JuceVeloranLib
