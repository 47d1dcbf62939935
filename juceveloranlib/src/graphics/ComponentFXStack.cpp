/*
 * Builds the shadow effects that a component lists in its XML and paints them layer by layer.
 * ComponentFXStack::Create reads the numbered kinds in order and lets each effect read its own
 * attributes; DrawLayer then asks the effects of one layer to draw. An effect paints either
 * directly or through a cached image, which is dropped when the component moves or changes size.
 * Component, shape and scale are asked of the owner at each use, so the owner has to outlive its
 * effects.
 */
#include "juceveloranlib/src/graphics/ComponentFXStack.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/Drawable.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace Reading = AttributeReading;

const char* const kStackSource = "juceveloranlib/src/graphics/ComponentFXStack";

// A flag of the effect, with its default when absent.
bool ReadFlag(const std::string& name, bool defaultValue, const XmlTools::Node* element, const XmlTools::Node* style,
              const DeclarativeUI::ParsingContext& context, const std::string& owner)
{
    // Null means that the attribute was not found for the element or its style, and only then does
    // the default count. A value that is present but malformed raises an error instead.
    const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, element, style);
    if (attribute == nullptr)
        return defaultValue;
    return Reading::FlagOrConstant(attribute, std::string(DeclarativeUI::NameOf(element)), context, owner);
}

// Picks the cheapest drawing that suits the shape. Without approximation, or for a shape that has
// no rectangle, the path is blurred; an ellipse has its own approximation for inner and outer
// shadows alike.
void DrawShape(juce::Graphics& g, const ShadowEffect& shadow, const DrawableShape& shape, bool approximate, float scale)
{
    if (approximate)
    {
        if (const juce::Rectangle<float>* area = shape.GetRectangle())
        {
            // The bands of the rectangle approximation have no size inside the
            // shape, so an inner shadow of a rectangle is blurred like a path.
            if (shape.mKind == DrawableShape::kShapeEllipse)
            {
                shadow.DrawForCircle(g, *area, scale);
                return;
            }
            if (!shadow.mInner)
            {
                shadow.DrawForRectangle(g, *area, scale);
                return;
            }
        }
    }
    shadow.DrawForPath(g, shape.ToPath(), scale);
}
} // namespace

// ---- IComponentFX -------------------------------------------------------------

IComponentFX::IComponentFX(IComponentFXOwner& owner, std::uint8_t layer) : mOwner(owner), mLayer(layer)
{
    // From here on the component holds a plain pointer to this effect, so the effect must stay at
    // its address until the destructor takes the pointer back.
    mOwner.GetFXComponent().addComponentListener(this);
}

IComponentFX::~IComponentFX()
{
    // Without this the component would call a destroyed effect at its next move. The owner and its
    // component must still be alive here.
    mOwner.GetFXComponent().removeComponentListener(this);
}

void IComponentFX::componentMovedOrResized(juce::Component&, bool, bool)
{
    // The two flags of the callback are ignored, so a mere move drops the image as well.
    if (mUseCache)
        DropCache();
}

void IComponentFX::Draw(juce::Graphics& g, juce::Rectangle<int> area)
{
    if (!mOn)
        return;
    // Widened before multiplying: 50000 x 50000 is 2500000000, more than a 32-bit int can hold.
    const std::int64_t pixels = static_cast<std::int64_t>(area.getWidth()) * area.getHeight();
    // An empty area cannot have an image, and a very large one would cost too much memory, so both
    // are drawn directly, even with the cache on.
    if (!mUseCache || area.isEmpty() || pixels > kMaxCachePixels)
    {
        DrawEffect(g, area);
        return;
    }
    // Only the size is compared. A change that keeps the size, such as another colour, needs
    // DropCache() to become visible.
    if (!mCache.isValid() || mCache.getWidth() != area.getWidth() || mCache.getHeight() != area.getHeight())
    {
        // The image starts out cleared, so what the effect does not paint stays transparent and
        // lets the content beneath show through.
        mCache = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics cacheGraphics(mCache);
        // Moves the origin so that the effect can draw in the same coordinates as without a cache:
        // for an area at (10, 20), the point (10, 20) lands on pixel (0, 0). drawImageAt puts the
        // image back at the area's position.
        cacheGraphics.setOrigin(-area.getPosition());
        DrawEffect(cacheGraphics, area);
    }
    g.drawImageAt(mCache, area.getX(), area.getY());
}

// ---- Drop shadow ----------------------------------------------------------------

ComponentDropShadow::ComponentDropShadow(IComponentFXOwner& owner) : IComponentFX(owner, kLayerBeforeBackground)
{
    mShadow.mInner = false;
}

std::unique_ptr<ComponentDropShadow> ComponentDropShadow::Create(IComponentFXOwner& owner, const std::string& prefix,
                                                                 const XmlTools::Node* element,
                                                                 const XmlTools::Node* style,
                                                                 const DeclarativeUI::UIBuilderContext& context)
{
    auto effect = std::make_unique<ComponentDropShadow>(owner);
    const std::string& name = owner.GetFXDrawable().GetName();
    // For the first effect the prefix becomes "fx1-drop-".
    effect->mShadow.ReadAttributes(prefix + "drop-", element, style, context, name);
    // Set after the attributes are read, so they cannot leave the shadow disabled: naming the kind
    // already asks for it. Switching it off is left to the "on" flag that the stack reads.
    effect->mShadow.mEnabled = true;
    effect->mAllowApproximation =
        ReadFlag(prefix + "drop-shadow-allow-approximation", true, element, style, context, name);
    return effect;
}

