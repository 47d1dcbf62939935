/*
 * Edits a curve over 128 notes that is stored as one 96-word record: a point count, 32 x values,
 * 32 levels and 31 bends. Incoming bytes pass through ConsumeGuiData into mRecord, from which the
 * points are rebuilt. Edits run the other way: SendPointsFrom packs the points on screen into a
 * new record, writes it to the data parameter, then samples the curve into the table parameter.
 * BeginUserEdit and EndUserEdit bracket those writes as one undo step. The note parameters play no
 * part in the curve; they start glow counters that the timer runs down.
 */
#include "juceveloranlib/src/widgets/envelopes/NoteCurveEditor.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/math/mapping/CurveInterpolate.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
// Word 0 is the count, x values take words 1 to 32, levels 33 to 64 and bends 65 to 95. Presets
// hold this layout, so moving an offset would misread them.
constexpr std::size_t kXWord = 1;
constexpr std::size_t kLevelWord = 33;
constexpr std::size_t kBendWord = 65;
// 32 points have 31 segments between them, which exactly fills the record's last 31 words.
constexpr int kMaxSegments = NoteCurveEditor::kMaxStoredPoints - 1;
constexpr const char* kCorrupted = "Note curve editor : corrupted preset data";

float AsFloat(std::uint32_t word)
{
    // The bits are copied unchanged, so 0x3F800000 becomes 1.0f; a numeric conversion would give
    // 1065353216.0f, and a pointer cast would break the aliasing rules.
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

std::uint32_t AsWord(float value)
{
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// Words are little-endian in the parameter whatever the machine.
std::uint32_t ReadWord(const std::uint8_t* bytes)
{
    // Each byte is widened before its shift: a plain byte promotes to int, where a top byte of
    // 0x80 or more shifted by 24 would reach the sign bit. Bytes 00 00 80 3F give 0x3F800000.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteWord(std::uint8_t* bytes, std::uint32_t word)
{
    // The lowest eight bits go first, which makes this the exact inverse of ReadWord.
    for (int b = 0; b < 4; ++b)
        bytes[b] = static_cast<std::uint8_t>(word >> (8 * b));
}

juce::uint8 AlphaByte(float a)
{
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 255;
    return static_cast<juce::uint8>(juce::roundToInt(a * 255.0f));
}

// Where the engine's table samples a note: its column rounded down, note 127
// at the right edge. Stored curves were sampled so; it stays.
int NotePixel(int width, int note)
{
    // Integer division rounds down: at width 400, note 60 gives 24000 / 127 = 188, where
    // DrawnNotePixel gives 189.
    return std::max(width, 0) * note / (NoteCurveEditor::kNotes - 1);
}

// Where a note is drawn (grid lines, labels, played notes): its column rounded.
int DrawnNotePixel(int width, int note)
{
    // The step is 1 / 127, so note 127 is drawn at the width itself.
    constexpr float kNoteStep = 0.007874016f;
    return static_cast<int>(std::lround(static_cast<float>(std::max(width, 0)) * static_cast<float>(note) * kNoteStep));
}
} // namespace

NoteCurveEditor::NoteCurveEditor(const std::string& name, UI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids, IPresetManager* presets)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, ids, this), mPresets(presets), mIds(ids)
{
    // With fewer than 128 ids every slot stays kNoParam, an id that UpdateViewFromModel turns away
    // before it searches. The number of ids is checked later, in GetEditorAttribute, which throws.
    mNoteParams.fill(kNoParam);
    if (ids.size() >= static_cast<std::size_t>(kNotes))
        std::copy_n(ids.begin(), kNotes, mNoteParams.begin());
    mBipolar = true;
    mConstrainedLastPoint = true;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
}

NoteCurveEditor::~NoteCurveEditor()
{
    // An edit still open is closed here, so that its parameters get their EndEdit. This goes
    // through Undo(), so a preset manager that was passed in has to outlive the editor.
    stopTimer();
    EndUserEdit();
}

std::unique_ptr<UI::SmartComponent> NoteCurveEditor::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context, IPresetManager* presets)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto editor = std::make_unique<NoteCurveEditor>(name, context.mControllerGenerator, params.mIds, presets);
    editor->GetEditorAttribute(node, context);
    return editor;
}

