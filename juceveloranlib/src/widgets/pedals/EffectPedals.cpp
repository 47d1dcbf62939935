/*
 * Builds the pedal board from its XML element and keeps the view in step with its parameters.
 * Create reads the attributes and binds the parameter ids; once the children are loaded they are
 * sorted into two lists and the cable components are made a single time, hidden or shown later as
 * needed. Parameter changes and relayouts both end in Refresh, which settles duplicate choices,
 * shows and places the children, and then lets UpdateCables pick the cables. A parameter's
 * discrete value serves directly as an index into the child lists, so the order of the children
 * matters.
 */
#include "juceveloranlib/src/widgets/pedals/EffectPedals.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "EffectPedals.cpp";
// More pictures than this are no board: the count would only size huge lists.
constexpr int kMaxSlots = 256;

// Cuts toward zero, so 10.9 gives 10 and -3.7 gives -3. The value must fit an int, as the cast
// does not check it.
int Trunc(double value)
{
    return static_cast<int>(std::trunc(value));
}
} // namespace

EffectPedals::EffectPedals(const std::string& name, UI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& ids, EffectPedalsAttributes attributes)
    : SmartComponent(name), IViewControlled(generator, ids, this), mAttributes(std::move(attributes))
{}

EffectPedals::~EffectPedals() = default;

EffectPedalsAttributes EffectPedals::ReadAttributes(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto find = [&](std::string_view attribute) { return UI::FindAttribute(attribute, node, style); };
    // Leaves text untouched when the attribute is missing, so a caller may use it only after a
    // true result. That is why one prefix variable can serve several attributes below.
    const auto path = [&](std::string_view attribute, std::string& text) {
        const XmlTools::Attribute* a = find(attribute);
        if (a != nullptr)
            text = AttributeReading::Text(a, context);
        return a != nullptr;
    };
    EffectPedalsAttributes attributes;
    std::string prefix;
    // The input cable has one picture for all positions, so the number 1 is fixed instead of
    // counted.
    if (path("cable-in-img-path", prefix))
        attributes.mInputCable = prefix + "1.png";
    const XmlTools::Attribute* slots = find("nb-slots");
    UI::CheckRequired(slots, kSource, __LINE__, "nb-slots", "");
    const std::string slotsText = UI::ValueOf(slots);
    // The range is checked before any list is filled, because count sets the length of the loops
    // below.
    const int count = UI::StoiFromText(slotsText);
    if (count < 0 || count > kMaxSlots)
        throw CException("Attribute (nb-slots) must lie between 0 and " + std::to_string(kMaxSlots) + ": " + slotsText,
                         kSource, __LINE__);
    const XmlTools::Attribute* width = find("slot-width");
    UI::CheckRequired(width, kSource, __LINE__, "slot-width", "");
    attributes.mSlotWidth = AttributeReading::WholeNumber(width, context, "effect-pedals");
    // Turns a path prefix into numbered file names starting at 1: prefix "out" with n = 3 gives
    // out1.png, out2.png and out3.png, stored at indices 0 to 2. A missing attribute leaves the
    // list empty, and n of zero or less adds nothing.
    const auto list = [&](std::string_view attribute, int n, std::vector<std::string>& out) {
        std::string text;
        if (!path(attribute, text))
            return;
        for (int k = 1; k <= n; ++k)
            out.push_back(text + std::to_string(k) + ".png");
    };
    list("cable-out-img-path", count, attributes.mOutputCables);
    list("cable-direct-out-img-path", count, attributes.mDirectOutputCables);
    // Link pictures are numbered by the distance between two positions, not by position. Four
    // positions have distances 1 to 3, hence one picture fewer than the output cables.
    list("cable-link-img-path", count - 1, attributes.mLinkCables);
    if (path("cable-nostomp-img-path", prefix))
        attributes.mNoStompCable = prefix + ".png";
    if (path("cable-nostomp-direct-img-path", prefix))
        attributes.mNoStompDirectCable = prefix + ".png";
    return attributes;
}

std::unique_ptr<UI::SmartComponent> EffectPedals::Create(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // The single id counts only when no id list was given.
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    EffectPedalsAttributes attributes = ReadAttributes(node, context);
    auto board = std::make_unique<EffectPedals>(name, context.mControllerGenerator, ids, std::move(attributes));
    UI::ApplyParameterAttributes(node, name, context, params, *board, true);
    return board;
}

