/*
 * Shows the painted parameter's value as text and lets the user replace it by typing a number. A
 * press arms the slider in OnMouseAction, keyPressed hands fitting keys to a hidden editor, and
 * the editor's change callback makes that editor visible through SetEditing. Return turns the
 * typed number into a normalized value, using what AnalyseItemList found out about the parameter's
 * items. The typing state lives in mArmed and mEditing, and SetEditing(false) resets both. The
 * editor exists only once UpdateAfterChildrenLoading has run, so code that can run earlier checks
 * mEditor for null.
 */
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/TextSlider";

// Blends b over a. A fully transparent a gives b unchanged, and a blend that comes out fully
// transparent falls back to a.
juce::Colour Over(juce::Colour a, juce::Colour b)
{
    if (a.getAlpha() == 0)
        return b;
    const juce::Colour result = a.overlaidWith(b);
    return result.getAlpha() == 0 ? a : result;
}

// Looks at the characters and not at their order: "-12.5" passes, while "12 dB" and an empty text
// do not.
bool IsNumberText(const std::string& text)
{
    return !text.empty() && text.find_first_not_of(TextSlider::kAllowedCharacters) == std::string::npos;
}

// JUCE parses the leading number with a point as decimal separator whatever the locale, and gives
// 0 instead of throwing when there is none. An emptied editor therefore reads as 0.
float NumberOf(const std::string& text)
{
    return static_cast<float>(juce::String::fromUTF8(text.c_str()).getDoubleValue());
}
} // namespace

TextSlider::TextSlider(const std::string& name, const ISliderAttribute& record,
                       DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids)
    : ISlider(name, record, generator, ids)
{}

// The desktop and the editor hold plain pointers to mWatcher and to this slider, so both are
// unhooked before the members go away.
TextSlider::~TextSlider()
{
    StopWatchingOutside();
    if (mEditor != nullptr)
        mEditor->removeListener(this);
}

AttributeDefinitions TextSlider::BuildTextSliderAttributes(const AttributeDefinitions& sliderSchema)
{
    AttributeDefinitions schema = sliderSchema;
    schema.mKindName = "textslider";
    AttributesHolder::DeclareMemberAttribute(schema, "display-mapping", &TextSlider::mDisplayMapping,
                                             AttributeValue(true));
    AttributesHolder::DeclareMemberAttribute(schema, "display-unit", &TextSlider::mDisplayUnit, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "precision-displayed", &TextSlider::mPrecision, AttributeValue(3));
    AttributesHolder::DeclareMemberAttribute(schema, "adapt-precision", &TextSlider::mAdaptPrecision,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "span-height", &TextSlider::mSpanHeight, AttributeValue(0.2));
    AttributesHolder::DeclareMemberAttribute(schema, "rounded-span", &TextSlider::mRoundedSpan, AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "value-marker", &TextSlider::mValueMarker, AttributeValue(false));
    return schema;
}

const AttributeDefinitions& TextSlider::GetAttributeDefinitions() const
{
    // Built once, on the first call, and then shared by all text sliders. The base version is
    // named explicitly because a plain virtual call would come back here while the static is still
    // being initialized.
    static const AttributeDefinitions kSchema = BuildTextSliderAttributes(ISlider::GetAttributeDefinitions());
    return kSchema;
}

// ---- Set-up ----------------------------------------------------------------------------------------------

