/*
 * Draws a keyboard with pressed keys highlighted and the playable range marked by a tint, a bar
 * and two note labels. UpdateRange derives mFirst and mLast from the playable notes, the keyboard
 * offset and the tuning mode, while UpdateChildrenBounds computes the key rectangles in mKeys from
 * the view's size. PaintBackground combines both with the mPressed flags. UpdateViewFromModel
 * decides which part a parameter affects, so a played note repaints one key and a range parameter
 * the whole view.
 */
#include "juceveloranlib/src/widgets/instrument/MultiSampleKbdRange.h"

#include "basictools/CException.h"
#include "basictools/NoteNames.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/actions/ActionSupport.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

const std::array<std::string, MultiSampleKbdRange::kRoleCount> MultiSampleKbdRange::kRoleNames = {
    "playable-notes", "kbd-offset", "tuning-mode", "note-pressed"};

MultiSampleKbdRange::MultiSampleKbdRange(const std::string& name, UI::IParameterControllerGenerator* generator,
                                         const UI::ParamRoleSpecification& roles)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles)
{
    // The note-pressed role is optional and therefore not checked here; its later uses ask Bound
    // first.
    for (const Role role : {kPlayableNotes, kKbdOffset, kTuningMode})
        CheckRequiredParameter(name, role);
    if (!GetParameterController(mParamIds[kPlayableNotes]).IsDataParameter())
        VELORAN_THROW("[MultiSampleKbdRange] Parameter eNotesStateData should be a data.");
    // The step is used as an index into kOffsets, so the parameter must have exactly as many
    // values as the table.
    if (GetParamNbDiscreteValues(mParamIds[kKbdOffset]) != static_cast<std::int32_t>(kOffsets.size()))
        VELORAN_THROW("[MultiSampleKbdRange] Parameter eKbdOffset should be discrete.");
    // With two values the step is 0 or 1, which UpdateRange multiplies with the offset as a
    // switch.
    if (GetParamNbDiscreteValues(mParamIds[kTuningMode]) != 2)
        VELORAN_THROW("[MultiSampleKbdRange] Parameter eCoarseMode should be discrete.");
    // Without the first note's parameter the ids below would be other parameters.
    if (Bound(kNotePressed) && mParamIds[kNotePressed] <= std::numeric_limits<std::uint32_t>::max() - kNotes)
    {
        std::vector<std::uint32_t> notes;
        // Starts at 1 because the first note's id is already among the role parameters. The limit
        // tested above keeps the sum from wrapping.
        for (std::uint32_t n = 1; n < kNotes; ++n)
            notes.push_back(mParamIds[kNotePressed] + n);
        Init(notes);
    }
    // Sets the range from the current values, without waiting for a first change.
    UpdateRange();
}

std::unique_ptr<MultiSampleKbdRange> MultiSampleKbdRange::Create(const XmlTools::Node* node, const std::string& name,
                                                                 UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    UI::ParamRoleSpecification roles{kRoleCount, {kRoleNames.begin(), kRoleNames.end()}, params.mTitles, params.mIds};
    auto view = std::make_unique<MultiSampleKbdRange>(name, context.mControllerGenerator, roles);
    view->ReadAttributes(node, context);
    return view;
}

// Colours without an attribute keep their present values, while a missing range-box-size becomes
// 0.
void MultiSampleKbdRange::ReadAttributes(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* a = UI::FindAttribute("white-key-color", node, style))
        mWhiteKeyColour = ZColour::ColourFromAttribute(a, context);
    if (const XmlTools::Attribute* a = UI::FindAttribute("black-key-color", node, style))
        mBlackKeyColour = ZColour::ColourFromAttribute(a, context);
    mRangeBoxSize = UI::GetAttributeOrDefault<float>("range-box-size", node, style, 0.0f, context.mNumericConstants);
    // A negative box would turn the strip's margins inside out.
    if (!(mRangeBoxSize >= 0.0f))
        VELORAN_THROW(GetName() + ": attribute range-box-size must not be negative");
}

