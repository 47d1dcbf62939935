/*
 * Paints an effect in the background of a container that holds one child: a black drop shadow or a
 * coloured glow. Each container is created from XML attributes with sizes in pixels, and
 * UpdateAfterChildrenLoading divides these by the height at load. Painting multiplies them by the
 * current height, so the effect grows with the container. That step has to run once, with height
 * and child already in place, since a second run would shrink the sizes again. The shadower also
 * listens to its child and keeps a flag that decides whether its background painting draws the
 * shadow.
 */
#include "juceveloranlib/src/widgets/extras/Shadower.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
// Sizes are kept relative to the loaded height; a container loaded with no
// height keeps them as given rather than dividing by zero.
float LoadHeight(const juce::Component& component)
{
    return static_cast<float>(std::max(component.getHeight(), 1));
}

// Both containers work on child 0 alone, so loading refuses any other count and painting tests it
// again before using the child.
bool HasOneChild(const UI::SmartComponent& component)
{
    return component.GetSmartChildCount() == 1 && component.GetSmartChild(0) != nullptr;
}
} // namespace

Shadower::Shadower(const std::string& name, const Settings& settings)
    : SmartComponent(name), ISmartComponentListener(name), mSettings(settings)
{}

std::unique_ptr<UI::SmartComponent> Shadower::Create(const XmlTools::Node* node, const std::string& name,
                                                     UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto& numbers = context.mNumericConstants;
    Settings settings;
    settings.mOffsetX = UI::GetAttributeOrDefault<float>("off-x", node, style, settings.mOffsetX, numbers);
    settings.mOffsetY = UI::GetAttributeOrDefault<float>("off-y", node, style, settings.mOffsetY, numbers);
    settings.mRadius = UI::GetAttributeOrDefault<float>("radius", node, style, settings.mRadius, numbers);
    settings.mAlpha = UI::GetAttributeOrDefault<float>("alpha", node, style, settings.mAlpha, numbers);
    settings.mClipShadow = UI::GetAttributeOrDefault<bool>("clip-shadow", node, style, false, numbers);
    settings.mToggleMode = UI::GetAttributeOrDefault<int>("toggle-mode", node, style, 1, numbers);
    return std::make_unique<Shadower>(name, settings);
}

std::unique_ptr<UI::SmartComponent> Shadower::CloneOf(UI::SmartComponent& source, const std::string& name)
{
    auto* shadower = dynamic_cast<Shadower*>(&source);
    if (shadower == nullptr)
        return nullptr;
    // Its sizes are relative once loaded; the clone divides them again by its own height.
    Settings settings = shadower->mSettings;
    // Undoes the division made at load, with the present height: a radius of 4 loaded at height
    // 100 is held as 0.04 and goes to the clone as 8 if the source is now 200 high.
    const float h = LoadHeight(source);
    settings.mRadius *= h;
    settings.mOffsetX *= h;
    settings.mOffsetY *= h;
    return std::make_unique<Shadower>(name, settings);
}

void Shadower::UpdateAfterChildrenLoading()
{
    const float h = LoadHeight(*this);
    mSettings.mRadius /= h;
    mSettings.mOffsetX /= h;
    mSettings.mOffsetY /= h;
    if (!HasOneChild(*this))
        throw CException("Shadower component " + SmartComponent::GetName() + " must have only one child.",
                         "Shadower.cpp", __LINE__);
    // Comes after the count check, which guarantees that child 0 exists; from here on the child's
    // events update the flag and repaint.
    GetSmartChild(0)->AddListener(this);
}

void Shadower::UpdateShadowVisibility(UI::SmartComponent* child)
{
    bool visible = child->isVisible();
    // The toggle state can only take the shadow away from a visible button, never give one to a
    // hidden button. A child that is no button, or mode 0, leaves visibility alone to decide.
    if (auto* button = dynamic_cast<Button*>(child); button != nullptr && mSettings.mToggleMode != 0)
        visible = visible && (mSettings.mToggleMode == 1 ? !button->GetToggleState() : button->GetToggleState());
    mShadowVisible = visible;
}

