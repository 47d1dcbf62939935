/*
 * Places one component against another: XML attributes become an alignment code, two paddings and
 * a position, which are turned into pixels and then into fractions of the parent's size. The order
 * is ReadFromXml, then InitRefPosition once the reference and the parent are set, then
 * ApplyReferencePosition for a new placement. mX and mY change meaning along the way: -1 for not
 * given, pixels while computing, fractions once InitRefPosition has finished. An aligned position
 * is worked out anew from the reference, while an explicit one keeps its fractions.
 */
#include "juceveloranlib/src/DeclarativeUI/Views/ReferencePosition.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kSource = "juceveloranlib/src/DeclarativeUI/ReferencePosition";
const char* const kInitSource = "Veloran::JuceVeloranLib::ReferencePosition::InitRefPosition";

[[noreturn]] void ThrowSyntax(const std::string& quoted)
{
    throw CException("bad alignment syntax for reference position: \"" + quoted + "\"", kSource, __LINE__);
}

void LogOldName(const std::string& text)
{
    CLog* const log = CSingleton<CLog>::GetInstance();
    if (log->IsEnabled("gui", 3))
        log->Log("gui", 3, text);
}

double Evaluate(const XmlTools::Attribute* attribute, const DeclarativeUI::UIBuilderContext& context)
{
    // The attribute may hold an expression over the context's numeric constants, not just a plain
    // number.
    return ArithmeticExpression::evaluate(DeclarativeUI::ValueOf(attribute), context.mNumericConstants);
}

std::int32_t RoundHalfAway(double value, const std::string& name)
{
    const double rounded = std::round(value);
    // Written as a negated in-range test so that NaN, which fails both comparisons, is refused
    // too. The cast below depends on it, since converting a double outside the int32 range is
    // undefined. 2.5 gives 3 and -2.5 gives -3.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        throw CException("attribute " + name + " out of range: " + FormatFixed6(value), kSource, __LINE__);
    return static_cast<std::int32_t>(rounded);
}
} // namespace

std::string ReferencePosition::ReferenceNameForLog() const
{
    // Read before the reference is resolved: the name it will be looked up by.
    if (mReference != nullptr)
        return mReference->getName().toStdString();
    return mReferenceName;
}

// An attribute found under the new name wins, and the old name is then not looked up. The result
// may carry either name, so a caller that reads the value again asks NameOf for it. usedLegacy is
// raised here but never cleared, so the caller starts it at false.
const XmlTools::Attribute* ReferencePosition::FindAttributeOrLegacy(const XmlTools::Attribute* found,
                                                                    const XmlTools::Node* node,
                                                                    const XmlTools::Node* style,
                                                                    const std::string& legacyName,
                                                                    const std::string& newName, bool& usedLegacy) const
{
    if (found != nullptr)
        return found;
    const XmlTools::Attribute* legacy = DeclarativeUI::FindAttribute(legacyName, node, style);
    if (legacy != nullptr)
    {
        usedLegacy = true;
        LogOldName("Old xml parameter used for component " + ReferenceNameForLog() + ": replace " + legacyName +
                   " by " + newName);
    }
    return legacy;
}

// The reading order matters: the old relative attributes set a padding and alignment code 0 first,
// and an alignment attribute, if present, then replaces both the code and the paddings.
void ReferencePosition::ReadFromXml(const XmlTools::Node* node, const XmlTools::Node* style,
                                    const std::string& componentName, DeclarativeUI::UIBuilderContext& context)
{
    using DeclarativeUI::FindAttribute;
    bool legacy = false;
    const auto relative = [&](const char* name, std::int32_t& padding) {
        if (const XmlTools::Attribute* attribute = FindAttribute(name, node, style))
        {
            padding = RoundHalfAway(Evaluate(attribute, context), name);
            LogOldName("Old xml parameter used for component " + ReferenceNameForLog() + ": replace " + name +
                       " by alignment and padding.");
            mAlignment = 0;
        }
    };
    const auto position = [&](const char* newName, const char* legacyName, float& value) {
        if (const XmlTools::Attribute* attribute =
                FindAttributeOrLegacy(FindAttribute(newName, node, style), node, style, legacyName, newName, legacy))
            value = static_cast<float>(Evaluate(attribute, context));
    };
    relative("custom-comp-x-rel", mPaddingX);
    position("rf-x", "custom-comp-x", mX);
    relative("custom-comp-y-rel", mPaddingY);
    position("rf-y", "custom-comp-y", mY);

    bool alignmentLegacy = false;
    if (const XmlTools::Attribute* alignment =
            FindAttributeOrLegacy(FindAttribute("rf-alignment", node, style), node, style, "custom-comp-placement",
                                  "rf-alignment", alignmentLegacy))
    {
        // Read again under the name that was found, new or old, this time with the string
        // constants.
        const std::string text = DeclarativeUI::GetRequiredAttribute(DeclarativeUI::NameOf(alignment), node, style,
                                                                     context.mStringConstants);
        mAlignment = ParseAlignment(text);
        // -1 in both coordinates marks that no explicit position was given. An alignment computes
        // mX and mY itself, so the two cannot be combined; "0" (no alignment) may stand beside
        // rf-x and rf-y.
        if (mAlignment != kAlignNone && (mX != -1.0f || mY != -1.0f))
            throw CException(componentName + " : " + "rf-alignment" + " is not compatible with rf-{x|y}[-rel]", kSource,
                             __LINE__);
        bool paddingLegacy = false;
        const XmlTools::Attribute* padding =
            FindAttributeOrLegacy(FindAttribute("rf-padding-alignment", node, style), node, style,
                                  "padding-around-comp", "rf-padding-alignment", paddingLegacy);
        // Without a padding attribute both paddings go back to 0, which also drops what the old
        // relative attributes set above.
        std::int32_t value = 0;
        if (padding != nullptr)
            value = DeclarativeUI::GetAttributeOrDefault<int>(DeclarativeUI::NameOf(padding), node, style, 0,
                                                              context.mNumericConstants);
        mPaddingX = value;
        mPaddingY = value;
    }

    bool changeLegacy = false;
    if (const XmlTools::Attribute* change =
            FindAttributeOrLegacy(FindAttribute("rf-change-comp-pos", node, style), node, style, "change-comp-pos",
                                  "rf-change-comp-pos", changeLegacy))
        mChangeCompPos = XmlTools::GetBoolAttribute(change, componentName, context.mNumericConstants);
    else
        mChangeCompPos = true;
}