// Every parameter but the first stands for a position, so 5 parameters give 4 positions. The cast
// to int comes before the subtraction, so that no parameters give -1, raised to 0, and not a huge
// unsigned number.
int EffectPedals::GetPositionCount() const
{
    return std::max(0, static_cast<int>(GetParamCount()) - 1);
}

// A place is an index into the bound parameters. A place out of range or without a controller
// reads as 0, the same value as an empty slot, so callers need no check of their own.
std::int32_t EffectPedals::DiscreteAt(std::size_t place)
{
    if (place >= GetParamCount() || GetParams()[place]->mController == nullptr)
        return 0;
    return GetParams()[place]->mController->GetDiscreteValueIndex();
}

// Slot k is read from place k + 1, since places 0 and 1 hold the routing and the first pedal. Slot
// 0 or below gives 0, so the first pedal must be read with DiscreteAt(1).
std::int32_t EffectPedals::SlotValue(int slot)
{
    return slot >= 1 ? DiscreteAt(static_cast<std::size_t>(slot) + 1) : 0;
}

// Scales with the board: a slot of 100 on a board loaded at width 800 is 0.125 of it, so at width
// 1200 it measures 150 pixels.
int EffectPedals::SlotWidthPixels() const
{
    return Trunc(getWidth() * static_cast<double>(mRelativeSlotWidth));
}

// The lists are appended to and never cleared here, so this counts on running once for each board.
// The cables are made after the loop, because they become smart children too and would otherwise
// be visited by it.
void EffectPedals::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    for (std::size_t i = 0; i < GetSmartChildCount(); ++i)
    {
        SmartComponent* child = GetSmartChild(static_cast<unsigned>(i));
        if (child == nullptr)
            continue;
        // Every child, also one that is neither pedal nor effect, starts hidden.
        child->setVisible(false);
        child->setAlwaysOnTop(true);
        // "Pedal" is tested first, so a name holding both words lands among the pedals. The order
        // of loading fixes the index by which a parameter value finds the child.
        if (child->GetName().find("Pedal") != std::string::npos)
            mPedals.push_back(child);
        else if (child->GetName().find("Effect") != std::string::npos)
            mEffects.push_back(child);
    }
    const int w = getWidth();
    // The width at this moment is the reference for later scaling. A board without width gets 0,
    // which avoids a division by zero and puts all slots at the left edge.
    mRelativeSlotWidth = w > 0 ? static_cast<float>(mAttributes.mSlotWidth) / static_cast<float>(w) : 0.0f;
    if (mPedals.empty())
    {
        VLOG("init", 4, "The list of pedals is empty ", "EffectPedals::UpdateAfterChildrenLoading ", __LINE__);
        return;
    }
    CreateCables();
    // The board shows its parameters from the start, not from their first change.
    if (!mEffects.empty())
        Refresh(kNoParam);
}

// Passing kNoParam means no slot counts as just chosen, so this refresh changes the view without
// writing to a parameter.
void EffectPedals::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    if (!mPedals.empty() && !mEffects.empty())
        Refresh(kNoParam);
}

// The bounds callback gets the picture's width and height and is run before this returns, so
// callers may pass lambdas that capture their locals by reference.
UI::SmartComponent* EffectPedals::MakeCable(const std::string& name, const std::string& picture,
                                            const std::string& missingText, bool atBack,
                                            const std::function<juce::Rectangle<int>(int, int)>& bounds)
{
    auto cable = std::make_unique<SmartComponent>(name);
    // Cables may lie over other parts of the board, so clicks must pass through them.
    cable->setInterceptsMouseClicks(false, false);
    const bool found = !picture.empty() && cable->SetDrawableImage("bg-image", picture, true);
    const juce::Image& image = cable->GetDrawableImage("bg-image");
    if (!found || !image.isValid())
    {
        VLOG("init", 4, missingText, picture);
        // Kept, so it is freed with the board.
        mUnplaced.push_back(std::move(cable));
        return nullptr;
    }
    cable->setBounds(bounds(image.getWidth(), image.getHeight()));
    SmartComponent* made = cable.release();
    // Pedals and effects were set always on top, so JUCE keeps both kinds of cable beneath them.
    // This choice only orders the cables and other plain children among themselves.
    if (atBack)
    {
        addAndMakeVisible(made, 0);
        made->toBack();
    }
    else
        addAndMakeVisible(made);
    AddSmartChild(made);
    made->ResizeDrawables();
    // Only placed cables enter this list, which UpdateCables walks to hide everything before it
    // shows the current route.
    mAllCables.push_back(made);
    return made;
}