void Shadower::OnVisibilityChanged(UI::SmartComponent* child, bool)
{
    // The flag is worked out afresh from the child instead of from the argument, because a
    // button's toggle state counts as well.
    UpdateShadowVisibility(child);
    repaint();
}

void Shadower::OnToggleStateChanged(UI::SmartComponent* child)
{
    UpdateShadowVisibility(child);
    repaint();
}

juce::uint8 Shadower::AlphaByte(float alpha)
{
    if (alpha >= 1.0f)
        return 255;
    // Written as a negation so that NaN, which fails every comparison, also ends as 0 and never
    // reaches the rounding below.
    if (!(alpha > 0.0f))
        return 0;
    return static_cast<juce::uint8>(std::lround(alpha * 255.0f));
}

juce::DropShadow Shadower::GetShadow() const
{
    const auto h = static_cast<float>(getHeight());
    // The cast drops the fraction, and a result of 0 is raised to 1 below because a JUCE drop
    // shadow needs a radius above 0.
    const int radius = static_cast<int>(h * mSettings.mRadius);
    const juce::Point<int> offset(static_cast<int>(h * mSettings.mOffsetX), static_cast<int>(h * mSettings.mOffsetY));
    return juce::DropShadow(juce::Colours::black.withAlpha(AlphaByte(mSettings.mAlpha)), radius == 0 ? 1 : radius,
                            offset);
}

void Shadower::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (!mShadowVisible || !HasOneChild(*this))
        return;
    const juce::Rectangle<int> child = GetSmartChild(0)->getBounds();
    const juce::Graphics::ScopedSaveState state(g);
    // Cuts the child's rectangle out of the clip so that no shadow shows through a translucent
    // child; the saved state restores the clip on return.
    if (mSettings.mClipShadow)
        g.excludeClipRegion(child);
    GetShadow().drawForRectangle(g, child);
}

Glower::Glower(const std::string& name, float thickness, juce::Colour colour)
    : SmartComponent(name), mThickness(thickness), mColour(colour)
{}

std::unique_ptr<UI::SmartComponent> Glower::Create(const XmlTools::Node* node, const std::string& name,
                                                   UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto thickness =
        UI::GetRequiredAttributeAs<float>("glow-thickness", node, style, context.mNumericConstants, name);
    const juce::Colour colour = ZColour::GetColourAttribute("glow-color", node, style, context, name);
    return std::make_unique<Glower>(name, thickness, colour);
}

void Glower::UpdateAfterChildrenLoading()
{
    mThickness /= LoadHeight(*this);
    if (!HasOneChild(*this))
        throw CException("Glower component " + GetName() + " must have only one child.", "Glower.cpp", __LINE__);
}

float Glower::GetGlowThickness() const
{
    return static_cast<float>(getHeight()) * mThickness;
}

juce::Path Glower::GetOutline() const
{
    // Needs exactly one child, which is not tested here; PaintBackground does so before calling.
    juce::Path path;
    const UI::SmartComponent* child = GetSmartChild(0);
    const juce::Rectangle<float> area = child->getBounds().toFloat();
    const std::int32_t sides = child->mRoundedCorners;
    const float corner = child->GetCornerSizePixels();
    if (sides != 0 && corner > 0.0f)
    {
        // A corner is rounded when either side that meets there is set: with only the top set,
        // both top corners are round and both bottom ones square.
        const auto has = [sides](std::int32_t a, std::int32_t b) { return (sides & a) != 0 || (sides & b) != 0; };
        path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                                 has(kSideTop, kSideLeft), has(kSideTop, kSideRight), has(kSideBottom, kSideLeft),
                                 has(kSideBottom, kSideRight));
    }
    else
        path.addRectangle(area);
    return path;
}

void Glower::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (!HasOneChild(*this))
        return;
    CSingleton<ZLookAndFeel>::GetInstance()->DrawStrokeWithGlow(g, GetOutline(), 1.0f, GetGlowThickness(), mColour);
}
} // namespace Veloran::JuceVeloranLib