void NoteCurveEditor::GetEditorAttribute(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    // The base goes first, so that the lines below can replace the bipolar state it leaves and
    // check mMaxPoints afterwards.
    IMultiPointEnvelopeEditor::GetEditorAttribute(node, context);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const std::string owner = getName().toStdString();
    // Shown around a centre line unless the element says otherwise.
    if (UI::FindAttribute("bipolar", node, style) == nullptr)
        mBipolar = true;
    const double send =
        UI::GetAttributeOrDefault<double>("send-to-processor", node, style, 1.0, context.mNumericConstants);
    // Taken as a whole number: 0.5 switches sending off.
    mSendToProcessor = std::trunc(send) > 0.0;
    // 128 note parameters and the record make 129; the table the engine reads is the 130th.
    // Further ids are ignored.
    const std::size_t needed = mSendToProcessor ? 130 : 129;
    if (mIds.size() < needed)
        VELORAN_THROW("Note curve editor - Wrong number of parameters");
    // The record has room for 32 points.
    if (mMaxPoints > kMaxStoredPoints)
        VELORAN_THROW(owner + ": max-points (" + std::to_string(mMaxPoints) + ") must be at most " +
                      std::to_string(kMaxStoredPoints) + " for a note curve");
    // The size check above makes both indexes valid. With sending off, mCurveParam is kNoParam,
    // which WriteData skips.
    mDataParam = mIds[kNotes];
    mCurveParam = mSendToProcessor ? mIds[kNotes + 1] : kNoParam;
    // Taken as it is: the points are laid out once the children are loaded,
    // and a record that needs repairs is mended when the view is refreshed.
    if (GetParamIdxFromId(mDataParam) >= 0)
        ReadRecord(GetParameterController(mDataParam).GetData(), mRecord);
}

// ---- The record ------------------------------------------------------------------------------

bool NoteCurveEditor::ReadRecord(const std::vector<std::uint8_t>& block, Record& record)
{
    // Starting from zeros leaves the words a short block does not reach at 0. A 10-byte block
    // fills words 0 and 1; its last two bytes are dropped, as are bytes beyond the 384th.
    record = Record{};
    const std::size_t words = std::min(block.size() / 4, kRecordWords);
    for (std::size_t w = 0; w < words; ++w)
        record[w] = ReadWord(block.data() + 4 * w);
    // Word 0 stays out of the check, being an integer count and not a float. In the other words
    // NaN and infinities become 0 and turn the result false.
    bool finite = true;
    // A value that is no number would reach the engine's table.
    for (std::size_t w = kXWord; w < kRecordWords; ++w)
        if (!std::isfinite(AsFloat(record[w])))
        {
            finite = false;
            record[w] = AsWord(0.0f);
        }
    return finite;
}

bool NoteCurveEditor::ConsumeGuiData(std::vector<std::uint8_t>& block)
{
    Record record{};
    // ReadRecord stands first because && skips its right side: with the operands swapped, a short
    // block would never be read and its usable words would be lost.
    bool intact = ReadRecord(block, record) && block.size() >= kRecordBytes;
    // Read as signed, so that a count word of 0xFFFFFFFF is -1 and fails the lower limit.
    const auto count = static_cast<std::int32_t>(record[0]);
    // While mX is empty the limit is the record's own 32 points; afterwards max-points applies
    // too, so with max-points 8 a count of 12 is cut to 8.
    const int most = mX.empty() ? kMaxStoredPoints : std::min(kMaxStoredPoints, mMaxPoints);
    if (count <= 1 || count > most)
    {
        intact = false;
        // A count of 0 becomes 2. The two points then come from words 1, 2, 33 and 34, which are 0
        // where the block was too short to hold them.
        record[0] = static_cast<std::uint32_t>(std::clamp<std::int32_t>(count, 2, most));
    }
    if (!intact)
    {
        VLOG("preset", kLogError,
             SourcePositionPrefix(__FILE__, __LINE__, "Veloran::JuceVeloranLib::NoteCurveEditor::ConsumeGuiData"),
             kCorrupted);
        // The caller's bytes become the mended record.
        block.assign(kRecordBytes, 0);
        for (std::size_t w = 0; w < kRecordWords; ++w)
            WriteWord(block.data() + 4 * w, record[w]);
    }
    // Set before the points are rebuilt, since GetNbPoints, GetPointX, GetPointY and
    // GetSegmentTension answer from mRecord.
    mRecord = record;
    BuildChildren(false);
    repaint();
    return intact;
}