void TextSlider::InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    // The fallback counts only when neither the node nor its style has the attribute.
    const auto flag = [&](std::string_view name, bool fallback) {
        const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, node, style);
        return attribute != nullptr ? XmlTools::GetBoolAttribute(attribute, nodeName, context.mNumericConstants)
                                    : fallback;
    };
    const auto number = [&](std::string_view name, float fallback) {
        return static_cast<float>(DeclarativeUI::GetAttributeOrDefault<double>(
            name, node, style, static_cast<double>(fallback), context.mNumericConstants,
            static_cast<double>(std::numeric_limits<float>::max())));
    };
    mDisplayMapping = flag("display-mapping", mDisplayMapping);
    // Without the mapped display these two attributes are not read and the members keep their
    // present values.
    if (mDisplayMapping)
    {
        mDisplayUnit = flag("display-unit", mDisplayUnit);
        mAdaptPrecision = flag("adapt-precision", mAdaptPrecision);
    }
    mDisplayTooltip = flag("display-tooltip", false);
    // A negative precision would ask the stream for thousands of digits.
    mPrecision = std::clamp(
        DeclarativeUI::GetAttributeOrDefault<int>("precision-displayed", node, style, 3, context.mNumericConstants), 0,
        9);

    const XmlTools::Node* holder = node;
    // The style's entries are used only when the node has none of its own; the two sets are never
    // merged.
    if (node->first_attribute("text-for-value") == nullptr && style != nullptr &&
        style->first_attribute("text-for-value") != nullptr)
        holder = style;
    // Splits at the first semicolon, so "0.5;Low;High" stores "Low;High" under 0.5. The left part
    // is evaluated as an expression that may use the numeric constants. A later entry with the
    // same value replaces the earlier one.
    for (const XmlTools::Attribute* entry = holder->first_attribute("text-for-value"); entry != nullptr;
         entry = entry->next_attribute("text-for-value"))
    {
        const std::string text = XmlTools::ValueOf(entry);
        const std::size_t split = text.find(';');
        if (split == std::string::npos)
            throw CException("text-for-value attribute malformed in " + GetName() +
                                 ". Should be 'value_in_float;text'.",
                             kSource, __LINE__);
        const auto value =
            static_cast<float>(ArithmeticExpression::evaluate(text.substr(0, split), context.mNumericConstants));
        mTextsForValues[value] = text.substr(split + 1);
    }

    mSpanHeight = number("span-height", 0.2f);
    mRoundedSpan = flag("rounded-span", false);
    mBipolarSpanEqualThickness = flag("bipolar-span-equal-thickness", false);
    mValueMarker = flag("value-marker", false);
    mFuzzyMarkerSpan = flag("fuzzy-marker-span", mFuzzyMarkerSpan);
    mArrowsShown = flag("display-arrows", false);
    if (mArrowsShown)
    {
        mArrowColour = ZColour::GetColourAttribute("arrows-color", node, style, context, "");
        // 0x00FFFFFF stands for "no hover colour"; PaintBackground tests for the same value.
        if (const XmlTools::Attribute* hover = DeclarativeUI::FindAttribute("arrows-hover-color", node, style))
            mArrowHoverColour = ZColour::ColourFromAttribute(hover, context);
        else
            mArrowHoverColour = juce::Colour(0x00FFFFFFu);
        mArrowIcon = DeclarativeUI::GetAttributeOrDefault(
            "arrow-icon", node, style, juce::String::charToString(0xEA4A).toStdString(), context.mStringConstants);
        // A negative size makes ArrowSize use the full height of the component.
        mArrowsSize = number("arrows-size", -1.0f);
        mArrowFont = CSingleton<ZFont>::GetInstance()->GetFont(
            DeclarativeUI::GetAttributeOrDefault("arrows-font", node, style, "Veloran.ttf", context.mStringConstants));
        // Painting picks the arrow colour from the mouse position, so entering and leaving must
        // trigger a repaint. Without a hover colour nothing would change, and the repaints are
        // spared.
        if (mArrowHoverColour.getARGB() != 0x00FFFFFFu)
            setRepaintsOnMouseActivity(true);
    }
    FitTextBesideArrows();
}