// Packs one side into a bit field: 1 to 4 for the vertical letters (mask 7), 8 to 32 in steps of 8
// for the horizontal ones (mask 56). The fields do not overlap, so one code of each axis can be
// joined with a bitwise or. A modifier other than 'O' counts as inside; an unknown letter throws.
std::int32_t ReferencePosition::AlignmentCode(char letter, char modifier)
{
    const bool outside = modifier == 'O';
    switch (letter)
    {
    case 'T':
        return outside ? 1 : 2;
    case 'B':
        return outside ? 3 : 4;
    case 'L':
        return outside ? 8 : 16;
    case 'R':
        return outside ? 32 : 24;
    default:
        ThrowSyntax(std::string{letter, modifier});
    }
}

// Takes "0", or one or two parts, each a letter pair or a single C that adds no bits and so leaves
// its axis centred. "TOLI" gives 1 | 16 = 17, "TOC" gives 1, "CRO" gives 32 and "C" gives 0.
// Characters after the second part are not looked at.
std::int32_t ReferencePosition::ParseAlignment(const std::string& text)
{
    // kAlignNone is 128, outside both masks, so no combination of letters can produce it.
    if (text == "0")
        return kAlignNone;
    if (text.empty())
        ThrowSyntax(text);
    std::size_t at = 0;
    std::int32_t code = 0;
    if (text[0] != 'C')
    {
        if (text.size() < 2)
            ThrowSyntax(text);
        code = AlignmentCode(text[0], text[1]);
        at = 2;
    }
    else
        at = 1;
    if (at >= text.size())
        return code;
    if (text[at] == 'C')
        return code;
    if (at + 1 >= text.size())
        ThrowSyntax(text);
    return code | AlignmentCode(text[at], text[at + 1]);
}

juce::Point<float> ReferencePosition::ReferenceOrigin(const DeclarativeUI::SmartComponent& component) const
{
    // getPosition is relative to the reference's own parent, which may not be the component's, so
    // the corner is converted first. Callers check mReference and the component's parent
    // beforehand, as both are dereferenced here.
    const juce::Point<int> corner = mReference->getPosition();
    const juce::Point<int> converted =
        component.getParentComponent()->getLocalPoint(mReference->getParentComponent(), corner);
    return converted.toFloat();
}

void ReferencePosition::ComputeFromAlignment(DeclarativeUI::SmartComponent& component)
{
    if (mReference == nullptr || component.getParentComponent() == nullptr)
        return;
    const juce::Point<float> origin = ReferenceOrigin(component);
    const float refX = origin.x;
    const float refY = origin.y;
    const auto refW = static_cast<float>(mReference->getWidth());
    const auto refH = static_cast<float>(mReference->getHeight());
    const auto w = static_cast<float>(component.getWidth());
    const auto h = static_cast<float>(component.getHeight());
    const float scale = component.GetScaleFactor();
    const float px = scale * static_cast<float>(mPaddingX);
    const float py = scale * static_cast<float>(mPaddingY);

    float y = 0.0f;
    // The letter gives the side towards which the component extends, and the padding pushes it the
    // other way. With the reference at y 100 and 20 high, a component 30 high and py 10, codes 1
    // to 4 give y = 80, 100, 110 and 90; centred gives 95, without padding.
    switch (mAlignment & 7)
    {
    case 1:
        y = refY - h + py;
        break;
    case 2:
        y = refY + refH - h + py;
        break;
    case 3:
        y = refY + refH - py;
        break;
    case 4:
        y = refY - py;
        break;
    default:
        y = refY + refH / 2.0f - h / 2.0f;
        break;
    }
    float x = 0.0f;
    // The same scheme sideways, except that the inside code of R comes before its outside one: 24
    // lines up the left edges, 32 starts at the reference's right edge.
    switch (mAlignment & 56)
    {
    case 8:
        x = refX - w + px;
        break;
    case 16:
        x = refX + refW - w + px;
        break;
    case 24:
        x = refX - px;
        break;
    case 32:
        x = refX + refW - px;
        break;
    default:
        x = refX + refW / 2.0f - w / 2.0f;
        break;
    }
    const auto parentW = static_cast<float>(component.getParentWidth());
    const auto parentH = static_cast<float>(component.getParentHeight());
    // Keeps the component inside the parent. When it is larger than the parent the upper bound
    // itself is negative: parent 100, height 120 and y 10 give -20, which InitRefPosition then
    // refuses.
    mY = y < 0.0f ? 0.0f : std::min(parentH - h, y);
    mX = x < 0.0f ? 0.0f : std::min(parentW - w, x);
}