NoteCurveEditor::Record NoteCurveEditor::MakeRecord() const
{
    Record record{};
    record[0] = static_cast<std::uint32_t>(mPoints.size());
    const int n = std::min(static_cast<int>(mPoints.size()), kMaxStoredPoints);
    // Slots past the last point keep the 0 they were created with, so equal points give equal
    // bytes.
    for (int i = 0; i < n; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        record[kXWord + k] = AsWord(mX[k]);
        record[kLevelWord + k] = AsWord(mY[k]);
        // The last point has no segment after it: three points store two bends.
        if (i + 1 < n && i < kMaxSegments)
            record[kBendWord + k] = AsWord(StoredBend(k));
    }
    return record;
}

float NoteCurveEditor::StoredBend(std::size_t segment) const
{
    // Spreads a tension of 0 to 1 over the range of bends: with mMaxTension 10, 0.75 is stored as
    // 5 and 0.5 as 0. GetSegmentTension maps back.
    return mMaxTension * (2.0f * mTension[segment] - 1.0f);
}

int NoteCurveEditor::GetNbPoints()
{
    return static_cast<int>(mRecord[0]);
}

float NoteCurveEditor::GetPointX(int i)
{
    return i >= 0 && i < kMaxStoredPoints ? AsFloat(mRecord[kXWord + static_cast<std::size_t>(i)]) : 0.0f;
}

float NoteCurveEditor::GetPointY(int i)
{
    return i >= 0 && i < kMaxStoredPoints ? AsFloat(mRecord[kLevelWord + static_cast<std::size_t>(i)]) : 0.0f;
}

float NoteCurveEditor::GetSegmentTension(int i)
{
    // An mMaxTension of 0 would make the division below 0 / 0. Otherwise a bend of 5 with
    // mMaxTension 10 gives 15 / 20 = 0.75.
    if (i < 0 || i >= kMaxSegments || mMaxTension == 0.0f)
        return 0.0f;
    return (AsFloat(mRecord[kBendWord + static_cast<std::size_t>(i)]) + mMaxTension) / (2.0f * mMaxTension);
}

float NoteCurveEditor::PixelToX(int px, int)
{
    // The width counts as at least 1, so that an editor without a size does not divide by zero.
    return static_cast<float>(px) / static_cast<float>(std::max(getWidth(), 1));
}

float NoteCurveEditor::PixelToY(int py)
{
    // Half a point is kept free at the top and bottom: at height 200 with 32-pixel points, pixel
    // 100 gives (100 - 16) / 168 = 0.5. Here 0 is the top.
    const int p = GetPointSizePixels();
    return static_cast<float>(py - p / 2) / static_cast<float>(std::max(getHeight() - p, 1));
}

int NoteCurveEditor::XToPixel(int i)
{
    if (i < 0 || i >= mCount)
        return 0;
    return static_cast<int>(static_cast<float>(getWidth()) * GetX(i));
}

int NoteCurveEditor::YToPixel(int i)
{
    if (i < 0 || i >= mCount)
        return 0;
    // The inverse of PixelToY: 0.5 at height 200 with 32-pixel points gives 16 + 84 = 100.
    const int p = GetPointSizePixels();
    return static_cast<int>(static_cast<float>(p / 2) + static_cast<float>(getHeight() - p) * GetY(i));
}

