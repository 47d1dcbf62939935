/*
 * Draws a strip of piano keys on which the mouse edits a note zone, its fades and a root note, or
 * plays single notes when mRealKeyboard is set. Create reads the attributes and the constructor
 * binds the parameters. UpdateViewFromModel turns parameter values into the note members that
 * painting reads, while the mouse handlers write parameters through SetNoteParam or PressNoteAt.
 * UpdateChildrenBounds has to fill mKeyRects before painting or hit tests, as both work from those
 * rectangles. A last note below the first stands for an empty zone.
 */
#include "juceveloranlib/src/widgets/keyboards/KeyboardSelector.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/Drawable.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/keyboards/IKeyboard.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/keyboards/KeyboardSelector";
constexpr std::uint32_t kNone = UI::IParameterController::kNoParam;
// The role constants index this list and mParamIds alike, so its order must match them.
const std::vector<std::string> kRoleNames = {"FirstNote", "LastNote",   "RootNote",
                                             "LowFading", "HighFading", "NotePressed"};

bool White(int note)
{
    return IsWhiteNote(static_cast<std::uint32_t>(note));
}

// The next black note above a note, and how far its centre lies on, in white key widths.
int NextBlackKey(int note, float& position)
{
    // Both tables are indexed by note % 12. From note 60 at position 0 the results are 61 at 0.95,
    // 63 at 2.05 and 66 at 3.90. From a white key the advance counts from its left edge. The steps
    // from black key to black key add up to 7 over an octave, so the positions keep pace with the
    // white keys.
    static constexpr int kStep[12] = {1, 2, 1, 3, 2, 1, 2, 1, 2, 1, 3, 2};
    static constexpr float kAdvance[12] = {0.95f, 1.10f, 1.05f, 1.85f, 1.90f, 0.90f,
                                           1.10f, 1.00f, 1.10f, 1.10f, 1.85f, 1.95f};
    const int pitch = note % 12;
    position += kAdvance[pitch];
    return note + kStep[pitch];
}

juce::Rectangle<int> Container(float x, float y, float w, float h)
{
    // Rounds outwards to whole pixels: x 10.5 with a width of 9.5 becomes 10 to 20.
    return juce::Rectangle<float>(x, y, w, h).getSmallestIntegerContainer();
}
} // namespace

// Twelve successive notes hold 7 white ones wherever they start, so whole octaves need no loop and
// the rest can be counted from the same start. For 25 notes from 48 this is 2 * 7 plus note 48,
// which gives 15.
std::uint8_t KeyboardSelector::CountWhiteKeys(std::uint32_t start, std::uint32_t count)
{
    std::uint32_t whites = 0;
    if (count > 12)
    {
        whites = (count / 12) * 7;
        count %= 12;
    }
    for (std::uint32_t n = start; n < start + count; ++n)
        whites += IsWhiteNote(n) ? 1 : 0;
    return static_cast<std::uint8_t>(whites);
}

KeyboardSelectorAttributes KeyboardSelector::ReadAttributes(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto& numbers = context.mNumericConstants;
    KeyboardSelectorAttributes a;
    const int count = UI::GetRequiredAttributeAs<int>("nb-keys", node, style, numbers, name, 128);
    const int first = UI::GetAttributeOrDefault<int>("first-key", node, style, 0, numbers, 127);
    const int inset = UI::GetAttributeOrDefault<int>("black-h-reduc", node, style, 1, numbers, 255);
    // The count and sign checks come first because White() casts its note to unsigned and the last
    // note is computed from the count.
    if (count < 1)
        throw CException(name + ": attribute nb-keys must be in [1,128]: " + std::to_string(count), kSource, __LINE__);
    if (first < 0 || inset < 0)
        throw CException(name + ": first-key and black-h-reduc cannot be negative", kSource, __LINE__);
    // The layout puts the first white key at x 0 and NextBlackKey measures from its left edge, so
    // the range has to begin on a white key.
    if (!White(first))
        throw CException(name + ": first key must be white", kSource, __LINE__);
    if (!White(first + count - 1))
        throw CException(name + ": last key must be white", kSource, __LINE__);
    CheckKeyRange(first, count, name);
    // CheckKeyRange has bounded both numbers by now, so the narrowing loses nothing; a count of
    // 128 still fits in a byte.
    a.mKeyCount = static_cast<std::uint8_t>(count);
    a.mFirstKey = static_cast<std::uint8_t>(first);
    a.mBlackInset = static_cast<std::uint32_t>(inset);
    a.mWhiteInactive = ZColour::GetColourAttribute("white-inactive", node, style, context, name);
    a.mWhiteActive = ZColour::GetColourAttribute("white-active", node, style, context, name);
    a.mBlackInactive = ZColour::GetColourAttribute("black-inactive", node, style, context, name);
    a.mBlackActive = ZColour::GetColourAttribute("black-active", node, style, context, name);
    const auto optional = [&](const char* attribute, juce::Colour fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found != nullptr ? ZColour::ColourFromAttribute(found, context) : fallback;
    };
    a.mCBorder = optional("c-border-color", juce::Colour(0x00000000u));
    // Fallbacks are worked out at the call, so the colours they use must have been read before. A
    // pressed key defaults to a blend, 0.7 of the way to the active colour inside the zone and 0.3
    // outside, which keeps the zone visible while keys are down.
    a.mWhitePressedActive = optional("white-pressed-active", a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.7f));
    a.mWhitePressedInactive =
        optional("white-pressed-inactive", a.mWhiteInactive.interpolatedWith(a.mWhiteActive, 0.3f));
    a.mBlackPressedActive = optional("black-pressed-active", a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.7f));
    a.mBlackPressedInactive =
        optional("black-pressed-inactive", a.mBlackInactive.interpolatedWith(a.mBlackActive, 0.3f));
    a.mFading = optional("fading-color", juce::Colour(0x00FFFFFFu));
    a.mFadingBar = optional("fading-bar-color", a.mFading);
    // The defaults swap the two white key colours, so the marker stands out from a white key in
    // either state.
    a.mRootInactive = optional("root-inactive", a.mWhiteActive);
    a.mRootActive = optional("root-active", a.mWhiteInactive);
    a.mBlackHeight =
        static_cast<float>(UI::GetAttributeOrDefault<double>("black-height", node, style, 0.5, numbers, 1.0));
    a.mBlackWidth =
        static_cast<float>(UI::GetAttributeOrDefault<double>("black-width", node, style, 0.7, numbers, 1.0));
    // "0" or "1", or a numeric constant that rounds to one of them.
    const std::string element(UI::NameOf(node));
    const auto flag = [&](const char* attribute, bool fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found != nullptr ? XmlTools::GetBoolAttribute(found, element, numbers) : fallback;
    };
    a.mFillBlackNotes = flag("fill-black-notes", true);
    a.mBlackActiveContour = flag("black-active-contour", true);
    a.mRealKeyboard = flag("is-real-kbd", false);
    a.mHideWhenAllSelected = flag("dontDisplayIfAllRangeAvailable", false);
    a.mMouseEditsZone = flag("selector-mouse-interaction", true);
    a.mConstantSpacing = flag("constant-spaced-notes", false);
    return a;
}

