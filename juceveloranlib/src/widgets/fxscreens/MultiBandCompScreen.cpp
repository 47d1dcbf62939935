/*
 * Shows three bands side by side, each with a lower and an upper side made of a threshold handle
 * and a region beyond it whose grid spacing shows the ratio. Role numbers join the parts: Layout
 * turns threshold roles into mHandles, mouseMove turns a point into mHovered, and press, drag,
 * release, double click and tooltips act on mHovered. Edits go to the controllers, and
 * UpdateViewFromModel answers changes with a new layout or a repaint. PaintBackground draws from
 * mHandles, so Layout has to run first.
 */
#include "juceveloranlib/src/widgets/fxscreens/MultiBandCompScreen.h"

#include "basictools/math/mapping/FormatFloat.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"
#include "juceveloranlib/src/widgets/fxscreens/FXCurves.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

const std::vector<std::string>& MultiBandCompScreen::RoleNames()
{
    // The order fixes the role numbers as 4 * band + 2 * side + kind, with thresh 0 and ratio 1,
    // so high-above-ratio is 8 + 2 + 1 = 11. The switches follow at 12 to 14. Reordering the names
    // would break that arithmetic in the methods below.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* band : {"low-", "mid-", "high-"})
            for (const char* side : {"below-", "above-"})
                for (const char* kind : {"thresh", "ratio"})
                    all.push_back(std::string(band) + side + kind);
        all.insert(all.end(), {"low-onoff", "high-onoff", "mode"});
        return all;
    }();
    return names;
}

MultiBandCompScreen::MultiBandCompScreen(const std::string& title, UI::IParameterControllerGenerator* generator,
                                         const UI::ParamRoleSpecification& roles)
    : SmartComponent(title), IViewControlledWithParamList(generator, this, roles)
{
    const auto mappingOf = [this](int role) {
        UI::IParameterController* controller =
            RoleId(role) != kNoParam ? FindScreenController(*this, RoleId(role)) : nullptr;
        return controller != nullptr ? controller->GetParamMapping() : ParamMapping();
    };
    // The low band's mappings (roles 0, 1 and 3) serve all three bands. A role without a
    // controller gets a default ParamMapping.
    mThresholdMapping = mappingOf(0);
    mBelowRatioMapping = mappingOf(1);
    mAboveRatioMapping = mappingOf(3);
    mDisplayMapping = mThresholdMapping;
    // Five units of headroom at each end keep a handle at its limit off the screen's edge:
    // thresholds of -60 to 0 are shown on -65 to 5.
    mDisplayMapping.SetRange(mThresholdMapping.GetMin() - 5.0f, mThresholdMapping.GetMax() + 5.0f);
}

MultiBandCompScreen::~MultiBandCompScreen()
{
    EndGestures();
}

std::unique_ptr<UI::SmartComponent> MultiBandCompScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                                UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, title, context);
    const UI::ParamRoleSpecification roles{RoleNames().size(), RoleNames(), params.mTitles, params.mIds};
    auto screen = std::make_unique<MultiBandCompScreen>(title, context.mControllerGenerator, roles);
    UI::RegisterParamTooltip(screen.get(), *screen, context.mTooltipManager, params);
    return screen;
}

int MultiBandCompScreen::RoleOf(std::uint32_t id) const
{
    if (id == kNoParam)
        return -1;
    // The index in mParamIds is the role; an id bound twice is found at its first role only.
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), id);
    return found == mParamIds.end() ? -1 : static_cast<int>(found - mParamIds.begin());
}

float MultiBandCompScreen::Value(int role)
{
    const std::uint32_t id = RoleId(role);
    UI::IParameterController* controller = id != kNoParam ? FindScreenController(*this, id) : nullptr;
    return controller != nullptr ? FXCurves::Normalised(controller->GetValue()) : 0.0f;
}

bool MultiBandCompScreen::IsSideHidden(int band, int side)
{
    // The middle band has no switch of its own, and the mode switch hides the lower side of all
    // bands.
    if ((band == 0 && !IsOn(kLowOnOff)) || (band == 2 && !IsOn(kHighOnOff)))
        return true;
    return side == 0 && IsOn(kMode);
}