std::array<float, NoteCurveEditor::kNotes> NoteCurveEditor::ComputeNoteCurve() const
{
    std::array<float, kNotes> values{};
    const int h = getHeight();
    if (mPoints.empty() || h <= 0)
        return values;
    // The engine's table takes a point's centre 16 pixels into it, whatever
    // the point's size.
    std::vector<juce::Point<float>> centres;
    for (const auto& point : mPoints)
        centres.push_back(point->getPosition().toFloat() + juce::Point<float>(16.0f, 16.0f));
    const float height = static_cast<float>(h);
    for (int note = 0; note < kNotes; ++note)
    {
        const auto d = static_cast<float>(NotePixel(getWidth(), note));
        // Finds the last centre at or before the note's column, which relies on centres ordered by
        // x. With centres at 0, 160 and 400, column 188 gives left = 1; of two centres on one
        // column the later wins.
        std::size_t left = 0;
        while (left + 1 < centres.size() && centres[left + 1].x <= d)
            ++left;
        // Notes before the first point are at the top; notes past the last
        // point hold its level.
        float e = centres[left].x <= d ? centres[left].y : 0.0f;
        if (left + 1 < centres.size() && centres[left].x <= d)
        {
            // The search stopped because b lies right of d while a does not, so a segment of zero
            // width never reaches the interpolation.
            const juce::Point<float> a = centres[left];
            const juce::Point<float> b = centres[left + 1];
            e = CurveInterpolate(a.x, a.y, b.x, b.y, d, std::clamp(StoredBend(left), -mMaxTension, mMaxTension));
        }
        // Pixels count downwards and levels upwards: 50 of 200 pixels down is 0.75.
        values[static_cast<std::size_t>(note)] = 1.0f - e / height;
    }
    return values;
}

// ---- Writing -----------------------------------------------------------------------------------

IUndoSystem* NoteCurveEditor::Undo() const
{
    return mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr;
}

void NoteCurveEditor::BeginUserEdit()
{
    // The step's name is put together here, so mUserEditName has to be set before the call.
    mEdit.Begin(Undo(), getName().toStdString() + mUserEditName);
}

void NoteCurveEditor::EndUserEdit()
{
    // Makes a second call harmless, as when the destructor runs after a finished gesture.
    if (!mEdit.IsOpen())
        return;
    // Back to the general name, or the next drag would be listed as adding or removing a point.
    mUserEditName = kEditingEnvelope;
    mEdit.End(Undo(), [this](std::uint32_t id) {
        if (GetParamIdxFromId(id) >= 0)
            GetParameterController(id).EndEdit();
    });
}

void NoteCurveEditor::WriteData(std::uint32_t id, const std::uint8_t* bytes, std::size_t length)
{
    if (id == kNoParam || GetParamIdxFromId(id) < 0)
        return;
    IParameterController& controller = GetParameterController(id);
    // BeginEdit comes before the data is set, so that the change falls inside the gesture which
    // EndUserEdit closes.
    if (mEdit.Touch(id))
        controller.BeginEdit();
    SetParamData(id, bytes, static_cast<std::int32_t>(length), false);
}

void NoteCurveEditor::SendPointsFrom(int)
{
    if (mPoints.empty())
        return;
    // The record travels whole, so the index passed in does not matter. mRecord is replaced before
    // the write, so that a reader reached during it already finds the new points.
    mRecord = MakeRecord();
    std::array<std::uint8_t, kRecordBytes> block{};
    for (std::size_t w = 0; w < kRecordWords; ++w)
        WriteWord(block.data() + 4 * w, mRecord[w]);
    WriteData(mDataParam, block.data(), block.size());
    if (mPoints.size() < 2 || !mSendToProcessor)
        return;
    // The table is sampled from the points' pixel positions, so they have to be laid out before
    // this call.
    const std::array<float, kNotes> values = ComputeNoteCurve();
    std::array<std::uint8_t, kTableBytes> table{};
    for (std::size_t i = 0; i < values.size(); ++i)
        WriteWord(table.data() + 4 * i, AsWord(values[i]));
    WriteData(mCurveParam, table.data(), table.size());
}