std::unique_ptr<KeyboardSelector> KeyboardSelector::Create(const XmlTools::Node* node, const std::string& name,
                                                           UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const KeyboardSelectorAttributes attributes = ReadAttributes(node, name, context);
    UI::ParamRoleSpecification roles{kRoleNames.size(), kRoleNames, params.mTitles, params.mIds};
    auto selector = std::make_unique<KeyboardSelector>(name, context.mControllerGenerator, roles, attributes);
    // Bound() looks at the ids held by the selector, so this test has to wait until the object
    // exists.
    if (selector->Bound(kFirstNote) != selector->Bound(kLastNote))
        throw CException(name + ": KeyboardSelector require both FirstNote and LastNote parameters, or none of them.",
                         "juceveloranlib/src/widgets/KeyboardSelector", 1020);
    return selector;
}

KeyboardSelector::KeyboardSelector(const std::string& name, UI::IParameterControllerGenerator* generator,
                                   const UI::ParamRoleSpecification& roles,
                                   const KeyboardSelectorAttributes& attributes)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles), KeyboardSelectorAttributes(attributes)
{
    mWhiteCount = CountWhiteKeys(mFirstKey, mKeyCount);
    RegisterSignal("ActiveZoneDragged", &mActiveZoneDragged);
    RegisterSignal("RootNoteDragged", &mRootNoteDragged);
    RegisterSlot<void(int, int)>("SetActiveZone", [this](int first, int last) { SetActiveZone(first, last); });
    // A single note is a zone whose ends coincide. The argument 255, which mouseUp sends at the
    // end of a root drag, becomes first 127 and last 0 in SetActiveZone and so clears the zone.
    RegisterSlot<void(int)>("SetActiveNote", [this](int note) { SetActiveZone(note, note); });
    RegisterSlot<void(const std::string&)>("SetBlackActiveColor", [this](const std::string& text) {
        mBlackActive = ZDrawable::ParseHexColour(text);
        repaint();
    });
    RegisterSlot<void(const std::string&)>("SetWhiteActiveColor", [this](const std::string& text) {
        mWhiteActive = ZDrawable::ParseHexColour(text);
        repaint();
    });
    RegisterSlot<void(const std::string&)>("SetAllPressedColor", [this](const std::string& text) {
        const juce::Colour colour = ZDrawable::ParseHexColour(text);
        mWhitePressedActive = mWhitePressedInactive = mBlackPressedActive = mBlackPressedInactive = colour;
        repaint();
    });
    if (mRealKeyboard && !Bound(kNotePressed))
        throw CException(name + ": Can't be real kbd if no note linked", kSource, __LINE__);
    if (Bound(kLowFading) != Bound(kHighFading))
        throw CException(name + ": You need to provide both 2 fading parameters or none", kSource, __LINE__);
    if (Bound(kNotePressed) && !roles.mGivenNames.empty() && roles.mGivenNames.back() != kRoleNames[kNotePressed])
        throw CException(name + ": NotePressed must be the last parameter.", kSource, __LINE__);
    // With fades bound, the top fifth of the height is the fading strip and the keys get the rest.
    // Layout, painting and hit tests all read this fraction.
    mFadingFraction = Bound(kLowFading) ? 0.2f : 0.0f;
    if (Bound(kNotePressed))
    {
        // The keys use consecutive parameter ids, starting with the bound one. For id 200 and 3
        // keys, 201 and 202 are added here.
        std::vector<std::uint32_t> further;
        for (std::uint32_t i = 1; i < mKeyCount; ++i)
            further.push_back(mParamIds[kNotePressed] + i);
        if (!further.empty())
            Init(further);
    }
    // Takes over the current values. The fades are not listed because the first and last note
    // branches of UpdateViewFromModel refresh them.
    for (const int role : {kFirstNote, kLastNote, kRootNote})
        if (Bound(role))
            UpdateViewFromModel(mParamIds[static_cast<std::size_t>(role)]);
    if (Bound(kNotePressed))
        for (std::uint32_t i = 0; i < mKeyCount; ++i)
            UpdateViewFromModel(mParamIds[kNotePressed] + i);
}