// Finds the first unbroken run of playable notes and shifts it by the offset; later runs are
// ignored. With notes 36 to 83 playable and an offset of 12, the first zero byte is at 84, which
// gives mFirst = 36 - 12 = 24 and mLast = 84 - 12 - 1 = 71.
void MultiSampleKbdRange::UpdateRange()
{
    // The clamp keeps the table access below in bounds whatever step is reported.
    const std::int32_t step = std::clamp(ActionSupport::StepOf(GetParameterController(mParamIds[kKbdOffset])), 0,
                                         static_cast<std::int32_t>(kOffsets.size()) - 1);
    mOffset = kOffsets[static_cast<std::size_t>(step)] *
              ActionSupport::StepOf(GetParameterController(mParamIds[kTuningMode]));
    // Bytes a shorter value lacks count as not playable.
    std::vector<std::uint8_t> playable = GetParameterController(mParamIds[kPlayableNotes]).GetData();
    playable.resize(kNotes, 0);
    // Both start on the last key. They stay there when no note is playable, and mLast also stays
    // when the run reaches the end of the keyboard, whatever the offset.
    mFirst = mLast = kNotes - 1;
    const auto p = std::find_if(playable.begin(), playable.end(), [](std::uint8_t b) { return b != 0; });
    if (p == playable.end())
        return;
    const int first = static_cast<int>(p - playable.begin());
    // Shifted notes may leave the keyboard; the clamp keeps them valid as indices into mKeys when
    // painting.
    mFirst = std::clamp(first - mOffset, 0, kNotes - 1);
    const auto q = std::find(p, playable.end(), std::uint8_t{0});
    if (q != playable.end())
        mLast = std::clamp(static_cast<int>(q - playable.begin()) - mOffset - 1, 0, kNotes - 1);
}

void MultiSampleKbdRange::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId == mParamIds[kPlayableNotes] || paramId == mParamIds[kKbdOffset] || paramId == mParamIds[kTuningMode])
        UpdateRange();
    else if (Bound(kNotePressed) && paramId >= mParamIds[kNotePressed] &&
             paramId - mParamIds[kNotePressed] < static_cast<std::uint32_t>(kNotes))
    {
        // Played notes come often: only the key's own rectangle is painted again.
        const std::size_t note = paramId - mParamIds[kNotePressed];
        const bool pressed = GetParameterController(paramId).GetValue() > 0.0f;
        // A changed value that leaves the key on the same side of zero needs no repaint.
        if (mPressed[note] != pressed)
        {
            mPressed[note] = pressed;
            repaint(mKeys[note].getSmallestIntegerContainer());
        }
        return;
    }
    repaint();
}

// Lays out the keys for the current size; painting and the single-key repaint rely on these
// rectangles.
void MultiSampleKbdRange::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const float t = GetActiveBorderThickness();
    const float box = GetScaleFactor() * mRangeBoxSize;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // The side margin leaves room for the note labels, which are centred on the outer edges of the
    // range and stick out to both sides.
    const float left = t + box;
    // MIDI notes 0 to 127 contain 75 white keys, drawn with a gap of 1 between them. The last key
    // needs no gap, hence the + 1. For width 781, border 1 and box 15, left is 16 and the pitch
    // (781 - 32 + 1) / 75 = 10: keys are 9 wide and the last ends at 765, again 16 from the edge.
    const float pitch = (width - 2.0f * left + 1.0f) / 75.0f;
    const float keyHeight = height - t - box / 2.0f;
    float white = left;
    // A black key is 0.6 of a pitch wide. With pitch 10 and left 16 the first spans 22.5 to 28.5,
    // whose centre 25.5 is that of the gap from 25 to 26.
    float black = left + 0.7f * pitch - 0.5f;
    for (int n = 0; n < kNotes; ++n)
    {
        if (!IsBlackKey(n))
        {
            mKeys[static_cast<std::size_t>(n)] = {white, box / 2.0f, pitch - 1.0f, keyHeight};
            white += pitch;
            continue;
        }
        // Centred on the gap between its white neighbours; E-F and B-C have no black key.
        mKeys[static_cast<std::size_t>(n)] = {black, box / 2.0f, 0.6f * pitch, 0.65f * keyHeight};
        // Notes 3 and 10 of an octave are D sharp and A sharp; the next black key is two white
        // keys further on.
        black += (n % 12 == 3 || n % 12 == 10) ? 2.0f * pitch : pitch;
    }
}