void NoteCurveEditor::NotifyPointMoved(int i)
{
    if (i < 0 || i >= mCount)
        return;
    // Moving point i changes the segments on both of its sides, hence the start at i - 1; point 0
    // has none before it.
    LayoutSegmentsFrom(std::max(i - 1, 0));
    IMultiPointEnvelopeEditor::NotifyPointMoved(i);
}

void NoteCurveEditor::PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                                   const juce::MouseEvent& event)
{
    IMultiPointEnvelopeEditor::PointDragged(point, index, centre, event);
    // The base wrote the move already unless it waits for the release.
    if (!mSetValueOnMouseUp)
        return;
    // With values held back until the release, the record and the table are still written at each
    // move of the drag.
    SendPointsFrom(0);
}

void NoteCurveEditor::OnPointAdded(int i)
{
    // A press on the empty area opened the edit; anything else is an edit of its own.
    const bool own = !mEdit.IsOpen();
    if (own)
    {
        mUserEditName = " : Adding Point";
        BeginUserEdit();
    }
    IMultiPointEnvelopeEditor::OnPointAdded(i);
    // Closing an edit that the press had opened would cut the gesture in two, and the rest of the
    // drag would fall outside its undo step.
    if (own)
        EndUserEdit();
}

void NoteCurveEditor::OnPointRemoved(int i)
{
    const bool own = !mEdit.IsOpen();
    if (own)
    {
        mUserEditName = " : Removing Point";
        BeginUserEdit();
    }
    IMultiPointEnvelopeEditor::OnPointRemoved(i);
    if (own)
        EndUserEdit();
}

// ---- Changes from the model ---------------------------------------------------------------------

void NoteCurveEditor::LoadFromDataParam()
{
    if (GetParamIdxFromId(mDataParam) < 0)
        return;
    IParameterController& controller = GetParameterController(mDataParam);
    // A copy, because ConsumeGuiData writes its repairs into the vector it is given.
    std::vector<std::uint8_t> block = controller.GetData();
    // The mended record is the parameter's own from now on, so that a preset
    // saved before the next edit keeps it; no edit of the user's.
    if (!ConsumeGuiData(block))
        controller.StoreDataQuietly(block.data(), static_cast<std::int32_t>(block.size()));
}

void NoteCurveEditor::UpdateViewFromModel(std::uint32_t id)
{
    // Turned away before the search, as unfilled slots of mNoteParams hold this same value and
    // would match as notes.
    if (id == kNoParam)
        return;
    if (id == mDataParam)
    {
        LoadFromDataParam();
        return;
    }
    // This editor writes the table itself and shows nothing from it.
    if (id == mCurveParam)
        return;
    const auto* found = std::find(mNoteParams.begin(), mNoteParams.end(), id);
    if (found == mNoteParams.end())
        return;
    const auto k = static_cast<std::size_t>(found - mNoteParams.begin());
    const float v = GetParameterController(id).GetValue();
    // A value of 0 starts no glow, and a column already lit goes on fading.
    if (v == 0.0f)
        return;
    mHitHeights[k] = static_cast<int>(std::trunc(v)) * getHeight();
    // One count goes per 60 ms tick, so 20 counts last about 1.2 seconds; another hit starts them
    // again.
    mHits[k] = kFreshHit;
    // Starting a running timer resets its countdown, so a dense run of notes would hold up the
    // fading of the others.
    if (!isTimerRunning())
        startTimer(kTimerPeriodMs);
    repaint(GlowColumns(static_cast<int>(k)));
}

juce::Rectangle<int> NoteCurveEditor::GlowColumns(int note) const
{
    // Columns x - 4 to x + 4, the same nine that PaintBackground fills; the two have to change
    // together.
    return {DrawnNotePixel(getWidth(), note) - 4, 0, 9, getHeight()};
}