bool KeyboardSelector::Bound(int role) const
{
    // A role past the end of the id list counts as unbound, so the size has to be tested before
    // the index is used.
    return static_cast<std::size_t>(role) < mParamIds.size() && mParamIds[static_cast<std::size_t>(role)] != kNone;
}

float KeyboardSelector::ValueOf(int role)
{
    const float value = GetParameterController(mParamIds[static_cast<std::size_t>(role)]).GetValue();
    return std::isfinite(value) ? value : 0.0f;
}

std::uint8_t KeyboardSelector::NoteOf(float value)
{
    if (!std::isfinite(value))
        return 0;
    // Scaling by 128 and truncating brings back a note stored as a fraction of 127: 60 / 127 gives
    // 60.47 and so 60. The value 1.0 gives 128, which the clamp brings down to 127.
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::trunc(value * 128.0f)), 0, 127));
}

juce::Rectangle<int> KeyboardSelector::Key(int note) const
{
    // The clamp keeps lookups of a neighbour valid at both ends of the range. Notes that are not
    // on the keyboard have an empty rectangle.
    return mKeyRects[static_cast<std::size_t>(std::clamp(note, 0, 127))];
}

juce::Rectangle<int> KeyboardSelector::GetRootMarkerBounds() const
{
    // mRootMarker is stored relative to the top of the keys, but the mouse works in component
    // coordinates, so the height of the fading strip is added. DrawRootMarker gets the same shift
    // from a transform.
    return mRootMarker.translated(0, static_cast<int>(static_cast<float>(getHeight()) * mFadingFraction));
}

// Both ends are cut to a byte, so -1 counts as 255. A first above 127 becomes 127 and a last above
// 127 becomes 0, so passing 255 twice gives an empty zone.
void KeyboardSelector::SetActiveZone(int first, int last)
{
    const auto firstByte = static_cast<std::uint8_t>(first);
    const auto lastByte = static_cast<std::uint8_t>(last);
    mFirst = firstByte > 127 ? 127 : firstByte;
    mLast = lastByte > 127 ? 0 : lastByte;
    // The copies hold the requested notes in case the first write leads back into
    // UpdateViewFromModel, which reassigns the members.
    const std::uint8_t firstNote = mFirst;
    const std::uint8_t lastNote = mLast;
    if (Bound(kFirstNote))
        SetParamValue(mParamIds[kFirstNote], firstNote * kInverse127, true);
    if (Bound(kLastNote))
        SetParamValue(mParamIds[kLastNote], lastNote * kInverse127, true);
    repaint();
}

