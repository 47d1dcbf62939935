/*
 * Builds one route panel and keeps its colours in step with the route's activation. The
 * constructor makes the lasting parts (power button, title, optional close button), and
 * SetModulation then binds the route's ids and adds sliders, choosing between a single amount and
 * a lower and upper bound. UpdateViewFromModel recolours the parts when the activation parameter
 * reports a change. ClearSliders takes the sliders away again and has to run before a panel is set
 * up a second time, because SetModulation overwrites the slider pointers.
 */
#include "juceveloranlib/src/Quillon/ModPropertiesComp.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/widgets/sliders/CurveSlopeSlider.h"
#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"
#include "juceveloranlib/src/widgets/sliders/features/SumSliderSync.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFaderRandom.h"
#include "juceveloranlib/src/widgets/sliders/features/WithMagnetism.h"

#include <cctype>
#include <cmath>

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

namespace
{
using AmountSlider = SliderComposer<TextSlider, FeatureSets::Magnetic, WithMagnetism>;
using SumSlider = SliderComposer<TextSlider, FeatureSets::ParameterSum, WithParamSum>;

// Turns a failed font lookup into a log entry and a default-constructed font, so a CException
// never reaches the code that colours a slider.
juce::Font FontOrDefault(const char* file)
{
    try
    {
        return CSingleton<ZFont>::GetInstance()->GetFont(file);
    }
    catch (const CException& error)
    {
        // The glyph then shows in the default font: the control still works.
        VLOG("description", 1, error.what());
        return {};
    }
}

// Sets the height that gives the wanted point size: with a factor of 0.75, 12 points need a height
// of 16. A factor of zero or less can't be divided by, so the points then serve as the height.
juce::Font WithPointSize(juce::Font font, float points)
{
    const float factor = HeightToPointsFactor(font);
    font.setHeight(factor > 0.0f ? points / factor : points);
    return font;
}

// The smallest integer rectangle that holds the float one.
juce::Rectangle<int> Enclosing(float x, float y, float w, float h)
{
    // The right and bottom edges are rounded up as sums, not the sizes alone. With x = 10.7 and w
    // = 5.5 the right edge is 16.2, rounded to 17, so the width is 7; rounding w by itself would
    // give 6 and cut the edge off.
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    return {left, top, static_cast<int>(std::ceil(x + w)) - left, static_cast<int>(std::ceil(y + h)) - top};
}

std::string UpperAscii(std::string text)
{
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and stay as they are, so accented
    // letters keep their case. The cast to unsigned char matters because toupper is undefined for
    // negative values.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Hovering uses the active colour even while the button is off. The table is filled first, since
// the last call picks the colour for the present toggle state.
void SetStateColours(Button& button, const ModPropertiesStyle& style)
{
    button.mUseStateTextColours = true;
    button.mStateTextColours = {style.textColourInactive, style.textColourActive, style.textColourActive};
    button.SetHoverColour(style.textColourActive);
    button.ApplyStateColour(button.GetToggleState());
}
} // namespace

ModPropertiesStyle ModPropertiesStyle::Scaled(float scale) const
{
    ModPropertiesStyle scaled = *this;
    scaled.textFont.setHeight(textFont.getHeight() * scale);
    // The title takes the text font's point size, not its own, and multiplies it by the scale
    // once: the height is read from this style, whose text font is still unscaled.
    scaled.titleFont = WithPointSize(titleFont, textFont.getHeight() * HeightToPointsFactor(textFont) * scale);
    scaled.iconFontSize = iconFontSize * scale;
    scaled.borderThickness = borderThickness * scale;
    return scaled;
}

// The order of the ids handed to IViewControlled is fixed: index 0 is the activation and index 1
// the amount. IsRouteOn, the id getters and SetModulation all count on it.
ModPropertiesComp::ModPropertiesComp(const std::string& name, UI::IParameterControllerGenerator* generator,
                                     int destIndex, int srcIndex, std::uint32_t amountId, std::uint32_t activatedId,
                                     int width, int height, bool showCloseButton, const ModPropertiesStyle& style)
    : SmartComponent(name), IViewControlled(generator, std::vector<std::uint32_t>{activatedId, amountId}, this),
      mDestIndex(destIndex), mSrcIndex(srcIndex), mShowCloseButton(showCloseButton), mStyle(style)
{
    mTitle = new UI::SmartComponent(name + "_Title");
    mActivateButton = new ButtonControlled(name + "_Activate", true, generator, activatedId);
    if (showCloseButton)
    {
        mCloseButton = new Button(name + "_Close", false);
        mCloseButton->mIgnoreAlphaHitTest = true;
    }
    setSize(width, height);
    // The title lets clicks through to whatever lies behind it.
    mTitle->setInterceptsMouseClicks(false, false);
    // Glyphs on a clear background: hit-tested by alpha they would take no click at all.
    mActivateButton->mIgnoreAlphaHitTest = true;
    mTitle->mEllipsize = true;
    // The title gets what the 20 pixel buttons leave over: a panel 200 wide gives it 160 with a
    // close button and 180 without.
    const int titleWidth = showCloseButton ? width - 40 : width - 20;
    AddPart(mActivateButton, {0, 0, 20, 20});
    AddPart(mTitle, {20, 0, titleWidth, 20});
    const juce::Font symbols = CSingleton<ZLookAndFeel>::GetInstance()->GetFontAwesomeFont();
    if (showCloseButton)
    {
        AddPart(mCloseButton, {width - 20, 0, 20, 20});
        mCloseButton->SetFont(WithPointSize(symbols, mStyle.iconFontSize));
        mCloseButton->SetText(kCloseGlyph);
        SetStateColours(*mCloseButton, mStyle);
    }
    SetStateColours(*mActivateButton, mStyle);
    SetFont(mStyle.textFont);
    mTextColour = mStyle.textColourActive;
    mTitle->SetFont(mStyle.titleFont);
    mTitle->SetTextColour(mStyle.textColourActive);
    mActivateButton->SetFont(WithPointSize(symbols, mStyle.iconFontSize * 0.8f));
    mActivateButton->mTextActive = kPowerGlyph;
    mActivateButton->mTextInactive = kPowerGlyph;
    mActivateButton->SetText(kPowerGlyph);
    if (mStyle.borderColour != juce::Colour(0x00FFFFFFu))
    {
        mBorder = true;
        mBorderSides = kSideRight;
        mBorderColour = mStyle.borderColour;
        // The thickness is stored as a share of the width: 1 on a panel 200 wide becomes 0.005. A
        // width of zero skips the division.
        mBorderThickness = width > 0 ? mStyle.borderThickness / static_cast<float>(width) : mStyle.borderThickness;
    }
    // The panel's own area ignores the mouse while its children still receive clicks.
    setInterceptsMouseClicks(false, true);
    mTitle->UpdateAfterChildrenLoading();
    mActivateButton->UpdateAfterChildrenLoading();
    if (mCloseButton != nullptr)
        mCloseButton->UpdateAfterChildrenLoading();
    mBackgroundColour = mStyle.backgroundColour;
}

// The sliders go while the base classes that hold them as children are still alive.
ModPropertiesComp::~ModPropertiesComp()
{
    ClearSliders();
}

// Registers the part twice, in JUCE's component tree and in the smart child list, so removal has
// to undo both, as RemoveSlider does. addChildComponent leaves visibility alone, hence the
// explicit setVisible. The view context comes last, once the part has a parent to take it from.
void ModPropertiesComp::AddPart(UI::SmartComponent* part, juce::Rectangle<int> bounds)
{
    part->setBounds(bounds);
    part->ResizeDrawables();
    part->setVisible(true);
    addChildComponent(part);
    AddSmartChild(part);
    part->InheritViewContext();
}

// The panel updates its own context first, so that its parts then inherit the new one.
void ModPropertiesComp::InheritViewContext()
{
    SmartComponent::InheritViewContext();
    for (juce::Component* child : getChildren())
        if (auto* part = dynamic_cast<UI::SmartComponent*>(child))
            part->InheritViewContext();
}

// An unbound activation counts as off and no controller is asked for. A value of exactly 0.5 is
// off too.
bool ModPropertiesComp::IsRouteOn()
{
    const std::uint32_t id = GetParamIdFromIdx(0);
    return id != kNoParam && GetParameterController(id).GetValue() > 0.5f;
}

void ModPropertiesComp::ColourSlider(ISlider& slider, bool withBackground, bool arrows)
{
    const bool on = IsRouteOn();
    const juce::Colour text = on ? mStyle.amountTextColourActive : mStyle.textColourInactive;
    slider.SetTextColour(text);
    if (withBackground)
    {
        slider.mBackgroundColour = on ? mStyle.amountColourActive : mStyle.amountColourInactive;
        slider.mRoundedCorners = kAllSides;
        const float width = static_cast<float>(slider.getWidth());
        // The corner size is a share of the width as well: 3 pixels on a slider 60 wide is 0.05.
        slider.mCornerSize = width > 0.0f ? 3.0f / width : 3.0f;
    }
    if (arrows)
        if (auto* textSlider = dynamic_cast<TextSlider*>(&slider))
        {
            textSlider->mArrowsShown = true;
            textSlider->mArrowColour = text;
            textSlider->mArrowHoverColour = text;
            textSlider->mArrowFont = WithPointSize(FontOrDefault("Veloran.ttf"), mStyle.iconFontSize * 0.7f);
            textSlider->mArrowIcon = kArrowsGlyph;
        }
    slider.repaint();
}

// Binds the panel to a route and builds its sliders. The bounds pair appears only when both the
// base id and the sum id are given; otherwise there is one amount slider. A remap id adds the
// curve in either mode.
void ModPropertiesComp::SetModulation(const std::string& displayName, const std::string&, int destIndex, int srcIndex,
                                      std::uint32_t amountId, std::uint32_t activatedId, std::uint32_t remapId,
                                      std::uint32_t minMaxBaseId, std::uint32_t sumResultId, bool isLayerPartRoute)
{
    mUpdating = true;
    mDestIndex = destIndex;
    mSrcIndex = srcIndex;
    mActivateButton->SetParamIdForIndex(0, activatedId);
    mActivateButton->UpdateViewFromModel(activatedId);
    SetParamIdForIndex(0, activatedId);
    SetParamIdForIndex(1, amountId);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float s = GetScaleFactor() > 0.0f ? GetScaleFactor() : 1.0f;
    const bool remap = remapId != kNoId;
    // Worked for w = 200 and s = 1: the amount alone is 110 wide at x = 45. With a curve it
    // shrinks to 70 and starts at 27.5, so that amount, 20 pixel gap and 55 pixel curve are
    // centred together.
    const float G = (remap ? 0.35f : 0.55f) * w;
    const float H = 55.0f * s;
    const float Y = 0.4f * h;
    const float I = 0.28f * w;
    const float J = (w - (2.0f * I + H)) * 0.25f;
    const float X = remap ? (w - (H + G + 20.0f * s)) * 0.5f : (w - G) * 0.5f;
    const ISliderAttribute record;
    auto* generator = GetGenerator();
    const auto place = [this](ISlider& slider, juce::Rectangle<int> bounds) { AddPart(&slider, bounds); };
    if (minMaxBaseId != kNoId && sumResultId != kNoId)
    {
        mMinSlider = new TextSlider(GetName() + "_Min", record, generator, {minMaxBaseId});
        place(*mMinSlider, Enclosing(J, Y, I, H));
        ColourSlider(*mMinSlider, true, true);
        auto* max = new SumSlider(GetName() + "_Max", record, generator, {sumResultId, minMaxBaseId, amountId});
        // These indices are positions in the id list just passed: result first, then base, then
        // amount. Reordering the list means changing them too.
        max->mBaseIndex = 1;
        max->mOffsetIndex = 2;
        max->mResultIndex = 0;
        max->ForgetWrittenValues();
        mMaxSlider = max;
        place(*mMaxSlider, Enclosing(2.0f * J + I, Y, I, H));
        ColourSlider(*mMaxSlider, true, false);
        mMinSlider->UpdateAfterChildrenLoading();
        mMinSlider->mDisplayMapping = false;
        mMinSlider->mDisplayUnit = false;
        // The sum slider has its display settings before its text editor is made.
        mMaxSlider->mDisplayMapping = false;
        mMaxSlider->mDisplayUnit = false;
        mMaxSlider->UpdateAfterChildrenLoading();
        mMinSlider->UpdateViewFromModel(minMaxBaseId);
        SyncSumSliderOnce(*max, amountId);
    }
    else
    {
        auto* amount = new AmountSlider(GetName() + "_Amount", record, generator, {amountId});
        // The zones join without a jump: the middle one holds 0.5 from start to end, and the last
        // goes on from 0.5 to 1.0.
        amount->mZones = {{0.0f, 0.5f, 0.0f, 0.5f, false, {}},
                          {0.5f, 0.7f, 0.5f, 0.5f, false, {}},
                          {0.7f, 1.2f, 0.5f, 1.0f, false, {}}};
        amount->mPrecision = 2;
        mAmountSlider = amount;
        place(*mAmountSlider, Enclosing(X, Y, G, H));
        ColourSlider(*mAmountSlider, true, true);
        mAmountSlider->UpdateAfterChildrenLoading();
        mAmountSlider->UpdateViewFromModel(amountId);
    }
    if (remap)
    {
        // A non-null lower slider tells that the bounds were built above.
        const float x = mMinSlider != nullptr ? 3.0f * J + 2.0f * I : X + G + 20.0f * s;
        mRemapSlider = new CurveSlopeSlider(GetName() + "_Remap", record, generator, {remapId});
        place(*mRemapSlider, Enclosing(x, Y, H, H));
        mRemapSlider->mMargin = 10.0f;
        ColourSlider(*mRemapSlider, true, false);
        mRemapSlider->UpdateAfterChildrenLoading();
        mRemapSlider->UpdateViewFromModel(remapId);
    }
    // Such routes can be neither switched off nor removed here.
    mActivateButton->setVisible(!isLayerPartRoute);
    if (mCloseButton != nullptr)
        mCloseButton->setVisible(!isLayerPartRoute);
    mTitle->SetText(UpperAscii(displayName));
    mTitle->repaint();
    // Works only because index 0 was bound above; with another id there the call would return
    // before colouring the title.
    UpdateViewFromModel(activatedId);
    repaint();
    mUpdating = false;
}

// Detaches the slider from the component tree before deleting it. The caller's pointer dangles
// afterwards, so ClearSliders sets it to null.
void ModPropertiesComp::RemoveSlider(ISlider* slider)
{
    if (slider == nullptr)
        return;
    removeChildComponent(slider);
    DeleteSmartChild(slider);
}

// Can be called repeatedly, as null pointers are skipped. The nulls also tell UpdateViewFromModel
// which mode is in use.
void ModPropertiesComp::ClearSliders()
{
    RemoveSlider(mAmountSlider);
    RemoveSlider(mRemapSlider);
    RemoveSlider(mMinSlider);
    RemoveSlider(mMaxSlider);
    mAmountSlider = nullptr;
    mRemapSlider = nullptr;
    mMinSlider = nullptr;
    mMaxSlider = nullptr;
}

void ModPropertiesComp::UpdateViewFromModel(std::uint32_t paramId)
{
    // Amount changes stop here, since the sliders are bound to their parameters themselves. The
    // second test matters when index 0 is unbound: kNoParam would then match itself.
    if (paramId != GetParamIdFromIdx(0) || paramId == kNoParam)
        return;
    const bool on = IsRouteOn();
    if (mAmountSlider != nullptr)
    {
        ColourSlider(*mAmountSlider, true, true);
        if (mRemapSlider != nullptr)
            ColourSlider(*mRemapSlider, true, false);
    }
    else if (mMinSlider != nullptr && mMaxSlider != nullptr)
    {
        // Their backgrounds keep the set-up's colours.
        const juce::Colour text = on ? mStyle.amountTextColourActive : mStyle.textColourInactive;
        mMinSlider->SetTextColour(text);
        mMaxSlider->SetTextColour(text);
    }
    mTitle->SetTextColour(on ? mStyle.textColourActive : mStyle.textColourInactive);
    mTitle->repaint();
    repaint();
}
} // namespace Veloran::JuceVeloranLib::Quillon
