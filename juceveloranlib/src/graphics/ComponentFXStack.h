#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/graphics/ShadowEffect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class ZDrawable;

// The component whose shape the effects follow: its toolkit component (bounds
// and move notifications), its drawable (the shape) and the editor's scale
// factor. The smart component implements it.
class IComponentFXOwner
{
public:
    virtual ~IComponentFXOwner() = default;
    virtual juce::Component& GetFXComponent() = 0;
    virtual const ZDrawable& GetFXDrawable() const = 0;
    virtual float GetScaleFactor() const = 0;
};

// One graphic effect of a component, painted in one of three layers of the
// component's painting, optionally through an image cache that a move or a
// resize of the component drops.
class IComponentFX : public juce::ComponentListener
{
public:
    enum Layer : std::uint8_t
    {
        // Before the component's background.
        kLayerBeforeBackground = 0,
        // Right after the background.
        kLayerAfterBackground = 1,
        // Over the component's children.
        kLayerOverChildren = 2,
    };

    // Caches above this many pixels are not kept: the effect is drawn directly.
    static constexpr std::int64_t kMaxCachePixels = 4096 * 4096;

    IComponentFX(IComponentFXOwner& owner, std::uint8_t layer);
    ~IComponentFX() override;
    IComponentFX(const IComponentFX&) = delete;
    IComponentFX& operator=(const IComponentFX&) = delete;

    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    // The area the effect paints, in the coordinates of the component's parent.
    virtual juce::Rectangle<int> GetBounds() const = 0;
    // Paints the effect; area is the owner's paint area in its own coordinates.
    virtual void DrawEffect(juce::Graphics& g, juce::Rectangle<int> area) = 0;

    // Paints the effect, through the cache when it is on.
    void Draw(juce::Graphics& g, juce::Rectangle<int> area);
    void DropCache() { mCache = juce::Image(); }

    std::uint8_t GetLayer() const { return mLayer; }

    bool mOn = true;
    bool mUseCache = true;

protected:
    IComponentFXOwner& mOwner;
    std::uint8_t mLayer;
    juce::Image mCache;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

class ComponentDropShadow : public IComponentFX
{
public:
    explicit ComponentDropShadow(IComponentFXOwner& owner);
    static std::unique_ptr<ComponentDropShadow> Create(IComponentFXOwner& owner, const std::string& prefix,
                                                       const XmlTools::Node* element, const XmlTools::Node* style,
                                                       const DeclarativeUI::UIBuilderContext& context);
    juce::Rectangle<int> GetBounds() const override;
    void DrawEffect(juce::Graphics& g, juce::Rectangle<int> area) override;

    ShadowEffect mShadow;
    bool mAllowApproximation = true;
};

class ComponentInnerShadow : public IComponentFX
{
public:
    explicit ComponentInnerShadow(IComponentFXOwner& owner);
    static std::unique_ptr<ComponentInnerShadow> Create(IComponentFXOwner& owner, const std::string& prefix,
                                                        const XmlTools::Node* element, const XmlTools::Node* style,
                                                        const DeclarativeUI::UIBuilderContext& context);
    juce::Rectangle<int> GetBounds() const override;
    void DrawEffect(juce::Graphics& g, juce::Rectangle<int> area) override;

    ShadowEffect mShadow;
    bool mAllowApproximation = true;
};

// The ordered effects of a component, read from its "fx1", "fx2", ... attributes.
class ComponentFXStack
{
public:
    // The stack of the element's effects; none without a first effect.
    static std::unique_ptr<ComponentFXStack> Create(IComponentFXOwner& owner, const XmlTools::Node* element,
                                                    const XmlTools::Node* style,
                                                    const DeclarativeUI::UIBuilderContext& context);

    // Paints the effects of one layer, in stack order.
    void DrawLayer(juce::Graphics& g, std::uint8_t layer, juce::Rectangle<int> area);

    std::vector<std::unique_ptr<IComponentFX>> mEffects;
};
} // namespace Veloran::JuceVeloranLib