void KeyboardSelector::UpdateViewFromModel(std::uint32_t id)
{
    // Drops an update for the id being handled, so a write made below to that same parameter does
    // not recurse.
    if (id == mHandling || id == kNone)
        return;
    const std::uint32_t previous = mHandling;
    mHandling = id;
    // Puts the outer id back on every way out, exceptions included. A plain reset would not do,
    // because calls nest: the first note's branch calls this method again for the fades.
    struct Restore
    {
        std::uint32_t& handling;
        std::uint32_t value;
        ~Restore() { handling = value; }
    } restore{mHandling, previous};
    const float v = GetParameterController(id).GetValue();
    const int first = Bound(kFirstNote) ? NoteOf(ValueOf(kFirstNote)) : 0;
    const int last = Bound(kLastNote) ? NoteOf(ValueOf(kLastNote)) : 128;
    // The fade notes stay inside the zone and inside MIDI's notes.
    const auto inZone = [&](int note) { return std::clamp(std::clamp(note, first, std::max(first, last)), 0, 127); };
    // A fade parameter holds a length in notes, counted from its end of the zone. In a zone of 40
    // to 60 with lengths 30 and 10, the low fade would reach 70 and is held at 60, while the high
    // fade begins at 50.
    const int lowFade = Bound(kLowFading) ? inZone(first + NoteOf(ValueOf(kLowFading))) : 0;
    const int highFade = Bound(kHighFading) ? inZone(last - NoteOf(ValueOf(kHighFading))) : 127;
    const auto is = [&](int role) { return Bound(role) && id == mParamIds[static_cast<std::size_t>(role)]; };
    if (is(kFirstNote))
    {
        mFirst = static_cast<std::uint8_t>(first);
        // A first note that passes the last one takes it along: in a zone of 40 to 50, a first
        // note of 60 is written to the last note too. The fades follow because they are measured
        // from the zone's ends.
        if (last < first && Bound(kLastNote))
            SetParamValue(mParamIds[kLastNote], v, true);
        for (const int role : {kLowFading, kHighFading})
            if (Bound(role))
                UpdateViewFromModel(mParamIds[static_cast<std::size_t>(role)]);
    }
    else if (is(kLastNote))
    {
        mLast = static_cast<std::uint8_t>(std::min(last, 127));
        if (last < first && Bound(kFirstNote))
            SetParamValue(mParamIds[kFirstNote], v, true);
        for (const int role : {kHighFading, kLowFading})
            if (Bound(role))
                UpdateViewFromModel(mParamIds[static_cast<std::size_t>(role)]);
    }
    else if (is(kRootNote))
    {
        mRoot = NoteOf(v);
        ComputeRootMarkerBounds();
    }
    else if (is(kLowFading))
    {
        mLowFade = static_cast<std::uint8_t>(lowFade);
        // When the fades cross, the one being updated gives way. With the low fade at 60 and the
        // high fade at 50, the low one moves to 50, and for a zone starting at 40 its length is
        // written back as 10 notes.
        if (highFade < lowFade)
        {
            mLowFade = static_cast<std::uint8_t>(highFade);
            SetParamValue(id, static_cast<float>(highFade - first) * kInverse127, false);
        }
    }
    else if (is(kHighFading))
    {
        mHighFade = static_cast<std::uint8_t>(highFade);
        if (highFade < lowFade)
        {
            mHighFade = static_cast<std::uint8_t>(lowFade);
            // The length counts down from the last note. An unbound last note was read as 128,
            // hence the limit of 127.
            SetParamValue(id, static_cast<float>(std::min(last, 127) - lowFade) * kInverse127, false);
        }
    }
    else if (Bound(kNotePressed) && id >= mParamIds[kNotePressed] && id - mParamIds[kNotePressed] < mKeyCount)
    {
        // The distance from the first id is the key's index: with mFirstKey 36, the id 24 above
        // the first is note 60. The condition tests for a lower id first because the unsigned
        // subtraction would wrap.
        const int note = mFirstKey + static_cast<int>(id - mParamIds[kNotePressed]);
        mPressedNotes[static_cast<std::size_t>(note)] = v > 0.0f;
    }
    repaint();
}

void KeyboardSelector::InitAfterAllGUILoaded(UI::SmartComponent*)
{
    // 127 and 0 describe an empty zone, so a SetActiveZone slot connected to this signal starts
    // with nothing highlighted.
    UI::EmitSignal(&mActiveZoneDragged, 127, 0);
}

void KeyboardSelector::UpdateChildrenBounds()
{
    // The root marker is placed from the key rectangles, so the keys must be laid out first.
    ComputeKeyBounds();
    ComputeRootMarkerBounds();
    repaint();
}

void KeyboardSelector::ComputeKeyBounds()
{
    mKeyRects.fill({});
    const float W = static_cast<float>(getWidth());
    const float kh = (1.0f - mFadingFraction) * static_cast<float>(getHeight());
    if (mConstantSpacing)
    {
        // Black and white keys get equal widths and the full key height here, so the black key
        // proportions play no part.
        const float w = W / static_cast<float>(mKeyCount);
        float x = 0.0f;
        for (int i = 0; i < mKeyCount; ++i, x += w)
            mKeyRects[static_cast<std::size_t>(mFirstKey + i)] = Container(x, 0.0f, w, kh);
        return;
    }
    const float w = W / static_cast<float>(std::max<std::uint8_t>(1, mWhiteCount));
    float x = 0.0f;
    int previous = -1;
    for (int note = mFirstKey; note < EndKey(); ++note)
    {
        if (!White(note))
            continue;
        juce::Rectangle<int> key = Container(x, 0.0f, w - 1.0f, kh);
        if (previous >= 0)
        {
            // Outward rounding can leave a gap of a pixel, which is closed by stretching the key
            // to the left. With w 10.5 the keys span 0 to 10, 10 to 20 and 21 to 31, and the third
            // is then drawn back to 20.
            const int edge = mKeyRects[static_cast<std::size_t>(previous)].getRight();
            if (key.getX() > edge)
                key.setLeft(edge);
        }
        mKeyRects[static_cast<std::size_t>(note)] = key;
        previous = note;
        x += w;
    }
    // position counts in white key widths, so position * w is the centre of the black key. With w
    // 20 and mBlackWidth 0.7, bw is 14, and on a keyboard that starts at 60 note 61 is centred on
    // 19 and spans 12 to 26.
    const float bw = std::trunc(w * mBlackWidth);
    float position = 0.0f;
    for (int note = NextBlackKey(mFirstKey, position); note < EndKey(); note = NextBlackKey(note, position))
        mKeyRects[static_cast<std::size_t>(note)] = Container(position * w - bw / 2.0f, 0.0f, bw, kh * mBlackHeight);
}