void MultiBandCompScreen::Layout()
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float third = w / 3.0f;
    const float inset = 0.2f * third;
    const float handleHeight = 0.08f * h;
    const bool lowOn = IsOn(kLowOnOff);
    const bool highOn = IsOn(kHighOnOff);
    // The middle band takes over the column of a band that is off. With width 300 and only the low
    // band off it spans 0 to 200, and its handle, inset by 10 at each end, runs from 10 to 190.
    const std::array<std::pair<float, float>, 3> columns = {
        std::pair<float, float>{0.0f, third}, {lowOn ? third : 0.0f, highOn ? 2.0f * third : w}, {2.0f * third, w}};
    for (int b = 0; b < 3; ++b)
        for (int s = 0; s < 2; ++s)
        {
            juce::Rectangle<float>& handle = mHandles[Slot(b, s)];
            if (IsSideHidden(b, s))
            {
                // An empty rectangle marks a hidden side: the hit test cannot match it and
                // painting skips it.
                handle = {};
                continue;
            }
            const auto [l, r] = columns[static_cast<std::size_t>(b)];
            // Threshold and display ranges differ, so the value passes through real units. On
            // linear mappings of -60 to 0 and -65 to 5, a normalised 0 is -60 and lies at 5 / 70,
            // about 0.07 of the height.
            const float t = mThresholdMapping.NormalizedToMapped(Value(4 * b + 2 * s));
            const float p = mDisplayMapping.MappedToNormalized(t);
            // The handle is centred on the threshold; PaintBackground relies on this when it reads
            // the centre back.
            handle = {l + inset / 2.0f, (1.0f - p) * h - handleHeight / 2.0f, (r - l) - inset, handleHeight};
        }
    repaint();
}

void MultiBandCompScreen::UpdateChildrenBounds()
{
    Layout();
}

void MultiBandCompScreen::UpdateViewFromModel(std::uint32_t id)
{
    const int i = RoleOf(id);
    if (i >= 0 && i <= 11)
    {
        // A hidden side needs nothing now: the switch that shows it again goes through Layout,
        // which reads the values afresh.
        if (IsSideHidden(i / 4, (i % 4) / 2))
            return;
        // Odd roles are ratios, which change a grid but move no handle.
        if (i % 2 == 1)
            repaint();
        else
            Layout();
        return;
    }
    // Switches hide or widen whole columns; an id without a role gets the same full layout.
    Layout();
}

std::string MultiBandCompScreen::GetParamValueText(std::uint32_t id)
{
    UI::IParameterController& controller = GetParameterController(id);
    const ParamMapping mapping = controller.GetParamMapping();
    return FormatFloat(mapping.NormalizedToMapped(controller.GetValue()), mapping.GetPrecision());
}

void MultiBandCompScreen::FillValueTooltip(std::vector<UI::ParamTooltipInfo>& infos)
{
    if (mHovered == kNoHandle || RoleId(mHovered) == kNoParam)
        return;
    const std::uint32_t id = RoleId(mHovered);
    UI::ParamTooltipInfo info;
    info.mParamId = id;
    info.mName = GetParamDisplayName(id);
    info.mText = GetParamValueText(id);
    info.mValue = info.mText;
    info.mParamName = GetParamName(id);
    infos.push_back(info);
}

void MultiBandCompScreen::FillDescriptionTooltip(std::vector<UI::ParamTooltipInfo>& infos)
{
    if (mHovered == kNoHandle || RoleId(mHovered) == kNoParam)
        return;
    const std::uint32_t id = RoleId(mHovered);
    UI::ParamTooltipInfo info;
    info.mParamId = id;
    info.mName = GetParamDisplayName(id);
    info.mText = GetParamDescription(id);
    info.mParamName = GetParamName(id);
    infos.push_back(info);
}

void MultiBandCompScreen::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    const float x = static_cast<float>(event.x);
    const float y = static_cast<float>(event.y);
    int hovered = kNoHandle;
    juce::MouseCursor::StandardCursorType cursor = juce::MouseCursor::NormalCursor;
    for (int b = 0; b < 3 && hovered == kNoHandle; ++b)
        for (int s = 0; s < 2; ++s)
        {
            const juce::Rectangle<float> r = mHandles[Slot(b, s)];
            // The handle itself selects the threshold. The lower side is tested first, so when
            // both handles of a band coincide its handle is the one taken.
            if (r.getX() <= x && x < r.getRight() && r.getY() <= y && y < r.getBottom())
            {
                hovered = 4 * b + 2 * s;
                cursor = juce::MouseCursor::UpDownResizeCursor;
                break;
            }
            // Beyond the handle, downwards for the lower side and upwards for the upper one, the
            // region selects the ratio, the role just after the threshold.
            if (r.getX() <= x && x < std::max(r.getX(), r.getRight()) &&
                ((s == 0 && y > r.getBottom()) || (s == 1 && y < r.getY())))
            {
                hovered = 4 * b + 2 * s + 1;
                cursor = juce::MouseCursor::DraggingHandCursor;
                break;
            }
        }
    mHovered = hovered;
    if (getMouseCursor() != juce::MouseCursor(cursor))
    {
        setMouseCursor(cursor);
        if (isShowing())
            updateMouseCursor();
    }
}