// Needs at least one pedal, since the first one's right edge and top anchor the layout; the caller
// checks this. Positions are computed from the present size, for every pair of positions that
// could ever be connected.
void EffectPedals::CreateCables()
{
    const int P = GetPositionCount();
    const double W = getWidth();
    const double rel = mRelativeSlotWidth;
    const int S = SlotWidthPixels();
    const int R = mPedals.front()->getRight();
    const int Y = mPedals.front()->getY();
    // An index beyond the list gives an empty name, which MakeCable treats as a missing picture.
    const auto picture = [](const std::vector<std::string>& list, int index) {
        return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                           : std::string();
    };
    mCables.assign(static_cast<std::size_t>(P), Cables{});
    for (int p = 0; p < P; ++p)
    {
        Cables& cables = mCables[static_cast<std::size_t>(p)];
        // Sized for all positions so a target can index it directly; entries up to and including p
        // stay null, as links only run to the right.
        cables.mLinks.assign(static_cast<std::size_t>(P), nullptr);
        cables.mInput = MakeCable(
            "In Cable " + std::to_string(p), mAttributes.mInputCable, "There is no background image for the IN cable ",
            false, [&](int iw, int ih) { return juce::Rectangle<int>(Trunc(W * rel * p), S / 6 + Y - ih, iw, ih); });
        // Without an input cable the position also gets no links and no output cables.
        if (cables.mInput == nullptr)
            continue;
        // With three positions, position 0 links to 1 with picture index 0 and to 2 with index 1,
        // while position 1 links to 2 with index 0 again. For p = 1, a slot width of 100 and R =
        // 120, the cable starts at x = 100 + 120 - 50 = 170.
        for (int t = p + 1; t < P; ++t)
            cables.mLinks[static_cast<std::size_t>(t)] =
                MakeCable("Link Cable " + std::to_string(p) + " to " + std::to_string(t),
                          picture(mAttributes.mLinkCables, t - p - 1),
                          "There is no background image for the link cable ", false, [&](int iw, int ih) {
                              return juce::Rectangle<int>(Trunc(W * rel * p + R - S / 2), Y - S / 4, iw, ih);
                          });
        // The place is the same for every position; only the picture, chosen by p, differs. The
        // component is made a little larger than its picture.
        const auto outBounds = [&](int iw, int ih) {
            return juce::Rectangle<int>(R - S / 2, Y - S / 3 - 12, iw + 20, ih + 10);
        };
        cables.mOutput = MakeCable("Out Cable " + std::to_string(p), picture(mAttributes.mOutputCables, p),
                                   "There is no background image for the out cable ", false, outBounds);
        if (cables.mOutput == nullptr)
            continue;
        cables.mDirectOutput = MakeCable("Out Cable " + std::to_string(p), picture(mAttributes.mDirectOutputCables, p),
                                         "There is no background image for the direct out cable ", true, outBounds);
    }
    // Integer arithmetic: a slot width of 100 gives 40 + 8 = 48.
    const int y = (2 * S) / 5 + 8;
    mNoStomp = MakeCable(
        "No Stomp Cable", mAttributes.mNoStompCable, "There is no background image for the no stomp cable ", true,
        [&](int iw, int ih) { return juce::Rectangle<int>(Trunc(rel * 2 * W + S / 3) + 128, y, iw + 20, ih + 10); });
    // The direct variant is made only when the plain one has its picture.
    if (mNoStomp == nullptr)
        return;
    mNoStompDirect =
        MakeCable("No Stomp Direct Cable", mAttributes.mNoStompDirectCable,
                  "There is no background image for the no stomp direct cable ", true, [&](int iw, int ih) {
                      return juce::Rectangle<int>(Trunc(rel * 2 * W + 30) + 128, y, iw + 20, ih + 10);
                  });
}

void EffectPedals::UpdateViewFromModel(std::uint32_t paramId)
{
    Refresh(paramId);
}