void KeyboardSelector::ComputeRootMarkerBounds()
{
    mRootMarker = {};
    if (!Bound(kRootNote) || mRoot < mFirstKey || mRoot >= EndKey())
        return;
    const float W = static_cast<float>(getWidth());
    const float kh = (1.0f - mFadingFraction) * static_cast<float>(getHeight());
    const float mw = W / static_cast<float>(std::max<std::uint8_t>(1, mWhiteCount)) * 0.7f;
    const float mh = kh * 0.15f;
    const juce::Rectangle<int> key = Key(mRoot);
    float centre = static_cast<float>(key.getX() + key.getWidth() / 2);
    const float m = mBlackHeight;
    float top = 0.0f;
    // Tall black keys leave little room below them, so the marker goes into the upper part: m 0.6
    // and kh 100 give a height of 15 and a top of 22.5. A white key is partly covered there, so
    // the marker is centred between the facing edges of its neighbours.
    if (m > 0.5f)
    {
        top = (m * kh - mh) / 2.0f;
        if (White(mRoot))
        {
            const float below = mRoot > mFirstKey ? static_cast<float>(Key(mRoot - 1).getRight()) : 0.0f;
            const float above = mRoot + 1 < EndKey() ? static_cast<float>(Key(mRoot + 1).getX()) : W;
            centre = (below + above) / 2.0f;
        }
    }
    else
    {
        // The marker is centred in the free part below the black keys: m 0.5 and kh 100 give 17.5
        // + 50 = 67.5.
        top = ((1.0f - m) * kh - mh) / 2.0f + m * kh;
    }
    mRootMarker = Container(centre - mw / 2.0f, top, mw, mh);
}

// A binary search finds the first key whose right edge reaches x, which relies on the right edges
// rising with the note. The pointer's height is not considered, so a black key answers for its
// whole column.
int KeyboardSelector::GetNoteAt(float x) const
{
    int lo = mFirstKey;
    int hi = EndKey();
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        if (static_cast<float>(Key(mid).getRight()) >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    // To the right of the keys the result is one past the last key, capped at 127, so a caller
    // that needs a real key must check the range.
    if (lo >= EndKey())
        return std::min(EndKey(), 127);
    // The search stops at a white key even where the next black one overlaps it. With 60 at 0 to
    // 19 and 61 at 12 to 26, x 15 finds 60 and is corrected to 61.
    if (White(lo) && lo + 1 < EndKey() && static_cast<float>(Key(lo + 1).getX()) < x)
        return lo + 1;
    return lo;
}

void KeyboardSelector::SetNoteParam(int role, int note, bool dragging)
{
    const float v = static_cast<float>(note) * kInverse127;
    const std::uint32_t id = mParamIds[static_cast<std::size_t>(role)];
    // A drag that stays on one note sends nothing. A press goes on to the signal even with an
    // unchanged value, so a listener learns of the zone or root as soon as it is grabbed.
    if (v != GetParameterController(id).GetValue())
        SetParamValue(id, v, true);
    else if (dragging)
        return;
    if (role == kFirstNote || role == kLastNote)
        UI::EmitSignal(&mActiveZoneDragged, static_cast<int>(mFirst), static_cast<int>(mLast));
    else if (role == kRootNote)
        UI::EmitSignal(&mRootNoteDragged, static_cast<int>(mRoot));
}

void KeyboardSelector::HandleMouse(const juce::MouseEvent& event, bool dragging)
{
    if (!mMouseEditsZone)
        return;
    const int note = GetNoteAt(event.position.x);
    const int old = mTarget;
    // The target is picked on moves and presses and kept during a drag, so the grabbed handle
    // stays the same while the pointer crosses other keys. The order of the tests is the priority:
    // root marker, fading strip, then the zone by note.
    if (!dragging)
    {
        const float H = static_cast<float>(getHeight());
        if (Bound(kRootNote) && GetRootMarkerBounds().expanded(5).contains(event.getPosition()))
            mTarget = kRootNote;
        else if (event.position.y < H * mFadingFraction && Bound(kLowFading) && Bound(kHighFading))
            mTarget = std::fabs(static_cast<float>(Key(mHighFade).getRight()) - event.position.x) <=
                              std::fabs(static_cast<float>(Key(mLowFade).getX()) - event.position.x)
                          ? kHighFading
                          : kLowFading;
        else if (note < mFirst)
            mTarget = kFirstNote;
        else if (note > mLast)
            mTarget = kLastNote;
        else
        {
            const int start = std::max<int>(mFirstKey, mFirst);
            const int end = std::min(static_cast<int>(mLast), EndKey());
            // An end of the zone can be grabbed within 7 notes of it. In a zone of 48 to 72, note
            // 50 takes the first note, 60 the whole zone and 70 the last note.
            if (note - start >= 7)
                mTarget = end - note < 7 ? kLastNote : kZone;
            else if (end - note >= 7)
                mTarget = kFirstNote;
            else
            {
                // In a short zone both ends are near, so it is split in thirds. For 60 to 66 a
                // third is 2 notes: 62 takes the first note, 63 the zone and 64 the last note.
                const int third = (mLast - mFirst) / 3;
                mTarget = note - mFirst <= third ? kFirstNote : (mLast - note <= third ? kLastNote : kZone);
            }
        }
    }
    switch (mTarget)
    {
    case kFirstNote:
    case kLowFading:
        setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor);
        break;
    case kLastNote:
    case kHighFading:
        setMouseCursor(juce::MouseCursor::LeftEdgeResizeCursor);
        break;
    case kRootNote:
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
        break;
    case kZone:
        setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
        break;
    default:
        setMouseCursor(juce::MouseCursor::NormalCursor);
        break;
    }
    // mouseMove comes here too; with no button down only the target and the cursor change.
    if (event.mods.isAnyMouseButtonDown())
    {
        if (mTarget == kZone)
        {
            if (mZoneArmed && Bound(kFirstNote) && Bound(kLastNote))
            {
                int delta = note - mLastZoneNote;
                // The shift is limited so that neither end leaves the MIDI notes and the zone
                // keeps its width: 40 to 120 moved by 10 goes up by 7, to 47 to 127.
                if (delta < 0)
                    delta = std::max(delta, -static_cast<int>(mFirst));
                else if (delta > 0)
                    delta = std::min(delta, 127 - static_cast<int>(mLast));
                if (delta != 0)
                {
                    // Both new ends are computed from the old ones, because writing the first note
                    // can push the last note along in UpdateViewFromModel.
                    const int first = mFirst;
                    const int last = mLast;
                    SetNoteParam(kFirstNote, first + delta, dragging);
                    SetNoteParam(kLastNote, last + delta, dragging);
                    mLastZoneNote = static_cast<std::uint8_t>(std::clamp(note, 0, 127));
                }
            }
        }
        else if (mTarget >= kFirstNote && mTarget <= kHighFading && Bound(mTarget))
        {
            // Fades are stored as lengths, so the note becomes a distance from the zone's end:
            // note 52 with mFirst 40 gives 12. A pointer beyond that end gives 0.
            int value = note;
            if (mTarget == kLowFading)
                value = std::max(note - static_cast<int>(mFirst), 0);
            else if (mTarget == kHighFading)
                value = std::max(static_cast<int>(mLast) - note, 0);
            SetNoteParam(mTarget, std::clamp(value, 0, 127), dragging);
        }
    }
    const auto fading = [](int target) { return target == kLowFading || target == kHighFading; };
    // DrawFading tints its bar while a fade is the target, so a repaint is needed only when such a
    // target is entered or left.
    if (old != mTarget && (fading(old) || fading(mTarget)))
        repaint();
}