// Run it once after the attributes are read: it takes mX and mY as pixels and leaves fractions, so
// a second run would take the fractions of an explicit position for pixels. Without a reference or
// a parent it returns and leaves the values as read.
void ReferencePosition::InitRefPosition(DeclarativeUI::SmartComponent& component)
{
    if (mReference == nullptr || component.getParentComponent() == nullptr)
        return;
    const juce::Point<float> origin = ReferenceOrigin(component);
    if (mAlignment == kAlignNone)
    {
        // One given coordinate is enough to count as explicit; the other then stays at -1 and
        // fails the checks below. mAbsolute tells ApplyReferencePosition not to follow the
        // reference.
        if (mX != -1.0f || mY != -1.0f)
            mAbsolute = true;
        else
        {
            // Nothing given: left edges lined up, the component directly above the reference. This
            // is not clamped, so an origin y of 30 with a height of 40 gives -10 and is refused
            // below.
            mX = origin.x;
            mY = origin.y - static_cast<float>(component.getHeight());
        }
    }
    else
        ComputeFromAlignment(component);

    const int w = component.getWidth();
    const int h = component.getHeight();
    const int parentW = component.getParentWidth();
    const int parentH = component.getParentHeight();
    const std::string name = mReference->getName().toStdString();
    // Touching an edge is allowed: x 300 with width 100 fits a parent 400 wide.
    if (mX < 0.0f)
        throw CException("Component not well positionned - x:" + FormatFixed6(mX), kInitSource, __LINE__);
    if (mX + static_cast<float>(w) > static_cast<float>(parentW))
        throw CException("Component too large - x:" + FormatFixed6(mX) + " w:" + std::to_string(w) +
                             " pw:" + std::to_string(parentW) + " for component " + name,
                         kInitSource, __LINE__);
    if (mY < 0.0f)
        throw CException("Component not well positionned - y:" + FormatFixed6(mY), kInitSource, __LINE__);
    if (mY + static_cast<float>(h) > static_cast<float>(parentH))
        throw CException("Component too high - y:" + FormatFixed6(mY) + " h:" + std::to_string(h) +
                             " ph:" + std::to_string(parentH) + " for component " + name,
                         kInitSource, __LINE__);
    // A parent of no size has no fractions; the checks above refused any
    // component that does not fit into it.
    mX = parentW > 0 ? mX / static_cast<float>(parentW) : 0.0f;
    mY = parentH > 0 ? mY / static_cast<float>(parentH) : 0.0f;
}

void ReferencePositionHandler::ApplyReferencePosition(DeclarativeUI::SmartComponent& component)
{
    ReferencePosition& position = mReferencePosition;
    juce::Component* parent = component.getParentComponent();
    if (parent == nullptr)
        return;
    const int parentW = parent->getWidth();
    const int parentH = parent->getHeight();
    // The parent sizes are tested because they divide just below. An explicit position skips this
    // block and keeps its fractions: 0.25 is x 100 in a parent 400 wide and x 200 once it is 800
    // wide.
    if (position.mReference != nullptr && !position.mAbsolute && parentW > 0 && parentH > 0)
    {
        // Leaves pixels, hence the divisions that follow. With reference and parent both present
        // it cannot return early, which would have old fractions divided a second time. The
        // fractions are refreshed even when mChangeCompPos is false and the component stays where
        // it is.
        position.ComputeFromAlignment(component);
        position.mX /= static_cast<float>(parentW);
        position.mY /= static_cast<float>(parentH);
    }
    // Whole pixels by truncation, as the combobox's own re-placement does.
    if (position.mChangeCompPos)
        component.setBounds(static_cast<int>(static_cast<float>(parentW) * position.mX),
                            static_cast<int>(static_cast<float>(parentH) * position.mY), component.getWidth(),
                            component.getHeight());
}
} // namespace Veloran::JuceVeloranLib