void EffectPedals::Refresh(std::uint32_t paramId)
{
    const std::size_t count = GetParamCount();
    // One effect stands in at most one slot: the one just chosen wins.
    if (paramId != kNoParam)
        for (std::size_t place = 2; place < count; ++place)
        {
            if (GetParams()[place]->mParamId != paramId)
                continue;
            const std::int32_t chosen = DiscreteAt(place);
            // Value 0 is an empty slot, and any number of slots may be empty together.
            if (chosen == 0)
                break;
            // If place 4 has just been set to 5 while place 2 also holds 5, place 2 is set to zero
            // and place 4 keeps the effect. Each write is framed by BeginEdit and EndEdit as one
            // edit.
            for (std::size_t other = 2; other < count; ++other)
            {
                IParameterController* controller = GetParams()[other]->mController.get();
                if (other == place || controller == nullptr || DiscreteAt(other) != chosen)
                    continue;
                controller->BeginEdit();
                controller->SetValue(0.0f, false);
                controller->EndEdit();
            }
            break;
        }
    for (SmartComponent* pedal : mPedals)
        pedal->setVisible(false);
    // Values beyond the children show nothing.
    const std::int32_t first = DiscreteAt(1);
    if (first >= 0 && static_cast<std::size_t>(first) < mPedals.size())
        mPedals[static_cast<std::size_t>(first)]->setVisible(true);
    for (SmartComponent* effect : mEffects)
        effect->setVisible(false);
    const double W = getWidth();
    for (std::size_t place = 2; place < count; ++place)
    {
        const std::int32_t value = DiscreteAt(place);
        if (value < 0 || static_cast<std::size_t>(value) >= mEffects.size())
            continue;
        SmartComponent* effect = mEffects[static_cast<std::size_t>(value)];
        // Place 2 is slot 1, so k is the slot number. On a board 800 wide with a relative slot
        // width of 0.125, slot 2 puts its effect at x = 200 + 10 = 210; the height is left as it
        // was.
        const auto k = static_cast<double>(place - 1);
        effect->setTopLeftPosition(Trunc(W * mRelativeSlotWidth * k) + 10, effect->getY());
        effect->setVisible(true);
    }
    UpdateCables();
    repaint();
}

void EffectPedals::ShowCable(SmartComponent* cable)
{
    if (cable != nullptr)
        cable->setVisible(true);
}

// Only switches visibility; no cable is moved here. If the pedal and slot 2 are in use and slot 1
// is empty, mActive is 0, 2: the input of 0, the link from 0 to 2 and an output of 2 are shown.
void EffectPedals::UpdateCables()
{
    mActive.clear();
    // Position 0 is read apart because SlotValue returns 0 for it. Positions are added in rising
    // order, which the links depend on.
    if (DiscreteAt(1) != 0)
        mActive.push_back(0);
    for (int k = 1; k < GetPositionCount(); ++k)
        if (SlotValue(k) != 0)
            mActive.push_back(k);
    for (SmartComponent* cable : mAllCables)
        cable->setVisible(false);
    const bool routed = DiscreteAt(0) != 0;
    if (mActive.empty())
    {
        SmartComponent* bypass = routed ? mNoStomp : mNoStompDirect;
        ShowCable(bypass);
        if (bypass != nullptr)
            bypass->toBack();
        return;
    }
    // Gives null when no cables were built, as on a board without pedals.
    const auto cablesOf = [this](int position) -> const Cables* {
        return position >= 0 && static_cast<std::size_t>(position) < mCables.size()
                   ? &mCables[static_cast<std::size_t>(position)]
                   : nullptr;
    };
    if (const Cables* first = cablesOf(mActive.front()))
        ShowCable(first->mInput);
    // The condition is written as i + 1 < size to avoid subtracting from an unsigned size. A link
    // whose picture was missing is null, which ShowCable skips.
    for (std::size_t i = 0; i + 1 < mActive.size(); ++i)
        if (const Cables* from = cablesOf(mActive[i]))
            ShowCable(from->mLinks[static_cast<std::size_t>(mActive[i + 1])]);
    if (const Cables* last = cablesOf(mActive.back()))
        ShowCable(routed ? last->mOutput : last->mDirectOutput);
}

// The base lays out first, then Refresh sets the effects' x from the new width. The lists are
// still empty before the children are loaded, and nothing is refreshed then.
void EffectPedals::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (!mPedals.empty() && !mEffects.empty())
        Refresh(kNoParam);
}

} // namespace Veloran::JuceVeloranLib