void NoteCurveEditor::timerCallback()
{
    int sum = 0;
    // Only the glowing columns change.
    juce::Rectangle<int> changed;
    for (std::size_t k = 0; k < mHits.size(); ++k)
    {
        int& hits = mHits[k];
        // Taken before the count drops, so that a column going from 1 to 0 is still repainted once
        // and its last trace goes.
        if (hits > 0)
            changed = changed.getUnion(GlowColumns(static_cast<int>(k)));
        if (hits <= kFreshHit)
            hits = std::max(hits - 1, 0);
        sum += hits;
    }
    if (sum <= 0)
        stopTimer();
    if (!changed.isEmpty())
        repaint(changed);
}

// ---- Painting ------------------------------------------------------------------------------------------

void NoteCurveEditor::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const float W = static_cast<float>(w);
    const float H = static_cast<float>(h);
    const juce::Colour c = mSegmentColour;
    const juce::Colour grid =
        c.withAlpha(static_cast<juce::uint8>(std::min(255, juce::roundToInt(c.getAlpha() * 0.5f))));
    const juce::Font font = GetScaledFont().withHeight(0.05f * H);
    // The lines fall on notes 0 to 120 in steps of 12. At width 400 the last is at 378, and the
    // one at the left edge is left out.
    for (int k = 0; k <= 10; ++k)
    {
        const int x = DrawnNotePixel(w, 12 * k);
        if (k > 0)
        {
            g.setColour(grid);
            const float dashes[] = {2.0f, 2.0f};
            g.drawDashedLine(juce::Line<float>(static_cast<float>(x), 0.0f, static_cast<float>(x), H), dashes, 2, 1.0f);
        }
        g.setColour(mTextColour);
        g.setFont(font);
        const juce::String label(OctaveLabel(k));
        const auto side = static_cast<int>(std::lround(0.083f * H));
        // The toolkit drops the glyphs that pass the box's right edge: the box
        // grows to the label's width, which a left-aligned text does not see.
        const int width = std::max(side, static_cast<int>(std::ceil(font.getStringWidthFloat(label))) + 1);
        g.drawText(label,
                   juce::Rectangle<int>(static_cast<int>(std::lround(static_cast<float>(x) + 0.01f * W)),
                                        static_cast<int>(0.87f * H), width, side),
                   juce::Justification::bottomLeft, false);
    }
    for (int k = 0; k < kNotes; ++k)
    {
        const int hits = mHits[static_cast<std::size_t>(k)];
        if (hits <= 0)
            continue;
        const int x = DrawnNotePixel(w, k);
        const float top = H - static_cast<float>(mHitHeights[static_cast<std::size_t>(k)]) + 0.5f;
        for (int j = -4; j <= 4; ++j)
        {
            // The weight falls from 5 at the centre to 1 at the rim and is squared: a fresh hit
            // gives 100 * 100 * 0.0001 = 1 in the middle and 0.04 outside, and half-way through
            // the fade the middle is at 0.25.
            const float a = static_cast<float>((5 - std::abs(j)) * hits);
            const juce::Colour column = c.withAlpha(AlphaByte(a * a * 0.0001f));
            const float cx = static_cast<float>(x + j);
            if (top < H)
            {
                g.setColour(column);
                g.fillRect(juce::Rectangle<float>(cx, top, 1.0f, H - top));
            }
            if (top > 0.0f)
            {
                // Above the solid part the colour thins out to nothing at the top edge.
                g.setGradientFill(juce::ColourGradient(column, cx, top, column.withAlpha(static_cast<juce::uint8>(0)),
                                                       cx, 0.0f, false));
                g.fillRect(juce::Rectangle<float>(cx, 0.0f, 1.0f, top));
            }
        }
    }
    // Painted last, so that the curve lies over the grid and the glow.
    PaintEnvelope(g);
}
} // namespace Veloran::JuceVeloranLib
