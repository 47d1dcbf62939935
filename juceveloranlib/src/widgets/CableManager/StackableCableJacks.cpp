/*
 * Builds and paints jacks that count their cables and can show a ring around themselves. Each
 * Create lets the plain jack's own Create read the common attributes, copies the results over and
 * then reads what the stackable form adds. Both kinds share the ring geometry and the highlight
 * colour code, while the counting differs: an input is free or taken, an output counts up to a
 * maximum.
 */
#include "juceveloranlib/src/widgets/CableManager/StackableCableJacks.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/Drawable.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
// Also keeps the evaluated stack-max well inside the range of int for the cast in Create.
constexpr double kMaxStack = 1024.0;

void PaintRing(juce::Graphics& g, const IStackableCableIO& jack, juce::Colour colour, int width, int height)
{
    if (!jack.mShown)
        return;
    const JackRing ring = GetJackRing(width, height, jack.mHighlighted);
    g.setColour(jack.mHighlighted ? colour.interpolatedWith(juce::Colours::white, 0.4f) : colour);
    g.drawEllipse(ring.mBox, ring.mThickness);
}

// A template because each jack class declares its own mHighlightColour; their common base has
// none.
template <class Jack>
void ReadHighlight(Jack& jack, const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    // The slot holds a reference to the jack. That works because Create passes the heap object,
    // whose address stays the same when the unique_ptr is returned.
    jack.RegisterSlot("SetHighlightColor", std::function<void(const std::string&)>([&jack](const std::string& text) {
                          jack.mHighlightColour = ZDrawable::ParseHexColour(text);
                          jack.repaint();
                      }));
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* colour = UI::FindAttribute("highlight-color", node, style))
        jack.mHighlightColour = ZColour::ColourFromAttribute(colour, context);
}
} // namespace

JackRing GetJackRing(int width, int height, bool highlighted)
{
    // For a 20 by 20 jack s is 20 and r about 6.67, so the box starts near 3.33 and is 13.33 wide;
    // the line is 1.6 thick, or 2.4 when highlighted.
    const float s = static_cast<float>(std::min(width, height));
    const float r = s / 3.0f;
    JackRing ring;
    ring.mThickness = (highlighted ? 1.5f : 1.0f) * 0.08f * s;
    ring.mBox = {static_cast<float>(width / 2) - r, static_cast<float>(height / 2) - r, 2.0f * r, 2.0f * r};
    return ring;
}

StackableCableInput::StackableCableInput(const std::string& name) : CableInput(name) {}

std::unique_ptr<StackableCableInput> StackableCableInput::Create(const XmlTools::Node* node, const std::string& name,
                                                                 UI::UIBuilderContext& context)
{
    auto jack = std::make_unique<StackableCableInput>(name);
    // This temporary jack only serves to read the attributes and dies on return, so a value
    // reaches the new jack only if it is copied below.
    const std::unique_ptr<CableInput> plain = CableInput::Create(node, name, context);
    jack->mParamId = plain->mParamId;
    jack->mNoneIndex = plain->mNoneIndex;
    jack->mBypassIndex = plain->mBypassIndex;
    ReadHighlight(*jack, node, context);
    return jack;
}

int StackableCableInput::AddCable()
{
    mFree = false;
    return 0;
}

void StackableCableInput::PaintBackground(juce::Graphics& g)
{
    PaintRing(g, *this, mHighlightColour, getWidth(), getHeight());
}

StackableCableOutput::StackableCableOutput(const std::string& name) : CableOutput(name) {}

std::unique_ptr<StackableCableOutput> StackableCableOutput::Create(const XmlTools::Node* node, const std::string& name,
                                                                   UI::UIBuilderContext& context)
{
    auto jack = std::make_unique<StackableCableOutput>(name);
    const std::unique_ptr<CableOutput> plain = CableOutput::Create(node, name, context);
    jack->mTarget = plain->mTarget;
    jack->mCableColour = plain->mCableColour;
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* stack = UI::FindAttribute("stack-max", node, style))
    {
        const double maximum = ArithmeticExpression::evaluate(UI::ValueOf(stack), context.mNumericConstants);
        // Written as a negated range so that NaN, for which both comparisons are false, is
        // rejected too.
        if (!(maximum >= 0.0 && maximum <= kMaxStack))
            throw CException(name + ": stack-max (" + UI::ValueOf(stack) + ") is not a count of cables",
                             "StackableCableJacks.cpp", __LINE__);
        // The cast drops a fraction: 2.7 gives 2 places, and 0.5 gives none, so CanAddCable is
        // then false from the start.
        jack->mMaximum = static_cast<int>(maximum);
    }
    ReadHighlight(*jack, node, context);
    return jack;
}

int StackableCableOutput::AddCable()
{
    // Returns the count before the increment, so the first cable gets place 0. The maximum is not
    // tested here; CanAddCable answers that.
    return mCount++;
}

void StackableCableOutput::RemoveCable()
{
    // A cable removed twice must not free a place that was never taken.
    mCount = std::max(mCount - 1, 0);
}

void StackableCableOutput::PaintBackground(juce::Graphics& g)
{
    PaintRing(g, *this, mHighlightColour, getWidth(), getHeight());
}
} // namespace Veloran::JuceVeloranLib