void TextSlider::UpdateCursor()
{
    setMouseCursor(isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void TextSlider::enablementChanged()
{
    UpdateCursor();
    ISlider::enablementChanged();
}

void TextSlider::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    // A value above 0 switches to the mapped text, 0 or less to the plain number. The view is
    // refreshed at once, as the stored text is still in the old form.
    RegisterSlot<void(int)>("DisplayMapping", [this](int on) {
        mDisplayMapping = on > 0;
        UpdateViewFromModel(PaintedParamId());
    });
    UpdateCursor();
    // On a repeated call the old editor is unhooked before the new one replaces it.
    if (mEditor != nullptr)
        mEditor->removeListener(this);
    mEditor = std::make_unique<juce::TextEditor>(juce::String(), 0);
    mEditor->addListener(this);
    // Added without being made visible; SetEditing shows it once a number is being typed.
    addChildComponent(*mEditor);
    SetEditing(false);
    // Accepts at most six characters, sign and point included, so "-12.50" just fits. The editor
    // takes ownership of the filter.
    mEditor->setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(6, kAllowedCharacters), true);
    const juce::Colour none(0x00FFFFFFu);
    mEditor->setColour(juce::TextEditor::backgroundColourId, none);
    mEditor->setColour(juce::TextEditor::textColourId, mTextColour);
    // Selected text swaps the text and background colours.
    mEditor->setColour(juce::TextEditor::highlightedTextColourId, mBackgroundColour);
    mEditor->setColour(juce::TextEditor::highlightColourId, mTextColour);
    mEditor->setColour(juce::TextEditor::outlineColourId, mTextColour);
    mEditor->setColour(juce::TextEditor::focusedOutlineColourId, mTextColour);
    mEditor->setColour(juce::CaretComponent::caretColourId, mTextColour);
    mEditor->setColour(juce::TextEditor::shadowColourId, none);
    mEditor->setJustification(juce::Justification(mJustification));
    mEditor->setFont(GetScaledFont());
    AnalyseItemList();
    if (mValueMarker)
    {
        // With a marker the main text gets the upper half, rounded up as in PaintBackground. The
        // height is stored as a fraction of the parent's: 41 pixels give 21, which in a parent of
        // 210 is 0.1. Without a parent height the pixel count itself is stored.
        const int half = (getHeight() + 1) / 2;
        mTextHeight =
            mParentHeight > 0 ? static_cast<float>(half) / static_cast<float>(mParentHeight) : static_cast<float>(half);
    }
    FitTextBesideArrows();
}

float TextSlider::ArrowSize() const
{
    return mArrowsSize < 0.0f ? static_cast<float>(getHeight()) : GetScaleFactor() * mArrowsSize;
}

// Works from the current sizes of the slider and its parent, which is why it runs after reading
// the attributes and again after loading.
void TextSlider::FitTextBesideArrows()
{
    if (!mArrowsShown)
        return;
    const float s = ArrowSize();
    const auto Wr = static_cast<float>(mParentWidth);
    // With a width of 100, an arrow of 21, a parent width of 200 and mTextX + mRelX of 0.125, this
    // is 100 - 10 - 25 = 65, stored as 65 / 200 = 0.325.
    const float width = static_cast<float>(getWidth()) + std::trunc(-s / 2.0f) - std::trunc((mTextX + mRelX) * Wr);
    mTextWidth = Wr > 0.0f ? width / Wr : width;
}

// ---- Displayed text ----------------------------------------------------------------------------------------

void TextSlider::AnalyseItemList()
{
    mItemOrder = 0;
    mNumericItems = false;
    IParameterController* controller = ControllerOf(PaintedParamId());
    if (controller == nullptr || controller->GetParamNbDiscreteValues() <= 0)
        return;
    const std::vector<std::string> items = controller->GetItemTexts();
    if (items.empty())
        return;
    // Both start true and a single broken step clears them: "1", "2", "5" ends as 1, "5", "2", "1"
    // as 2, and "1", "1", "2" as 0 because equal neighbours break both. A lone numeric item counts
    // as increasing.
    bool increasing = true;
    bool decreasing = true;
    mNumericItems = IsNumberText(items[0]);
    // The controller's count and its list may differ in length; the smaller one keeps the indexing
    // inside the list.
    const std::size_t count = std::min(items.size(), static_cast<std::size_t>(controller->GetParamNbDiscreteValues()));
    for (std::size_t i = 1; i < count && mNumericItems; ++i)
    {
        mNumericItems = IsNumberText(items[i]);
        const float previous = NumberOf(items[i - 1]);
        const float current = NumberOf(items[i]);
        increasing = increasing && current > previous;
        decreasing = decreasing && current < previous;
    }
    if (mNumericItems)
        mItemOrder = increasing ? 1 : decreasing ? 2 : 0;
}