void MultiBandCompScreen::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (mHovered == kNoHandle || RoleId(mHovered) == kNoParam)
        return;
    // A ratio drag is measured in a fixed number of pixels, not in screen heights, so it may need
    // more room than the display has.
    if (mHovered % 2 == 1)
        event.source.enableUnboundedMouseMovement(true);
    mLastMouse = event.getPosition();
    mPressScreen = event.getScreenPosition();
    mStartValue = Value(mHovered);
}

void MultiBandCompScreen::Edit(int role, float value)
{
    const std::uint32_t id = RoleId(role);
    UI::IParameterController* controller = id != kNoParam ? FindScreenController(*this, id) : nullptr;
    if (controller == nullptr)
        return;
    BeginScreenGesture(*controller, id, mEditing);
    SetParamValue(id, std::clamp(value, 0.0f, 1.0f), true);
}

void MultiBandCompScreen::PushPartner(int band, int side, float value)
{
    // Keeps the lower threshold at or under the upper one by taking the partner along: the lower
    // dragged to 0.7 with the upper at 0.6 sets the upper to 0.7 too. The partner is edited even
    // while its side is hidden.
    const int partner = side == 0 ? 4 * band + 2 : 4 * band;
    const float other = Value(partner);
    if ((side == 1 && other > value) || (side == 0 && other < value))
        Edit(partner, value);
}

void MultiBandCompScreen::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mHovered == kNoHandle || RoleId(mHovered) == kNoParam)
        return;
    const bool ratio = mHovered % 2 == 1;
    const float dy = static_cast<float>(event.y - mLastMouse.y);
    // A ratio takes 600 pixels for its whole range, or 6000 with the right button down; a
    // threshold takes the screen's height, at least 1 to avoid dividing by zero. Upwards dy is
    // negative, so 50 pixels up on a height of 200 add 0.25.
    const float divisor =
        ratio ? (event.mods.isRightButtonDown() ? 6000.0f : 600.0f) : std::max(static_cast<float>(getHeight()), 1.0f);
    const float v = std::clamp(mStartValue - dy / divisor, 0.0f, 1.0f);
    Edit(mHovered, v);
    if (ratio)
    {
        // A ratio moves its reference with each event, so a change of divisor acts from there on
        // without a jump. A threshold keeps the press as its reference, and its change is the
        // whole distance from there.
        mStartValue = v;
        mLastMouse = event.getPosition();
    }
    else
        PushPartner(mHovered / 4, (mHovered % 4) / 2, v);
}

void MultiBandCompScreen::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (mHovered != kNoHandle && mHovered % 2 == 1)
    {
        event.source.enableUnboundedMouseMovement(false);
        if (isShowing())
            juce::Desktop::setMousePosition(mPressScreen);
    }
    // Runs for thresholds as well, and also covers a pushed partner, whose edit went through the
    // same mEditing.
    EndGestures();
}

void MultiBandCompScreen::mouseDoubleClick(const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
    if (mHovered == kNoHandle || RoleId(mHovered) == kNoParam)
        return;
    const float value = FXCurves::Normalised(GetParameterController(RoleId(mHovered)).GetDefaultValue());
    Edit(mHovered, value);
    // A default can cross the other threshold just as a drag can.
    if (mHovered % 2 == 0)
        PushPartner(mHovered / 4, (mHovered % 4) / 2, value);
    // JUCE reports the double click after the release, so no later mouseUp of this click would end
    // the gestures begun here.
    EndGestures();
}

void MultiBandCompScreen::EndGestures()
{
    EndScreenGestures(*this, mEditing);
}