void MultiSampleKbdRange::PaintBackground(juce::Graphics& g)
{
    const float t = GetActiveBorderThickness();
    const float box = GetScaleFactor() * mRangeBoxSize;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    g.setColour(mBackgroundColour);
    // The size is held at zero or above for a view smaller than its margins.
    g.fillRect(juce::Rectangle<float>(box, box / 2.0f - t, std::max(width - 2.0f * box, 0.0f),
                                      std::max(height - (box / 2.0f - t), 0.0f)));
    for (int n = 0; n < kNotes; ++n)
    {
        g.setColour(mPressed[static_cast<std::size_t>(n)] ? mForegroundColour
                    : IsBlackKey(n)                       ? mBlackKeyColour
                                                          : mWhiteKeyColour);
        g.fillRect(mKeys[static_cast<std::size_t>(n)]);
    }
    const juce::Rectangle<float>& first = mKeys[static_cast<std::size_t>(mFirst)];
    const juce::Rectangle<float>& last = mKeys[static_cast<std::size_t>(mLast)];
    // Runs from the left edge of the first key to the right edge of the last, so both are covered
    // in full.
    const float span = last.getRight() - first.getX();
    // The tint has 15 percent of the foreground's alpha, so the keys remain visible below it: 255
    // becomes 38.
    const float alpha = std::min(255.0f, std::nearbyint(static_cast<float>(mForegroundColour.getAlpha()) * 0.15f));
    g.setColour(mForegroundColour.withAlpha(static_cast<juce::uint8>(alpha)));
    g.fillRect(juce::Rectangle<float>(first.getX(), first.getY(), span, height - first.getY()));
    g.setColour(mForegroundColour);
    // The bar lies above the keys, from 2.5 to 1 border thicknesses over their top, and vanishes
    // with a zero border.
    g.fillRect(juce::Rectangle<float>(first.getX(), first.getY() - 2.5f * t, span, 1.5f * t));
    const juce::Font font = GetScaledFont();
    g.setFont(font);
    const auto label = [&](int note, float edge, float top) {
        const std::string& text = GetMidiNoteName(note);
        // The box grows with a long note name and is never narrower than it is high.
        const float boxWidth = std::max(font.getStringWidthFloat(text) + 2.0f, box);
        g.setColour(mForegroundColour);
        juce::Path line;
        line.startNewSubPath(edge, top);
        line.lineTo(edge, height - 2.0f * t);
        g.strokePath(line, juce::PathStrokeType(t, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        // The key tops lie at half a box, so a box centred on them starts at the view's upper edge
        // and is not cut off.
        g.fillRect(juce::Rectangle<float>(edge - boxWidth / 2.0f, top - box / 2.0f, boxWidth, box));
        g.setColour(mWhiteKeyColour);
        g.drawText(text, juce::Rectangle<float>(edge - boxWidth / 2.0f, top - box / 2.0f, boxWidth, box),
                   juce::Justification::centred, true);
    };
    // One label stands on the outer edge of either end key, so the two lines enclose the range
    // even when it is a single key.
    label(mFirst, first.getX(), first.getY());
    label(mLast, last.getRight(), last.getY());
}
} // namespace Veloran::JuceVeloranLib::Quillon
