#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A drop shadow under the one child of the element ("shadower"), shown with
// the child and, for a button, with its toggle state. Sizes are given at
// the height the container has when loaded and follow its height. Message
// thread.
class Shadower : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    struct Settings
    {
        float mOffsetX = 2.0f;
        float mOffsetY = 2.0f;
        float mRadius = 4.0f;
        float mAlpha = 0.4f;
        bool mClipShadow = false;
        // 0: ignore a button's toggle state; 1: shadow while off; other: while on.
        std::int32_t mToggleMode = 1;
    };

    Shadower(const std::string& name, const Settings& settings);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // A template list's copy of a shadower, with the template's shadow at its
    // present size; none for another component.
    static std::unique_ptr<DeclarativeUI::SmartComponent> CloneOf(DeclarativeUI::SmartComponent& source,
                                                                  const std::string& name);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;

    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnVisibilityChanged(DeclarativeUI::SmartComponent* child, bool showing) override;
    void OnToggleStateChanged(DeclarativeUI::SmartComponent* child) override;
    void OnResized(DeclarativeUI::SmartComponent*) override { repaint(); }
    void OnMoved(DeclarativeUI::SmartComponent*) override { repaint(); }

    // The shadow as painted at the current height: radius (at least 1), offset, alpha byte.
    juce::DropShadow GetShadow() const;
    static juce::uint8 AlphaByte(float alpha);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void UpdateShadowVisibility(DeclarativeUI::SmartComponent* child);

    Settings mSettings;
    bool mShadowVisible = true;
};

// A glow around the outline of the element's one child ("glower"), its
// thickness given at the height the container has when loaded.
class Glower : public DeclarativeUI::SmartComponent
{
public:
    Glower(const std::string& name, float thickness, juce::Colour colour);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;

    // The child's outline: its rounded corners where its drawable has them.
    juce::Path GetOutline() const;
    float GetGlowThickness() const;

private:
    float mThickness;
    juce::Colour mColour;
};
} // namespace Veloran::JuceVeloranLib