void KeyboardSelector::mouseMove(const juce::MouseEvent& event)
{
    if (!mRealKeyboard)
        HandleMouse(event, false);
    SmartComponent::mouseMove(event);
}

void KeyboardSelector::mouseExit(const juce::MouseEvent& event)
{
    mTarget = kZone;
    repaint();
    SmartComponent::mouseExit(event);
}

void KeyboardSelector::mouseDown(const juce::MouseEvent& event)
{
    if (mRealKeyboard)
        PressNoteAt(event);
    else
    {
        HandleMouse(event, false);
        if (mTarget == kZone)
        {
            // Armed after HandleMouse has run, so the press itself does not shift the zone. Drags
            // are measured from the note stored here, which keeps the zone from jumping to the
            // pointer.
            mZoneArmed = true;
            mLastZoneNote = static_cast<std::uint8_t>(std::clamp(GetNoteAt(event.position.x), 0, 127));
        }
    }
    SmartComponent::mouseDown(event);
}

void KeyboardSelector::mouseDrag(const juce::MouseEvent& event)
{
    if (mRealKeyboard)
        PressNoteAt(event);
    else
        HandleMouse(event, true);
    SmartComponent::mouseDrag(event);
}

void KeyboardSelector::mouseUp(const juce::MouseEvent&)
{
    if (mRealKeyboard)
    {
        ReleasePlayedNote();
        return;
    }
    // The values sent at the end of a drag clear the highlight in a receiver: 127 and 0 are an
    // empty zone, and 255 becomes one in SetActiveNote.
    if (mTarget == kFirstNote || mTarget == kLastNote)
        UI::EmitSignal(&mActiveZoneDragged, 127, 0);
    else if (mTarget == kRootNote)
        UI::EmitSignal(&mRootNoteDragged, 255);
    else if (mTarget == kZone)
    {
        mZoneArmed = false;
        UI::EmitSignal(&mActiveZoneDragged, 127, 0);
    }
}

void KeyboardSelector::ReleasePlayedNote()
{
    if (mPlayedNote == 255)
        return;
    const std::uint32_t id = mParamIds[kNotePressed] + (mPlayedNote - mFirstKey);
    // 255 means that no note is held. It is set before the write, so a call made during the write
    // finds nothing left to release.
    mPlayedNote = 255;
    SetParamValue(id, 0.0, true);
}

void KeyboardSelector::PressNoteAt(const juce::MouseEvent& event)
{
    const int note = GetNoteAt(event.position.x);
    // Staying on the held key does not strike it again. On a new key the old note is released
    // first, so one note sounds at a time.
    if (note == mPlayedNote || note < mFirstKey || note >= EndKey())
        return;
    ReleasePlayedNote();
    mPlayedNote = static_cast<std::uint8_t>(note);
    SetParamValue(mParamIds[kNotePressed] + static_cast<std::uint32_t>(note - mFirstKey), 1.0, true);
}

// ---- Painting ---------------------------------------------------------------------------------------------

void KeyboardSelector::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (mHideWhenAllSelected && mFirst <= mFirstKey && mLast >= EndKey())
        return;
    {
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::translation(0.0f, static_cast<float>(getHeight()) * mFadingFraction));
        // Black key contours reach one pixel above the keys, and this keeps them out of the fading
        // strip.
        g.excludeClipRegion(juce::Rectangle<int>(0, -2, getWidth(), 2));
        // Black keys come first: each one is taken out of the clip region once drawn, so the white
        // keys fill in around it.
        DrawBlackKeys(g);
        DrawWhiteKeys(g);
    }
    DrawFading(g);
    DrawRootMarker(g);
}