void MultiBandCompScreen::DrawGrid(juce::Graphics& g, juce::Rectangle<float> area, const ParamMapping& mapping,
                                   float thickness)
{
    // The number of 10-unit lines the range holds, against the number of line thicknesses that fit
    // in the height.
    const float steps = (mapping.GetMax() - mapping.GetMin()) * 0.1f;
    const float room = area.getHeight() / thickness;
    if (!std::isfinite(steps) || !(area.getHeight() > 0.0f))
        return;
    // Lines closer than their thickness become one shaded rectangle.
    if (steps >= room)
    {
        // The fifth power keeps the shade near the border colour until the lines far outnumber the
        // room: twice as many give 0.5 to the fifth, about 0.03.
        const float blend = steps > 0.0f ? std::pow(1.0f - room / steps, 5.0f) : 0.0f;
        g.setColour(mBorderColour.interpolatedWith(mForegroundColour, blend));
        g.fillRect(area);
        return;
    }
    g.setColour(mBorderColour);
    // Starts at the first multiple of 10 in the range: a minimum of -65 gives ceil(-6.5) * 10 =
    // -60.
    for (float d = std::ceil(mapping.GetMin() * 0.1f) * 10.0f; d <= mapping.GetMax(); d += 10.0f)
    {
        const float y = area.getY() + area.getHeight() * (1.0f - mapping.MappedToNormalized(d));
        g.drawLine(area.getX(), y, area.getRight(), y, thickness);
    }
}

void MultiBandCompScreen::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (!(w > 0.0f && h > 0.0f))
        return;
    const float thickness = 2.0f * GetScaleFactor();
    {
        // The common grid is kept out of the regions beyond the handles, which get grids of their
        // own below. Restoring the state drops these exclusions before that.
        juce::Graphics::ScopedSaveState state(g);
        for (int b = 0; b < 3; ++b)
            for (int s = 0; s < 2; ++s)
            {
                const juce::Rectangle<float> r = mHandles[Slot(b, s)];
                if (r.isEmpty())
                    continue;
                const float c = r.getY() + r.getHeight() / 2.0f;
                const juce::Rectangle<float> beyond =
                    s == 0 ? juce::Rectangle<float>(r.getX(), c, r.getWidth(), h - c - thickness)
                           : juce::Rectangle<float>(r.getX(), thickness, r.getWidth(), c);
                g.excludeClipRegion(beyond.getSmallestIntegerContainer());
            }
        DrawGrid(g, {0.0f, 0.0f, w, h}, mDisplayMapping, thickness);
    }
    for (int b = 0; b < 3; ++b)
        for (int s = 0; s < 2; ++s)
        {
            const juce::Rectangle<float> r = mHandles[Slot(b, s)];
            if (r.isEmpty())
                continue;
            const float c = r.getY() + r.getHeight() / 2.0f;
            const float ratio =
                (s == 0 ? mBelowRatioMapping : mAboveRatioMapping).NormalizedToMapped(Value(4 * b + 2 * s + 1));
            ParamMapping region = mDisplayMapping;
            // Reads the threshold back from the handle's centre, so the region's grid joins the
            // common one there.
            const float at = mDisplayMapping.NormalizedToMapped(1.0f - c / h);
            // The ratio stretches the range over the same height, which packs the lines closer:
            // from -30 down to -65 at ratio 2 it becomes -100 to -30, 70 units where 35 were. A
            // ratio of 1 keeps the common spacing.
            if (s == 0)
                region.SetRange(at - (at - mDisplayMapping.GetMin()) * ratio, at);
            else
                region.SetRange(at, at + (mDisplayMapping.GetMax() - at) * ratio);
            const float top = s == 0 ? c : 0.0f;
            const float height = s == 0 ? h - c : c;
            DrawGrid(g, {r.getX(), top, r.getWidth(), height}, region, thickness);
            g.setColour(mForegroundColour);
            // The outer edge of each frame lies just outside the component, so the frame looks
            // open towards the top or bottom.
            if (s == 0)
                g.drawRect(juce::Rectangle<float>(r.getX(), c, r.getWidth(), h - c + thickness), thickness);
            else
                g.drawRect(juce::Rectangle<float>(r.getX(), -thickness, r.getWidth(), c), thickness);
        }
    // Drawn last, so the top and bottom lines lie over the grids and frames.
    g.setColour(mBorderColour);
    g.drawLine(0.0f, thickness / 2.0f, w, thickness / 2.0f, thickness);
    g.drawLine(0.0f, h - thickness / 2.0f, w, h - thickness / 2.0f, thickness);
}
} // namespace Veloran::JuceVeloranLib::KrCommon