// In the coordinates of the component's parent. A component at (10, 10) of 100 x 40 with a margin
// of 8 and an offset of (2, 3) gives x = 4, y = 5, width 116 and height 56. A size below 1 becomes
// 0.
juce::Rectangle<int> ComponentDropShadow::GetBounds() const
{
    const juce::Rectangle<int> bounds = mOwner.GetFXComponent().getBounds();
    const float scale = mOwner.GetScaleFactor();
    const int radius = mShadow.ScaledMargin(scale);
    const juce::Point<int> offset = mShadow.ScaledOffset(scale);
    const int width = bounds.getWidth() + 2 * radius;
    const int height = bounds.getHeight() + 2 * radius;
    return {bounds.getX() + offset.x - radius, bounds.getY() + offset.y - radius, width < 1 ? 0 : width,
            height < 1 ? 0 : height};
}

void ComponentDropShadow::DrawEffect(juce::Graphics& g, juce::Rectangle<int>)
{
    // The area is not needed, since the shape brings its own position; the scale is read anew at
    // each drawing.
    DrawShape(g, mShadow, mOwner.GetFXDrawable().GetShape(), mAllowApproximation, mOwner.GetScaleFactor());
}

// ---- Inner shadow ----------------------------------------------------------------

ComponentInnerShadow::ComponentInnerShadow(IComponentFXOwner& owner) : IComponentFX(owner, kLayerAfterBackground)
{
    mShadow.mInner = true;
}

std::unique_ptr<ComponentInnerShadow> ComponentInnerShadow::Create(IComponentFXOwner& owner, const std::string& prefix,
                                                                   const XmlTools::Node* element,
                                                                   const XmlTools::Node* style,
                                                                   const DeclarativeUI::UIBuilderContext& context)
{
    auto effect = std::make_unique<ComponentInnerShadow>(owner);
    const std::string& name = owner.GetFXDrawable().GetName();
    effect->mShadow.ReadAttributes(prefix + "inner-", element, style, context, name);
    effect->mShadow.mEnabled = true;
    // Replaces the layer set by the constructor, so DrawLayer picks the effect up in the pass over
    // the children instead.
    effect->mLayer = ReadFlag(prefix + "inner-shadow-over-children", false, element, style, context, name)
                         ? kLayerOverChildren
                         : kLayerAfterBackground;
    effect->mAllowApproximation =
        ReadFlag(prefix + "inner-shadow-allow-approximation", true, element, style, context, name);
    return effect;
}

juce::Rectangle<int> ComponentInnerShadow::GetBounds() const
{
    // An inner shadow does not reach beyond the component, so neither margin nor offset enlarges
    // the bounds.
    return mOwner.GetFXComponent().getBounds();
}

void ComponentInnerShadow::DrawEffect(juce::Graphics& g, juce::Rectangle<int>)
{
    DrawShape(g, mShadow, mOwner.GetFXDrawable().GetInnerShape(), mAllowApproximation, mOwner.GetScaleFactor());
}

// ---- Stack ------------------------------------------------------------------------

std::unique_ptr<ComponentFXStack> ComponentFXStack::Create(IComponentFXOwner& owner, const XmlTools::Node* element,
                                                           const XmlTools::Node* style,
                                                           const DeclarativeUI::UIBuilderContext& context)
{
    const std::string& name = owner.GetFXDrawable().GetName();
    // A missing attribute and an empty text give the same empty kind, and both end the list.
    const auto kindOf = [&](int n) {
        const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute("fx" + std::to_string(n), element, style);
        return attribute == nullptr ? std::string() : Reading::Text(attribute, context);
    };
    std::string kind = kindOf(1);
    // An element without fx1 gets no stack at all, even if it has an fx2, so callers have to
    // expect null.
    if (kind.empty())
        return nullptr;
    auto stack = std::make_unique<ComponentFXStack>();
    // The numbering must have no gaps: with fx1 and fx3 but no fx2, the loop ends after fx1 and
    // fx3 is never read.
    for (int n = 1; !kind.empty(); kind = kindOf(++n))
    {
        const std::string prefix = "fx" + std::to_string(n) + "-";
        std::unique_ptr<IComponentFX> effect;
        if (kind == "drop-shadow")
            effect = ComponentDropShadow::Create(owner, prefix, element, style, context);
        else if (kind == "inner-shadow")
            effect = ComponentInnerShadow::Create(owner, prefix, element, style, context);
        else
            throw CException("[ComponentFXStack] Unknown fx type : " + kind, kStackSource, __LINE__);
        if (effect == nullptr)
            throw CException("[ComponentFXStack] Error when creating fx : " + kind, kStackSource, __LINE__);
        effect->mUseCache = ReadFlag(prefix + "use-cache", true, element, style, context, name);
        effect->DropCache();
        // An effect that is off is still created and keeps its place in the stack; Draw returns
        // early for it.
        effect->mOn = ReadFlag(prefix + "on", true, element, style, context, name);
        // The vector stores pointers, so its growth does not move the effects, whose addresses are
        // registered as listeners.
        stack->mEffects.push_back(std::move(effect));
    }
    return stack;
}

// Effects of one layer are drawn in the order of their numbers, so fx2 paints over fx1.
void ComponentFXStack::DrawLayer(juce::Graphics& g, std::uint8_t layer, juce::Rectangle<int> area)
{
    for (const auto& effect : mEffects)
    {
        if (effect->GetLayer() == layer)
            effect->Draw(g, area);
    }
}
} // namespace Veloran::JuceVeloranLib