// Chooses the text by priority: the parameter's tooltip text, a text given for exactly this value,
// the controller's own text, or the plain number when mapping is off. Updates for parameters other
// than the painted one stop after the base class.
void TextSlider::UpdateViewFromModel(std::uint32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    if (paramId != PaintedParamId())
        return;
    if (mDisplayTooltip)
    {
        // The list is rebuilt on each update so that it carries current texts. If the parameter is
        // not in it, the previous text stays.
        mParamList.clear();
        CollectParamNames(mParamList);
        for (const DeclarativeUI::ParamTooltipInfo& info : mParamList)
            if (info.mParamId == paramId)
            {
                SetText(info.mText);
                break;
            }
        repaint();
        return;
    }
    IParameterController* controller = ControllerOf(paramId);
    const float v = ViewValue(paramId);
    std::string text;
    if (mDisplayMapping)
    {
        // The key must equal the value exactly as a float; a value just beside 0.5 does not find
        // the text for 0.5. Such a text is shown without the unit.
        const auto mapped = mTextsForValues.find(v);
        if (mapped != mTextsForValues.end())
        {
            text = mapped->second;
        }
        else if (controller != nullptr)
        {
            if (controller->GetParamNbDiscreteValues() > 0)
            {
                const std::vector<std::string> items = controller->GetItemTexts();
                const std::int32_t index = controller->GetDiscreteValueIndex();
                // An index outside the list leaves the item text empty instead of reading past the
                // end.
                if (index >= 0 && static_cast<std::size_t>(index) < items.size())
                    text = items[static_cast<std::size_t>(index)];
            }
            else
            {
                text = GetParamValueText(paramId);
            }
            const std::string unit = controller->GetUnitText();
            if (mDisplayUnit && !unit.empty())
                text += " " + unit;
        }
    }
    else
    {
        std::ostringstream stream;
        // A new stream takes the global locale, which could write a comma. The classic one keeps
        // the point, so 0.5 with precision 3 shows as "0.500".
        stream.imbue(std::locale::classic());
        stream << std::fixed << std::setprecision(mPrecision) << v;
        text = stream.str();
    }
    SetText(text);
    repaint();
}

void TextSlider::SetParamIdxToPaint(std::int32_t index)
{
    // The base class comes first because the two calls below ask PaintedParamId for the parameter
    // to work on.
    ISlider::SetParamIdxToPaint(index);
    AnalyseItemList();
    UpdateViewFromModel(PaintedParamId());
}

// ---- Painting ------------------------------------------------------------------------------------------------