void KeyboardSelector::DrawBlackKey(juce::Graphics& g, int note, bool inside)
{
    const juce::Rectangle<int> key = Key(note);
    const bool pressed = IsNotePressed(note);
    const juce::Colour colour =
        pressed ? (inside ? mBlackPressedActive : mBlackPressedInactive) : (inside ? mBlackActive : mBlackInactive);
    if (mFillBlackNotes)
    {
        g.setColour(colour);
        g.fillRect(key);
    }
    else
    {
        g.setColour(inside ? mBlackActive : mBlackInactive);
        g.drawRect(key, 1);
        const int inset = static_cast<int>(mBlackInset);
        g.setColour(pressed ? colour : (inside ? mWhiteActive : mWhiteInactive));
        g.fillRect(key.getX() + 1, key.getY() + inset, std::max(key.getWidth() - 2, 0),
                   std::max(key.getHeight() - 2 * inset, 0));
    }
    g.excludeClipRegion({key.getX(), key.getY() - 1, std::max(key.getWidth(), 0), std::max(key.getHeight() + 2, 0)});
}

void KeyboardSelector::DrawBlackKeyContour(juce::Graphics& g, int note, bool inside, bool upper)
{
    if (!mBlackActiveContour)
        return;
    const juce::Rectangle<int> key = Key(note);
    // The contour marks the side of a black key that faces the border of the zone. Removing the
    // next key's area leaves the left side, removing the previous key's leaves the right side. Its
    // parts are then excluded as well, so the white keys cannot cover them.
    juce::RectangleList<int> region(key.expanded(1));
    region.subtract(key);
    if (upper && note + 1 < EndKey())
        region.subtract(Key(note + 1).translated(1, 0));
    if (!upper && note > mFirstKey)
        region.subtract(Key(note - 1));
    g.setColour(inside ? mWhiteActive : mWhiteInactive);
    for (const juce::Rectangle<int>& part : region)
    {
        g.fillRect(part);
        g.excludeClipRegion(part);
    }
}

void KeyboardSelector::DrawBlackKeys(juce::Graphics& g)
{
    float position = 0.0f;
    const int end = EndKey();
    for (int note = NextBlackKey(mFirstKey, position); note < end; note = NextBlackKey(note, position))
    {
        // An empty zone has no border, so no contour is drawn.
        if (mLast < mFirst)
        {
            DrawBlackKey(g, note, false);
            continue;
        }
        if (note < mFirst)
        {
            DrawBlackKey(g, note, false);
            if (note == mFirst - 1)
                DrawBlackKeyContour(g, note, false, false);
        }
        else if (note <= std::min<int>(mLast, end))
        {
            DrawBlackKey(g, note, true);
            if (note == mFirst)
                DrawBlackKeyContour(g, note, true, true);
            if (note == mLast)
                DrawBlackKeyContour(g, note, true, false);
        }
        else
        {
            DrawBlackKey(g, note, false);
            if (note == mLast + 1)
                DrawBlackKeyContour(g, note, false, true);
        }
    }
}

void KeyboardSelector::DrawWhiteKeys(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth());
    const float kw = mConstantSpacing ? W / static_cast<float>(mKeyCount)
                                      : W / static_cast<float>(std::max<std::uint8_t>(1, mWhiteCount));
    const int kh = static_cast<int>((1.0f - mFadingFraction) * static_cast<float>(getHeight()));
    int lo = mKeyCount;
    int hi = 0;
    if (mConstantSpacing)
    {
        lo = mFirst + (White(mFirst) ? 0 : 1) - mFirstKey;
        hi = mLast - (White(mLast) ? 0 : 1) - mFirstKey;
    }
    else if (mFirstKey <= mLast)
    {
        const int last = White(mLast) ? mLast : mLast - 1;
        // lo and hi are positions among the white keys. With mFirstKey 48 and a zone of 60 to 72,
        // lo is 8 - 1 = 7 and hi is 15 - 1 = 14, so the band starts at 7 * kw and is 8 keys wide.
        hi = CountWhiteKeys(mFirstKey, static_cast<std::uint32_t>(std::max(0, last - mFirstKey + 1))) - 1;
        if (mFirstKey <= mFirst)
        {
            const int first = White(mFirst) ? mFirst : mFirst + 1;
            lo = CountWhiteKeys(mFirstKey, static_cast<std::uint32_t>(std::max(0, first - mFirstKey + 1))) - 1;
        }
    }
    if (lo <= hi)
    {
        g.setColour(mBlackActive);
        const float x = static_cast<float>(lo) * kw;
        const float width = static_cast<float>(hi - lo + 1) * kw;
        for (const juce::Rectangle<int> band :
             {Container(x, 0.0f, width, 1.0f), Container(x, static_cast<float>(kh - 1), width, 1.0f)})
        {
            g.fillRect(band);
            // Excluded so that the key fills and the inactive border lines drawn later do not
            // cover the zone's own border.
            g.excludeClipRegion(band);
        }
    }
    int previous = -1;
    int lastWhite = -1;
    for (int note = mFirstKey; note < EndKey(); ++note)
    {
        if (!White(note))
            continue;
        const juce::Rectangle<int> key = Key(note);
        const bool inside = Inside(note);
        g.setColour(IsNotePressed(note) ? (inside ? mWhitePressedActive : mWhitePressedInactive)
                                        : (inside ? mWhiteActive : mWhiteInactive));
        g.fillRect(key.getX() + 1, key.getY(), std::max(key.getWidth() - 1, 0), key.getHeight());
        // The left pixel column of a key is its separator. It takes the active colour when the key
        // on either side is in the zone, so the zone is closed on its right as well. A transparent
        // mCBorder leaves the separators of the C keys like the others.
        if (!mCBorder.isTransparent() && note % 12 == 0)
            g.setColour(mCBorder);
        else
            g.setColour(inside || (previous >= 0 && Inside(previous)) ? mBlackActive : mBlackInactive);
        g.fillRect(key.getX(), key.getY(), 1, key.getHeight());
        previous = note;
        lastWhite = note;
    }
    g.setColour(lastWhite >= 0 && Inside(lastWhite) ? mBlackActive : mBlackInactive);
    g.fillRect(getWidth() - 1, 0, 1, kh);
    g.setColour(mBlackInactive);
    g.fillRect(0, 0, getWidth(), 1);
    g.fillRect(0, kh - 1, getWidth(), 1);
}

void KeyboardSelector::DrawFading(juce::Graphics& g)
{
    if (!Bound(kLowFading))
        return;
    const float H = static_cast<float>(getHeight());
    const float bh = std::trunc(H * mFadingFraction);
    const auto black = [](int note) { return note >= 0 && note <= 127 && !White(note); };
    g.setColour(mFading);
    // The ramp starts at the visible edge of the first key, so a black neighbour that covers part
    // of a white key moves the start to the right.
    float e = static_cast<float>(Key(mFirst).getX());
    if (black(mFirst))
        e = static_cast<float>(Key(mFirst).getX() - 1);
    else if (mFirst > 0 && black(mFirst - 1))
        e = static_cast<float>(Key(mFirst - 1).getRight() + 1);
    float low = static_cast<float>(Key(mLowFade).getX());
    if (White(mLowFade) && mLowFade > 0 && black(mLowFade - 1))
        low = static_cast<float>(Key(mLowFade - 1).getRight());
    if (mLowFade != mFirst)
    {
        juce::Path ramp;
        // The triangle covers the full key height at the edge of the zone and narrows to nothing
        // where the fade ends.
        ramp.addTriangle(e, bh, low, bh, e, H);
        g.fillPath(ramp);
    }
    float high = static_cast<float>(Key(mHighFade).getRight());
    if (White(mHighFade) && mHighFade < 127 && black(mHighFade + 1))
        high = static_cast<float>(Key(mHighFade + 1).getX());
    float t = static_cast<float>(Key(mLast).getRight() + 1);
    if (White(mLast) && mLast < 127 && black(mLast + 1))
        t = static_cast<float>(Key(mLast + 1).getX() - 1);
    if (mHighFade != mLast)
    {
        juce::Path ramp;
        ramp.addTriangle(high, bh, t, bh, t, H);
        g.fillPath(ramp);
    }
    const bool hovered = mTarget == kLowFading || mTarget == kHighFading;
    g.setColour(hovered ? mFadingBar.interpolatedWith(juce::Colour(0xFFFFFFFFu), 0.2f) : mFadingBar);
    g.fillRect(juce::Rectangle<float>(low, 0.0f, high - low, bh - 1.0f));
}

// With outsideZone true the keys outside the zone are cut from the clip, so drawing shows on the
// keys inside it; false does the reverse.
void KeyboardSelector::ExcludeKeys(juce::Graphics& g, int lo, int hi, bool outsideZone)
{
    juce::RectangleList<int> region;
    for (int note = std::max(0, lo); note <= std::min(127, hi); ++note)
        if (Inside(note) != outsideZone)
            region.add(Key(note));
    // A black key lies over its white neighbours, so cutting those out would remove part of it
    // too. Black keys that should stay visible are given back here.
    for (int note = std::max(0, lo); note <= std::min(127, hi); ++note)
        if (!White(note) && Inside(note) == outsideZone)
            region.subtract(Key(note));
    for (const juce::Rectangle<int>& part : region)
        g.excludeClipRegion(part);
}

void KeyboardSelector::DrawRootMarker(juce::Graphics& g)
{
    if (!Bound(kRootNote) || mRootMarker.isEmpty())
        return;
    // The marker can reach over the neighbouring keys, so they are considered along with the root.
    const int lo = mRoot - 1;
    const int hi = std::min(mRoot + 1, EndKey() - 1);
    juce::Graphics::ScopedSaveState shifted(g);
    g.addTransform(juce::AffineTransform::translation(0.0f, static_cast<float>(getHeight()) * mFadingFraction));
    // Two passes let a marker that straddles the zone's border change colour there. The saved
    // state undoes the first pass's exclusions before the second.
    for (const bool outside : {true, false})
    {
        juce::Graphics::ScopedSaveState state(g);
        g.setColour(outside ? mRootActive : mRootInactive);
        ExcludeKeys(g, lo, hi, outside);
        g.fillRect(mRootMarker);
    }
    g.excludeClipRegion(mRootMarker);
}
} // namespace Veloran::JuceVeloranLib