void TextSlider::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const int W = getWidth();
    const int H = getHeight();
    const int h = mValueMarker ? (H + 1) / 2 : H;
    // Corner marks show that the slider waits for a number. They vanish once the editor is open
    // and are left out when the slider has a border. Each arm is 15% of the height, 6 pixels at
    // 40.
    if (mArmed && !mEditing && mBorderSides == 0)
    {
        const auto w = static_cast<float>(W);
        const auto hf = static_cast<float>(h);
        const float c = 0.15f * hf;
        juce::Path marks;
        const auto mark = [&marks](juce::Point<float> a, juce::Point<float> b, juce::Point<float> d) {
            marks.startNewSubPath(a);
            marks.lineTo(b);
            marks.lineTo(d);
        };
        mark({0, c}, {0, 0}, {c, 0});
        mark({w - c, 0}, {w, 0}, {w, c});
        mark({w, hf - c}, {w, hf}, {w - c, hf});
        mark({c, hf}, {0, hf}, {0, hf - c});
        g.setColour(mTextColour);
        g.strokePath(marks, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    if (mArrowsShown)
    {
        const float s = ArrowSize();
        juce::Font font = mArrowFont;
        // JUCE font heights differ from point sizes by this factor, so dividing by it makes the
        // arrow's point size equal s: 20 with a factor of 0.8 needs a height of 25. The font is a
        // copy, which leaves mArrowFont as loaded.
        const float points = font.getTypefacePtr() != nullptr ? font.getTypefacePtr()->getHeightToPointsFactor() : 1.0f;
        font.setHeight(points > 0.0f ? s / points : s);
        g.setFont(font);
        g.setColour(isMouseOver(true) && mArrowHoverColour.getARGB() != 0x00FFFFFFu ? mArrowHoverColour : mArrowColour);
        const auto k = static_cast<int>(s);
        g.drawText(juce::String::fromUTF8(mArrowIcon.c_str()), W - k, 0, k, H, juce::Justification::centredLeft, false);
    }
    // A negative index becomes huge in this cast; the tests below check the sign and the range
    // before mParams is indexed.
    const auto index = static_cast<std::size_t>(mPaintedIndex);
    if (isEnabled() && mPaintedIndex >= 0 && index < mParams.size() && mParams[index]->mController != nullptr &&
        mParams[index]->mMidiAssignable.PaintOverlay(g))
        g.fillRect(0, 0, W, h);
    PaintOverlay(g);
}

// Fills a bar from the middle towards the right for a positive amount and towards the left for a
// negative one, one pixel above the bottom edge. Rounded bars reach half their thickness past the
// middle, so at amount 0 a full circle remains.
void TextSlider::FillSpan(juce::Graphics& g, float thickness, float amount)
{
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    const float t = H * thickness;
    const float r = mRoundedSpan ? t / 2.0f : 0.0f;
    const float y = H - t - 1.0f;
    const float c = W / 2.0f;
    const float a = c - 2.0f * r;
    float x = 0.0f;
    float width = 0.0f;
    // At width 100 with square ends, amount 0.5 gives 49 * 0.5 = 24.5, a bar from 50 to 74.5.
    // Amount -0.5 takes the other branch and fills 25.5 to 50.
    const float e = (a - 1.0f) * amount;
    if (e >= 0.0f)
    {
        x = c - r;
        width = 2.0f * r + e;
    }
    else
    {
        const float e2 = (1.0f - a) * amount;
        x = c - r - e2;
        width = 2.0f * r + e2;
    }
    if (mRoundedSpan)
        g.fillRoundedRectangle(x, y, width, t, r);
    else
        g.fillRect(x, y, width, t);
}

void TextSlider::DrawValue(juce::Graphics& g, float, float amount, juce::Colour a, juce::Colour b, bool mirrored)
{
    g.setColour(Over(a, b));
    FillSpan(g, mSpanHeight, amount);
    // The mirrored bar reuses the colour set above and is half as thick unless equal thickness is
    // asked for: 10 pixels on one side, 5 on the other.
    if (mirrored)
        FillSpan(g, mBipolarSpanEqualThickness ? mSpanHeight : mSpanHeight / 2.0f, -amount);
}

void TextSlider::DrawMarker(juce::Graphics& g, float, juce::Colour a, juce::Colour b)
{
    if (!mValueMarker)
        return;
    g.setFont(GetScaledFont());
    g.setColour(Over(a, b));
    // The text comes from the painted parameter and not from the value passed in, so a modulation
    // marker shows the same number.
    const std::string text = GetValueText(PaintedParamId(), mDisplayMapping, mDisplayUnit, mPrecision);
    const int H = getHeight();
    g.drawText(juce::String::fromUTF8(text.c_str()), 0, H / 2, getWidth(), H / 2, juce::Justification(mJustification),
               true);
}

void TextSlider::DrawModulation(juce::Graphics& g, const ModulationRange& range, juce::Colour a, juce::Colour)
{
    // Without the fuzzy span this falls back to the marker text, which DrawMarker draws only when
    // mValueMarker is set.
    if (!mFuzzyMarkerSpan)
    {
        DrawMarker(g, range.mValue, a, a);
        return;
    }
    if (range.mFrom > range.mTo)
        return;
    const auto alphaOf = [&a](float factor) {
        // Factors above 1 may overshoot, so the product is capped: alpha 200 with factor 2 gives
        // 255 and not 400.
        return static_cast<juce::uint8>(std::min(juce::roundToInt(static_cast<float>(a.getAlpha()) * factor), 255) &
                                        0xFF);
    };
    const juce::Colour c1 = a.withAlpha(alphaOf(range.mStartAlpha));
    const juce::Colour c2 = a.withAlpha(alphaOf(range.mEndAlpha));
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    const float t = H * mSpanHeight;
    const float r = mRoundedSpan ? t / 2.0f : 0.0f;
    const float y = H - t - 1.0f;
    const float A = W - 2.0f * r;
    // With square ends, width 100 and a range from 0.2 to 0.7, the bar starts at 20 and its length
    // is 80 - 30 = 50, so it ends at 70. The minimums keep start and length from passing the right
    // edge.
    const float x1 = std::min(A * range.mFrom, A);
    const float left = x1 + r;
    const float rest = A - x1;
    const float length = rest - std::min((1.0f - range.mTo) * A, rest);
    g.setGradientFill(juce::ColourGradient(c1, left, y, c2, left + length, y, false));
    if (mRoundedSpan)
        g.fillRoundedRectangle(left, y, length, t, r);
    else
        g.fillRect(left, y, length, t);
}

// ---- Typing ------------------------------------------------------------------------------------------------------

void TextSlider::OutsidePressWatcher::mouseDown(const juce::MouseEvent& event)
{
    juce::Component* source = event.eventComponent;
    if (source == &mOwner)
        return;
    juce::TextEditor* editor = mOwner.mEditor.get();
    // Clicks in a text editor may land on one of its inner components, so its children count as
    // the editor too.
    if (editor != nullptr && (source == editor || editor->isParentOf(source)))
        return;
    mOwner.SetEditing(false);
}

void TextSlider::StartWatchingOutside()
{
    // mWatching pairs each registration with one removal, so both methods may be called
    // repeatedly.
    if (mWatching)
        return;
    juce::Desktop::getInstance().addGlobalMouseListener(&mWatcher);
    mWatching = true;
}

void TextSlider::StopWatchingOutside()
{
    if (!mWatching)
        return;
    juce::Desktop::getInstance().removeGlobalMouseListener(&mWatcher);
    mWatching = false;
}

bool TextSlider::OnMouseAction(std::int32_t phase, const juce::MouseEvent&, std::uint32_t&)
{
    if (phase != kMouseDownPhase || mEditor == nullptr)
        return false;
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // A further press while the slider or its editor has the focus keeps the text typed so far. If
    // the focus has moved elsewhere, typing is armed afresh with an empty editor.
    if (mArmed && focused != nullptr && (focused == this || isParentOf(focused)))
        return false;
    mEditor->clear();
    // JUCE gives the focus only to a component that wants it, and SetEditing(true) switched that
    // off, so it is restored before the grab.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
    mArmed = true;
    StartWatchingOutside();
    repaint();
    return false;
}

bool TextSlider::keyPressed(const juce::KeyPress& key)
{
    if (!mArmed || mEditing || mEditor == nullptr)
        return false;
    const juce::juce_wchar c = key.getTextCharacter();
    const bool allowed = c != 0 && juce::String(kAllowedCharacters).containsChar(c);
    const bool plain = !key.getModifiers().isAnyModifierKeyDown();
    const bool escape = key.getKeyCode() == juce::KeyPress::escapeKey;
    const bool plainReturn = key.getKeyCode() == juce::KeyPress::returnKey && plain;
    // A key that cannot belong to a number disarms the slider and is reported as unused, so JUCE
    // can offer it to the parents.
    if (!allowed && !escape && !plainReturn)
    {
        SetEditing(false);
        return false;
    }
    // The editor is still hidden here. An accepted character changes its text, and
    // textEditorTextChanged then opens it. Return without any digit changes nothing, as the return
    // handler does nothing before editing has begun.
    return mEditor->keyPressed(key);
}

// The one place that switches between text and editor. Closing also clears the editor, stops the
// watcher and disarms the slider, so a new press is needed before typing again. Calling it with
// false twice does no harm.
void TextSlider::SetEditing(bool editing)
{
    mEditing = editing;
    mTextDisplay = !editing;
    if (mEditor != nullptr)
    {
        mEditor->setWantsKeyboardFocus(editing);
        mEditor->setVisible(editing);
        mEditor->setInterceptsMouseClicks(editing, editing);
        mEditor->setCaretVisible(editing);
        if (editing)
        {
            setWantsKeyboardFocus(false);
            // Must follow the calls that make the editor visible and willing to take the focus;
            // JUCE would otherwise not give it the focus.
            mEditor->grabKeyboardFocus();
        }
        else
        {
            mEditor->clear();
        }
    }
    if (!editing)
    {
        StopWatchingOutside();
        mArmed = false;
    }
    repaint();
}

void TextSlider::textEditorTextChanged(juce::TextEditor& editor)
{
    // Only the first change after arming opens the editor; later ones find mEditing set and leave
    // its position and font alone.
    if (!mArmed || mEditing)
        return;
    const juce::Rectangle<int> box = GetTextBox();
    editor.setBounds(box);
    juce::Font font = GetScaledFont();
    // A large text font is cut to the box height plus 2: font 20 in a box of 14 becomes 16.
    font.setHeight(std::min(font.getHeight(), static_cast<float>(box.getHeight() + 2)));
    editor.applyFontToAllText(font);
    editor.setFont(font);
    SetEditing(true);
}

// Numeric items are searched for the typed number, other items are addressed by their index, and a
// continuous parameter goes through its mapping. On false, value is left untouched.
bool TextSlider::ValueOfTypedNumber(float typed, float& value)
{
    IParameterController* controller = ControllerOf(PaintedParamId());
    if (controller == nullptr)
        return false;
    const std::int32_t count = controller->GetParamNbDiscreteValues();
    const auto itemValue = [count](std::size_t i) {
        // Spreads the items evenly over 0 to 1: item 2 of 5 is 2 / 4 = 0.5. A single item gives 0
        // and avoids a division by zero.
        return count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
    };
    if (count > 0 && mNumericItems)
    {
        const std::vector<std::string> items = controller->GetItemTexts();
        const std::size_t n = std::min(items.size(), static_cast<std::size_t>(count));
        if (n == 0)
            return false;
        for (std::size_t i = 0; i < n; ++i)
        {
            const float number = NumberOf(items[i]);
            // Ordered items take the first one that reaches the typed number: with 10, 20, 50,
            // typing 15 picks 20 and so returns 0.5. Unordered items need an exact match.
            if ((mItemOrder == 1 && number >= typed) || (mItemOrder == 2 && number <= typed) ||
                (mItemOrder == 0 && number == typed))
            {
                value = itemValue(i);
                return true;
            }
        }
        if (mItemOrder == 0)
            return false;
        // The number lies beyond the last item, which is then taken: 60 picks 50 in the list
        // above.
        value = itemValue(n - 1);
        return true;
    }
    if (count > 0)
    {
        // Past the last item means the last item.
        const double index = std::max(0.0, std::trunc(static_cast<double>(typed)));
        // The typed number is an index counted from 0 with its fraction dropped: of 5 items, 2.9
        // selects item 2 and returns 0.5, and negative input selects item 0.
        value = std::min(static_cast<float>(index) / static_cast<float>(std::max(count - 1, 1)), 1.0f);
        if (count == 1)
            value = 0.0f;
        return true;
    }
    value = mMapping.MappedToNormalized(typed);
    return true;
}

void TextSlider::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (!mEditing)
        return;
    // Read before SetEditing(false), which clears the editor.
    const float typed = NumberOf(editor.getText().toStdString());
    float value = 0.0f;
    try
    {
        // A number that fits no item leaves the editor open so that the user can correct it; a
        // logic_error below does the same.
        if (!ValueOfTypedNumber(typed, value))
            return;
    }
    catch (const std::logic_error& error)
    {
        VLOG("gui", kLogWarning, "TextSlider ", GetName(), ": typed value refused (", error.what(), ")");
        return;
    }
    ApplyNormalizedValue(value);
    SetEditing(false);
}

void TextSlider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    SetEditing(false);
}

void TextSlider::textEditorFocusLost(juce::TextEditor&)
{
    // Losing the focus drops the typed text without applying it. After a commit this finds the
    // editor already closed.
    SetEditing(false);
}

// ---- Mouse ---------------------------------------------------------------------------------------------------------

void TextSlider::mouseDown(const juce::MouseEvent& event)
{
    const juce::Rectangle<float> text = GetMultilineTextBounds(mText, false);
    const juce::Point<float> at = event.position;
    // Set before the base class handles the press, because IsDragEnabled answers from it. The
    // right and bottom edges do not belong to the text.
    mPressedOnText = at.x >= text.getX() && at.y >= text.getY() && at.x < text.getRight() && at.y < text.getBottom();
    ISlider::mouseDown(event);
}

// The slider does not use the gesture itself and passes it to its parent, with the position
// converted to the parent's coordinates.
void TextSlider::mouseMagnify(const juce::MouseEvent& event, float scale)
{
    if (juce::Component* parent = getParentComponent())
        parent->mouseMagnify(event.getEventRelativeTo(parent), scale);
}
} // namespace Veloran::JuceVeloranLib
