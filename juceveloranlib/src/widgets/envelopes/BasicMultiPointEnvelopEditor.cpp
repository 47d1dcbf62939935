/*
 * Ties an on-screen envelope of many points to the parameters behind it and keeps the two in step.
 * Ids arrive as one flat list: coordinates and tensions are found by position, while the other
 * roles are found by name, and both tables are rebuilt when an id changes. The view works from
 * cached arrays such as mX, mY and mTension; the Send methods pass these through Write, which
 * groups gestures into one undoable edit, and UpdateViewFromModel carries parameter changes back
 * into the cache and the layout. Attributes must be read before the first update, because they
 * decide which ids are bound and which constraints apply.
 */
#include "juceveloranlib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/CurveInterpolate.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace Read = AttributeReading;

namespace
{
bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// rfind limited to position 0 tests the start of the text alone, so a long title is not searched
// through.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Rounds and caps at 255 before narrowing, so a large product cannot wrap round to a faint value.
// The lower end is not limited, so callers must pass zero or more.
juce::uint8 ScaledByte(float value)
{
    return static_cast<juce::uint8>(std::min(255, juce::roundToInt(value)));
}
} // namespace

// Stands in for a bendable segment when the envelope has no tension. It remains a BendableSegment,
// so layout treats it like the others, but neither it nor its children take clicks, which fall
// through to what lies behind.
BasicMultiPointEnvelopEditor::NotBendableSegment::NotBendableSegment(const std::string& name,
                                                                     IMultiPointEnvelopeEditor& editor, int index)
    : BendableSegment(name, editor, index)
{
    setInterceptsMouseClicks(false, false);
}

BasicMultiPointEnvelopEditor::BasicMultiPointEnvelopEditor(const std::string& name,
                                                           UI::IParameterControllerGenerator* generator,
                                                           const std::vector<std::uint32_t>& ids,
                                                           const std::vector<std::string>& titles,
                                                           IPresetManager* presets)
    : IMultiPointEnvelopeEditor(name), IViewControlled(generator, ids, this), mPresets(presets), mIds(ids),
      mTitles(titles)
{
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    RegisterSlot<void(int)>("ShowRandom", [this](int on) {
        // A repeated value returns early, because BuildChildren is too heavy to run for a state
        // that is already shown.
        if ((on != 0) == mShowRandom)
            return;
        mShowRandom = on != 0;
        BuildChildren(false);
    });
    RegisterSignal("SendLastPtPosition", &mSendLastPtPosition);
    RegisterSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    RegisterSlot<void(int, int)>("Status", [this](int editor, int status) {
        // The signal counts editors from 0 while mIndex counts from 1, so editor 0 addresses the
        // envelope with index 1. The others ignore the message.
        if (mIndex == editor + 1)
            SetStatus(status);
    });
    RegisterSlot<void(double, double)>("SetGridSize", [this](double x, double) {
        // Cuts the 0 to 1 range into thirds: 0.2 gives 0 steps and 128 columns, 0.4 gives 1 and
        // 64, and 0.7 gives 2 and 32. Larger inputs mean a coarser grid.
        const double steps = std::trunc(3.0 * x);
        // A value that is not a number gives the finest grid.
        mGridX = steps >= 2.0 ? 32 : (steps >= 1.0 ? 64 : 128);
        repaint();
    });
    RegisterSlot<void()>("ResetEditedPoint", [this] { SelectPoint(0, true); });
    RegisterSlot<void(int)>("SetEditedPoint", [this](int i) { SelectPoint(i, true); });
    // While this is set, a moved point no longer updates the edited X and Y parameters from
    // UpdateViewFromModel.
    RegisterSlot<void(int)>("UpdatingParamBlock", [this](int v) { mUpdatingParamBlock = v > 0; });
    SetStatus(3);
}

// Closes an edit still open when the editor goes away, so that each gesture begun on a parameter
// gets its EndEdit.
BasicMultiPointEnvelopEditor::~BasicMultiPointEnvelopEditor()
{
    EndUserEdit();
}

std::unique_ptr<UI::SmartComponent> BasicMultiPointEnvelopEditor::Create(const XmlTools::Node* node,
                                                                         const std::string& name,
                                                                         UI::UIBuilderContext& context,
                                                                         IPresetManager* presets)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto editor = std::make_unique<BasicMultiPointEnvelopEditor>(name, context.mControllerGenerator, params.mIds,
                                                                 params.mTitles, presets);
    // Attributes are read on the finished object, because this step uses the bound ids and throws
    // when a required parameter is missing. The unique_ptr then frees the half-configured editor.
    editor->GetEditorAttribute(node, context);
    return editor;
}

// ---- Attributes ------------------------------------------------------------------------------------

void BasicMultiPointEnvelopEditor::GetEditorAttribute(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    IMultiPointEnvelopeEditor::GetEditorAttribute(node, context);
    const std::string owner = getName().toStdString();
    // Must come before the grid attributes: grid-size is required only if a snap parameter was
    // found here.
    ReadRoles();

    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const std::string element(UI::NameOf(node));
    const auto find = [&](const char* name) { return UI::FindAttribute(name, node, style); };
    const auto flag = [&](const char* name, bool fallback) {
        const XmlTools::Attribute* attribute = find(name);
        return attribute == nullptr ? fallback : Read::Flag(attribute, element, owner);
    };
    const auto colour = [&](const char* name, juce::Colour fallback) {
        const XmlTools::Attribute* attribute = find(name);
        return attribute == nullptr ? fallback : Read::Colour(attribute, context, owner);
    };
    const auto whole = [&](const char* name, int fallback) {
        return UI::GetAttributeOrDefault<int>(name, node, style, fallback, context.mNumericConstants);
    };
    mIndex = whole("index", 1);
    mHasTension = flag("has-tension", true);
    mDisplayColour = colour("display-color", juce::Colour(0x00000000u));
    mHighlightColour = colour("hl-color", juce::Colour(0x00000000u));
    mLinkActive = flag("link-first-last", false);
    mZeroFirstLast = flag("zero-first-last", false);
    mZeroLastY = flag("zero-last-y", false);
    mShowRandom = flag("show-random", false);
    mDisplayGrid = flag("display-grid", true);
    const float magnetism = UI::GetAttributeOrDefault<float>("magnetism", node, style, 0.2f, context.mNumericConstants);
    // A value outside 0 to 0.5 is ignored and the member keeps what it had. The unit is a grid
    // cell, so at 0.5 nearly every position snaps, while at 0 none does.
    if (magnetism >= 0.0f && magnetism <= 0.5f)
        mMagnetism = magnetism;
    mDisplayFeedbackLine = flag("display-feedback-line", false);
    if (mSnapParam != kNone)
    {
        mGridX = UI::GetRequiredAttributeAs<int>("grid-size", node, style, context.mNumericConstants, "");
        // The default of -1 means no rows: both the vertical snapping and the row lines need a
        // positive count. Therefore only the upper limit is checked for it.
        mGridY = whole("grid-size-y", -1);
        if (mGridX < 1 || mGridX > 4096 || mGridY > 4096)
            VELORAN_THROW(owner + ": grid-size must lie in 1 .. 4096");
    }
    if (const XmlTools::Attribute* invert = find("invert-link-param"))
        mInvertLinkParam = Read::FlagOrConstant(invert, element, context, owner);
    // Keeps the plain segment colour, since SetStatus overwrites mLineColour and needs this one
    // again when the envelope becomes active.
    mActiveColour = mSegmentColour;
    // Runs after has-tension is known, because that flag decides whether tension ids are looked up
    // and required.
    InitParamPositions();
    if (mNbPointsParam == kNone)
        VELORAN_THROW(owner + ": Missing required parameter EnvelopLastActivePointIndex.");
    // The constructor applied a status before any colour had been read, so it is applied again
    // with the real colours.
    SetStatus(mStatus);
}

// Sorts the ids into roles by their names. The tests are mostly substring matches tried in order
// and the first hit wins, so a new role must be placed with care for names that contain another
// role's text. If two ids match one role, the later one stays.
void BasicMultiPointEnvelopEditor::ReadRoles()
{
    // Everything is reset first because a rebinding runs this again, and a role the new list lacks
    // must not keep its old id.
    for (std::uint32_t* role :
         {&mNbPointsParam, &mEditedPointParam, &mEditedXParam, &mEditedYParam, &mPhaseParam, &mPhasePositionParam,
          &mBipolarParam, &mAddedPointParam, &mRemovedPointParam, &mLinkParam, &mScaleParam, &mSnapParam})
        *role = kNone;
    mRandomPositions.clear();
    const auto m = static_cast<std::size_t>(mMaxPoints);
    for (std::size_t i = 0; i < mIds.size(); ++i)
    {
        const std::string t = RoleNameAt(i);
        const std::uint32_t id = mIds[i];
        const auto random = [&](const char* prefix, std::size_t offset) {
            // The number in the name counts points from 1. With levels, X and Y alternate, so
            // RandY3 lands at 2 * (3 - 1) + 1 = 5. Numbers outside 1 to mMaxPoints are dropped.
            const int k = UI::StoiFromText(t.substr(std::string(prefix).size()));
            const std::size_t stride = mWithoutLevel ? 1 : 2;
            // The table is created on the first random parameter only, so it stays empty for an
            // envelope that has none.
            if (mRandomPositions.empty())
                mRandomPositions.assign(stride * m, kNone);
            if (k >= 1 && k <= mMaxPoints)
                mRandomPositions[stride * static_cast<std::size_t>(k - 1) + offset] = id;
        };
        if (t == "EnvelopLastActivePointIndex")
            mNbPointsParam = id;
        else if (Contains(t, "Edited Point"))
            mEditedPointParam = id;
        else if (Contains(t, "Edited X"))
            mEditedXParam = id;
        else if (Contains(t, "Edited Y"))
            mEditedYParam = id;
        else if (Contains(t, "Feedback Current Phase"))
            mPhaseParam = id;
        else if (Contains(t, "Current Phase Position"))
            mPhasePositionParam = id;
        else if (Contains(t, "Bipolar"))
            mBipolarParam = id;
        else if (Contains(t, "Added Point"))
            mAddedPointParam = id;
        else if (Contains(t, "Removed Point"))
            mRemovedPointParam = id;
        else if (Contains(t, "LinkFirstAndLast"))
            mLinkParam = id;
        else if (Contains(t, "Scale"))
            mScaleParam = id;
        else if (Contains(t, "Snap To Grid"))
            mSnapParam = id;
        else if (StartsWith(t, "RandX"))
            random("RandX", 0);
        else if (StartsWith(t, "RandY") && !mWithoutLevel)
            random("RandY", 1);
    }
}

std::string BasicMultiPointEnvelopEditor::RoleNameAt(std::size_t i)
{
    // The title the GUI XML gave, else the parameter's own name.
    if (i < mTitles.size() && !mTitles[i].empty())
        return mTitles[i];
    // An unbound position gives an empty name, which matches no role.
    const std::uint32_t id = i < mIds.size() ? mIds[i] : kNone;
    return id != kNone && GetParamIdxFromId(id) >= 0 ? GetParameterController(id).GetParamName() : std::string();
}

// Fills the position tables from the flat id list. With levels, X and Y alternate and the tensions
// follow: for 8 points, point 3 uses ids 6 and 7, and the first tension is id 16. A position past
// the end of the list becomes kNone, so a short list simply leaves later points unbound.
void BasicMultiPointEnvelopEditor::AssignParamPositions()
{
    const auto m = static_cast<std::size_t>(mMaxPoints);
    const auto position = [&](std::size_t p) { return p < mIds.size() ? mIds[p] : kNone; };
    mXPositions.assign(m, kNone);
    mYPositions.assign(m, kNone);
    mTensionPositions.assign(m - 1, kNone);
    for (std::size_t i = 0; i < m; ++i)
    {
        mXPositions[i] = position(mWithoutLevel ? i : 2 * i);
        if (!mWithoutLevel)
            mYPositions[i] = position(2 * i + 1);
    }
    // There is one segment fewer than there are points, hence the j + 1 bound.
    if (mHasTension)
        for (std::size_t j = 0; j + 1 < m; ++j)
            mTensionPositions[j] = position(2 * m + j);
}

// Checks the first binding: at least two points need an X id, and an envelope with tension needs
// at least one tension id. Later rebinding calls AssignParamPositions directly, so a list that is
// changed one id at a time does not throw halfway.
void BasicMultiPointEnvelopEditor::InitParamPositions()
{
    AssignParamPositions();
    const auto bound = [](const std::vector<std::uint32_t>& ids) {
        return std::count_if(ids.begin(), ids.end(), [](std::uint32_t id) { return id != kNone; });
    };
    const auto described = bound(mXPositions);
    const bool anyTension = bound(mTensionPositions) > 0;
    if (described < 2)
        throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 2 points");
    if (mHasTension && !anyTension)
        throw std::logic_error("BasicMultiPointEnvelopEditor needs at least 1 segment");
}

void BasicMultiPointEnvelopEditor::OnParamIdForIndexChanged(std::int32_t index, std::uint32_t paramId)
{
    // A view that shows several envelopes in turn (the macro panel) rebinds
    // the positions and the roles to another envelope's parameters.
    if (index < 0 || static_cast<std::size_t>(index) >= mIds.size() || mIds[static_cast<std::size_t>(index)] == paramId)
        return;
    // mIds is the source for both tables, so it is changed first and the tables are then rebuilt
    // whole. Values are not read here.
    mIds[static_cast<std::size_t>(index)] = paramId;
    ReadRoles();
    AssignParamPositions();
}

// ---- Parameter access --------------------------------------------------------------------------

float BasicMultiPointEnvelopEditor::ValueOf(std::uint32_t id)
{
    // An unbound parameter reads as 0, which lets callers ask for optional roles without checking
    // them.
    if (id == kNone || GetParamIdxFromId(id) < 0)
        return 0.0f;
    const float v = GetParameterController(id).GetValue();
    // Infinity and NaN become 0, so they cannot spread into pixel positions.
    return std::isfinite(v) ? v : 0.0f;
}

int BasicMultiPointEnvelopEditor::StepOf(std::uint32_t id)
{
    if (id == kNone || GetParamIdxFromId(id) < 0)
        return 0;
    return GetParameterController(id).GetDiscreteValueIndex();
}

int BasicMultiPointEnvelopEditor::StepsOf(std::uint32_t id)
{
    if (id == kNone || GetParamIdxFromId(id) < 0)
        return 0;
    return GetParameterController(id).GetParamNbDiscreteValues();
}

// The single way out for values: it skips unbound ids, opens a gesture when mEdit.Touch asks for
// one, and limits the value to 0 to 1. EndUserEdit sends the matching EndEdit.
void BasicMultiPointEnvelopEditor::Write(std::uint32_t id, float value)
{
    if (id == kNone || GetParamIdxFromId(id) < 0)
        return;
    IParameterController& controller = GetParameterController(id);
    if (mEdit.Touch(id))
        controller.BeginEdit();
    SetParamValue(id, std::clamp(value, 0.0f, 1.0f), false);
}

IUndoSystem* BasicMultiPointEnvelopEditor::Undo() const
{
    return mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr;
}

// The step's label is the component name followed by mUserEditName, so a special label has to be
// set before this call.
void BasicMultiPointEnvelopEditor::BeginUserEdit()
{
    mEdit.Begin(Undo(), getName().toStdString() + mUserEditName);
}

// Does nothing when no edit is open, so it can be called from clean-up paths such as the
// destructor.
void BasicMultiPointEnvelopEditor::EndUserEdit()
{
    if (!mEdit.IsOpen())
        return;
    // The label returns to its default here, or the next ordinary drag would be listed as adding
    // or removing a point.
    mUserEditName = kEditingEnvelope;
    mEdit.End(Undo(), [this](std::uint32_t id) {
        // The id is looked up again because the parameter may have been unbound since its gesture
        // began.
        if (GetParamIdxFromId(id) >= 0)
            GetParameterController(id).EndEdit();
    });
}

// Runs the writes as one undo step. When an edit is already open, the given name is not used and
// the edit is left for its opener to close.
template <class Writes>
void BasicMultiPointEnvelopEditor::InTransaction(const std::string& name, Writes&& writes)
{
    // Inside a user's edit the writes join its step and its gestures.
    const bool own = !mEdit.IsOpen();
    if (own)
    {
        mUserEditName = name;
        BeginUserEdit();
    }
    writes();
    if (own)
        EndUserEdit();
}

// ---- Model ----------------------------------------------------------------------------------------

int BasicMultiPointEnvelopEditor::GetNbPoints()
{
    // The parameter holds the index of the last active point, so step 4 means 5 points.
    // SendNbPoints does the reverse.
    return StepOf(mNbPointsParam) + 1;
}

float BasicMultiPointEnvelopEditor::GetPointX(int i)
{
    return ValueOf(XParam(i));
}

float BasicMultiPointEnvelopEditor::GetPointY(int i)
{
    // Without levels the points lie on the middle line.
    return mWithoutLevel ? 0.5f : ValueOf(YParam(i));
}

float BasicMultiPointEnvelopEditor::GetSegmentTension(int i)
{
    // 0.5 is the value of a straight segment: 2 * mMaxTension * 0.5 - mMaxTension is 0.
    return mHasTension ? ValueOf(TensionParam(i)) : 0.5f;
}

float BasicMultiPointEnvelopEditor::GetPointRandomX(int i)
{
    return ValueOf(At(mRandomPositions, mWithoutLevel ? i : 2 * i));
}

float BasicMultiPointEnvelopEditor::GetPointRandomY(int i)
{
    return mWithoutLevel ? 0.0f : ValueOf(At(mRandomPositions, 2 * i + 1));
}

float BasicMultiPointEnvelopEditor::Snap(float e) const
{
    const float n = std::round(e);
    return std::abs(n - e) < mMagnetism ? n : e;
}

// Turns a pixel into a parameter value in one of three ways: on the grid, as a share of the width,
// or relative to the previous point. The grid wins if snapping is on. With a width of 320 and 32
// columns, pixel 41 is cell 4.1, snaps to 4 and gives 0.125.
float BasicMultiPointEnvelopEditor::PixelToX(int px, int previous)
{
    const float w = static_cast<float>(std::max(getWidth(), 1));
    if (mSnapOn && mGridX > 0)
        return Snap(static_cast<float>(px) / w * static_cast<float>(mGridX)) / static_cast<float>(mGridX);
    if (!mXRelative && !mUsingRates)
        return static_cast<float>(px) / w;
    const int d = previous >= 1 ? XToPixel(previous) : 0;
    // In the relative modes each point has an equal slice of the width. With 800 pixels and 9
    // points the slice is 100, so a point 50 pixels after its predecessor has the value 0.5. The
    // max calls keep both divisors above zero.
    const int unit = std::max(getWidth() / std::max(mMaxPoints - 1, 1), 1);
    float r = static_cast<float>(px - d) / static_cast<float>(unit);
    if (mInvertedRates)
        r = 1.0f - r;
    return std::clamp(r, 0.0f, 1.0f);
}

// A point's centre can travel over the height less one point size, so that the handle stays
// inside. With a height of 210 and a size of 10, pixel 5 is 1, pixel 105 is 0.5 and pixel 205 is
// 0.
float BasicMultiPointEnvelopEditor::PixelToY(int py)
{
    const int p = GetPointSizePixels();
    const int range = std::max(getHeight() - p, 1);
    return 1.0f - static_cast<float>(py - p / 2) / static_cast<float>(range);
}

int BasicMultiPointEnvelopEditor::XToPixel(int i)
{
    const float w = static_cast<float>(getWidth());
    if (!mXRelative && !mUsingRates)
        return static_cast<int>(w * GetX(i));
    if (i < 1 || i > Last())
        return 0;
    const float r = mInvertedRates ? 1.0f - GetX(i) : GetX(i);
    const int unit = getWidth() / std::max(mMaxPoints - 1, 1);
    // Measured from where the previous point stands now, so that point must already be laid out.
    // Relative envelopes therefore have to be updated from left to right.
    return Centre(*mPoints[static_cast<std::size_t>(i - 1)]) + static_cast<int>(static_cast<float>(unit) * r);
}

int BasicMultiPointEnvelopEditor::YToPixel(int i)
{
    const int p = GetPointSizePixels();
    return static_cast<int>(static_cast<float>(p / 2) + (1.0f - GetY(i)) * static_cast<float>(getHeight() - p));
}

void BasicMultiPointEnvelopEditor::SendPoint(int i)
{
    if (i < 0 || i >= mMaxPoints)
        return;
    Write(XParam(i), GetX(i));
    if (!mWithoutLevel)
        Write(YParam(i), GetY(i));
    // The edited X and Y parameters mirror the selected point, so they must follow each time that
    // point is sent.
    if (i == mSelected)
    {
        Write(mEditedXParam, GetX(i));
        if (!mWithoutLevel)
            Write(mEditedYParam, GetY(i));
    }
}

void BasicMultiPointEnvelopEditor::SendNbPoints()
{
    // Scales the last index to 0 to 1: 5 points out of 9 are sent as 4 / 8 = 0.5. With a single
    // possible point there is no range to divide by.
    Write(mNbPointsParam, mMaxPoints <= 1 ? 0.0f : static_cast<float>(mCount - 1) / static_cast<float>(mMaxPoints - 1));
}

void BasicMultiPointEnvelopEditor::SendTension(int i)
{
    BendableSegment* segment = GetSegment(i);
    if (i < 0 || i >= mMaxPoints - 1 || segment == nullptr)
        return;
    // Maps a bend from -mMaxTension to mMaxTension onto 0 to 1, so no bend is 0.5.
    // UpdateViewFromModel applies the inverse. A maximum of 0 would divide by zero and is given 0.
    // The cache is updated even if tension has no parameter.
    mTension[static_cast<std::size_t>(i)] =
        mMaxTension == 0.0f ? 0.0f : (segment->mBend + mMaxTension) / (2.0f * mMaxTension);
    if (mHasTension)
        Write(TensionParam(i), GetTension(i));
}

void BasicMultiPointEnvelopEditor::SendRandom(int i)
{
    if (i < 0 || i >= mMaxPoints)
        return;
    const auto k = static_cast<std::size_t>(i);
    Write(At(mRandomPositions, mWithoutLevel ? i : 2 * i), mRandomX[k]);
    if (!mWithoutLevel)
        Write(At(mRandomPositions, 2 * i + 1), mRandomY[k]);
}

void BasicMultiPointEnvelopEditor::SendAddedPoint(int i)
{
    // Sends the position counted from 1: with 9 points, index 2 goes out as 3 / 8.
    Write(mAddedPointParam, mMaxPoints <= 1 ? 0.0f : static_cast<float>(i + 1) / static_cast<float>(mMaxPoints - 1));
}

void BasicMultiPointEnvelopEditor::SendRemovedPoint(int i)
{
    Write(mRemovedPointParam, mMaxPoints <= 1 ? 0.0f : static_cast<float>(i + 1) / static_cast<float>(mMaxPoints - 1));
}

void BasicMultiPointEnvelopEditor::OnPointAdded(int i)
{
    // The transaction makes whatever the base writes for the new point undo together.
    InTransaction(" : Adding Point", [&] { IMultiPointEnvelopeEditor::OnPointAdded(i); });
}

void BasicMultiPointEnvelopEditor::OnPointRemoved(int i)
{
    InTransaction(" : Removing Point", [&] { IMultiPointEnvelopeEditor::OnPointRemoved(i); });
}

// The last point must stay when it is pinned, linked to the first or held at a fixed level, since
// removing it would hand that role to an ordinary point.
bool BasicMultiPointEnvelopEditor::CanRemoveLastPoint()
{
    return !mConstrainedLastPoint && !mLinkActive && !mZeroFirstLast && !mZeroLastY;
}

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment> BasicMultiPointEnvelopEditor::CreateSegment(
    const std::string& name, int i)
{
    if (mHasTension)
        return IMultiPointEnvelopeEditor::CreateSegment(name, i);
    return std::make_unique<NotBendableSegment>(name, *this, i);
}

int BasicMultiPointEnvelopEditor::ClampPointX(int i, int px, bool moveFollowing)
{
    if (mSnapOn && mGridX > 0)
    {
        const float w = static_cast<float>(getWidth());
        // Snaps in pixels before the base applies its limits, so those limits have the final word
        // over the grid. With a width of 320 and 32 columns, pixel 41 becomes 40.
        px = static_cast<int>(w * Snap(static_cast<float>(px) / w * static_cast<float>(mGridX)) /
                              static_cast<float>(mGridX));
    }
    return IMultiPointEnvelopeEditor::ClampPointX(i, px, moveFollowing);
}

int BasicMultiPointEnvelopEditor::ConstrainPointY(int, int py)
{
    if (!mWithoutLevel && mSnapOn && mGridY > 0)
    {
        const float h = static_cast<float>(getHeight());
        // Rows divide the full height into mGridY parts, the same spacing at which PaintBackground
        // draws them.
        return static_cast<int>(h * Snap(static_cast<float>(py) / h * static_cast<float>(mGridY)) /
                                static_cast<float>(mGridY));
    }
    return py;
}

void BasicMultiPointEnvelopEditor::StoreSegmentTension(int i)
{
    IMultiPointEnvelopeEditor::StoreSegmentTension(i);
    // Bending segment i also selects the point with the same index, its left end, and remembers it
    // in mSavedSelected.
    mSavedSelected = i;
    SelectPoint(i, true);
}

void BasicMultiPointEnvelopEditor::UpdatePoint(int i)
{
    IMultiPointEnvelopeEditor::UpdatePoint(i);
    // With fewer than two points there is no segment, and n below would be 0 as a modulus.
    if (mCount < 2)
        return;
    const int n = mCount - 1;
    // Keeps the index in 0 to n - 1 even for -1, whose remainder is negative in C++. With 4
    // segments, point 0 lays out segments 3 and 0, and point 4 lays out 3 and 0 as well.
    const auto wrap = [n](int j) { return ((j % n) + n) % n; };
    // While points are being added or removed, the number of segments can differ from the number
    // of points; layout waits until they agree.
    if (static_cast<int>(mSegments.size()) == n)
    {
        LayoutSegment(wrap(i - 1));
        LayoutSegment(wrap(i));
    }
}

void BasicMultiPointEnvelopEditor::NotifyPointMoved(int i)
{
    if (i <= Last())
        IMultiPointEnvelopeEditor::NotifyPointMoved(i);
}

// Copies the level of one end to the other. Equal levels return at once, which stops the two ends
// from answering each other for ever when the write comes back through UpdateViewFromModel.
void BasicMultiPointEnvelopEditor::FollowLink(int from, int to)
{
    if (mY[static_cast<std::size_t>(to)] == mY[static_cast<std::size_t>(from)])
        return;
    // Stored before SendPoint, which sends the cached value, and before any echo can arrive and
    // compare the ends.
    mY[static_cast<std::size_t>(to)] = mY[static_cast<std::size_t>(from)];
    SendPoint(to);
    UpdatePoint(to);
    NotifyPointMoved(to);
}

void BasicMultiPointEnvelopEditor::MovePoint(int px, int py, int i, bool sendNow, bool moveFollowing)
{
    // Pinned ends refuse the whole move, horizontal as well as vertical.
    if (mZeroFirstLast && (i == 0 || i == Last()))
        return;
    IMultiPointEnvelopeEditor::MovePoint(px, py, i, sendNow, moveFollowing);
    // Follows after the base has moved the point, so the other end gets the level that was really
    // reached and not the raw mouse position.
    if (!mWithoutLevel && mLinkActive)
    {
        if (i == Last())
            FollowLink(Last(), 0);
        else if (i == 0)
            FollowLink(0, Last());
    }
    if (!mWithoutLevel && mZeroLastY && i == Last())
    {
        mY[static_cast<std::size_t>(i)] = 0.0f;
        Write(YParam(i), 0.0f);
        UpdatePoint(i);
    }
}

void BasicMultiPointEnvelopEditor::PointDoubleClicked(DraggablePoint& point, int i, const juce::MouseEvent& event)
{
    // Opened before the base acts, so that a point added or removed by the double click and the
    // linked end that follows share one undo step.
    BeginUserEdit();
    IMultiPointEnvelopeEditor::PointDoubleClicked(point, i, event);
    if (mLinkActive && !mWithoutLevel && mCount > 1)
    {
        if (i == 0)
            FollowLink(0, Last());
        else if (i == Last())
            FollowLink(Last(), 0);
    }
    EndUserEdit();
}

void BasicMultiPointEnvelopEditor::SetBipolar(bool bipolar)
{
    IMultiPointEnvelopeEditor::SetBipolar(bipolar);
    if (!mZeroFirstLast || mCount == 0)
        return;
    for (int end : {0, Last()})
    {
        // The resting level of pinned ends is the centre line, 0.5, in bipolar mode and the
        // bottom, 0, otherwise.
        mY[static_cast<std::size_t>(end)] = bipolar ? 0.5f : 0.0f;
        SendPoint(end);
        UpdatePoint(end);
        NotifyPointMoved(end);
    }
}

// Pass publish as false when the selection came from the parameter itself, so that it is not
// written back. The edited X and Y are refreshed either way, but only by an editor that is on
// screen; UpdateViewFromModel ignores those two under the same condition.
void BasicMultiPointEnvelopEditor::SelectPoint(int i, bool publish)
{
    IMultiPointEnvelopeEditor::SelectPoint(i, publish);
    if (publish)
        SendEditedPoint();
    if (isShowing())
    {
        SendEditedX();
        SendEditedY();
    }
}

void BasicMultiPointEnvelopEditor::SendEditedPoint()
{
    if (mEditedPointParam == kNone)
        return;
    const int n = StepsOf(mEditedPointParam);
    // The selected index is scaled by the parameter's own number of steps, which need not equal
    // the number of points.
    const float v = n <= 1 ? 0.0f : static_cast<float>(mSelected) / static_cast<float>(n - 1);
    if (v != ValueOf(mEditedPointParam))
        Write(mEditedPointParam, v);
    // Sent even when the parameter already had the value, so listeners hear of a selection that
    // needed no write.
    EmitDiscreteParameterValueChanged(mSelected);
}

void BasicMultiPointEnvelopEditor::SendEditedX()
{
    if (mEditedXParam != kNone && mSelected >= 0 && mSelected < mCount)
        Write(mEditedXParam, GetX(mSelected));
}

void BasicMultiPointEnvelopEditor::SendEditedY()
{
    if (mEditedYParam != kNone && mSelected >= 0 && mSelected < mCount)
        Write(mEditedYParam, GetY(mSelected));
}

// Hides the handles as well as disabling them, so an inactive envelope shows only its line and
// fill.
void BasicMultiPointEnvelopEditor::SetEditable(bool editable)
{
    mEditable = editable;
    const auto apply = [editable](juce::Component& child) {
        child.setEnabled(editable);
        child.setVisible(editable);
    };
    for (auto& point : mPoints)
        apply(*point);
    for (auto& segment : mSegments)
        apply(*segment);
    for (auto& marker : mMarkers)
        apply(*marker);
}

// Applies one of four looks for stacked envelopes. Only 3 can be edited and takes the mouse; 0
// goes to the back with a faint line of alpha 51, a fifth of 255, and leaves the fill opacity as
// it was. Other numbers get the colours of 3 but stay locked.
void BasicMultiPointEnvelopEditor::SetStatus(int status)
{
    mStatus = status;
    if (status != 0)
        toFront(false);
    else
        toBack();
    SetEditable(status == 3);
    mDrawGlow = status == 3;
    mDrawAlpha = status != 0;
    switch (status)
    {
    case 0:
        mLineColour = mHighlightColour.withAlpha(static_cast<juce::uint8>(51));
        break;
    case 1:
        mLineColour = mDisplayColour;
        mFillOpacity = mAlphaMultiplier * 0.2f;
        break;
    case 2:
        mLineColour = mHighlightColour;
        mFillOpacity = mAlphaMultiplier * 0.2f;
        break;
    default:
        mLineColour = mActiveColour;
        mFillOpacity = mAlphaMultiplier * 0.1f;
        break;
    }
    setInterceptsMouseClicks(status == 3, status == 3);
    repaint();
}

void BasicMultiPointEnvelopEditor::SendLastPointPosition()
{
    if ((mStatus != 2 && mStatus != 3) || !isVisible() || mPoints.empty() || getWidth() <= 0)
        return;
    const DraggablePoint& last = *mPoints.back();
    // The right edge is sent as a share of the width: 300 of 400 pixels gives 0.75. The checks
    // above keep hidden or inactive envelopes silent and the divisor above zero.
    UI::EmitSignal(&mSendLastPtPosition, static_cast<double>(last.getRight()) / getWidth());
}

void BasicMultiPointEnvelopEditor::UpdateAfterChildrenLoading()
{
    IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading();
    // Read without writing anything back: opening the editor is no edit.
    const auto bound = [this](std::uint32_t id) { return id != kNone && GetParamIdxFromId(id) >= 0; };
    if (bound(mSnapParam))
        mSnapOn = ValueOf(mSnapParam) > 0.0f;
    // Comparing with != flips the state only when mInvertLinkParam is set.
    if (bound(mLinkParam))
        mLinkActive = (ValueOf(mLinkParam) > 0.0f) != mInvertLinkParam;
    // The base version is called by name because the override would write new levels for pinned
    // ends.
    if (bound(mBipolarParam))
        IMultiPointEnvelopeEditor::SetBipolar(ValueOf(mBipolarParam) > 0.0f);
    // Spreads 0 to 1 over -1 to 1, so 0.5 means a scale of 0.
    if (bound(mScaleParam))
        mVerticalScale = 2.0f * ValueOf(mScaleParam) - 1.0f;
    if (bound(mPhaseParam))
        mPhaseIndex = StepOf(mPhaseParam);
    if (bound(mPhasePositionParam))
        mPhasePosition = std::clamp(ValueOf(mPhasePositionParam), 0.0f, 1.0f);
    // Layout comes last, since it depends on the settings read above.
    LayoutSegmentsFrom(0);
    UpdatePath();
    repaint();
}

// ---- Changes from the model ---------------------------------------------------------------------

void BasicMultiPointEnvelopEditor::UpdateViewFromModel(std::uint32_t b)
{
    // An empty mX means that the points have not been set up yet, so there is nothing to update.
    if (b == kNone || mX.empty())
        return;
    IParameterController* first = GetParamCount() > 0 ? &GetParameterController(kNone) : nullptr;
    const bool loading = first != nullptr && first->IsLoadingPreset();
    const auto sameAs = [b](std::uint32_t id) { return id != kNone && id == b; };
    if (sameAs(mNbPointsParam))
    {
        SetNbPoints(GetNbPoints());
        repaint();
        return;
    }
    if (sameAs(mEditedPointParam))
    {
        if (loading)
            return;
        const int t = StepOf(b);
        if (t >= 0 && t < mCount)
        {
            SelectPoint(t, false);
            mSavedSelected = t;
        }
        else
        {
            // The step points past the last active point. With 5 points, step 5 selects point 4,
            // and that choice is written back so that the parameter agrees with the view.
            const int previous = t >= 2 ? t - 1 : 0;
            SelectPoint(previous, false);
            mSavedSelected = previous;
            SendEditedPoint();
        }
        return;
    }
    if (sameAs(mEditedXParam))
    {
        if (loading || !isShowing() || mSelected < 0 || mSelected >= mCount)
            return;
        const int k = mSelected;
        float v = ValueOf(b);
        // The first point is fixed at the start and a constrained last point at the end, whatever
        // the parameter says.
        if (k == 0)
            v = 0.0f;
        else if (k == Last() && mConstrainedLastPoint)
            v = 1.0f;
        else if (!(mXRelative && mUsingRates))
        {
            const float lo = GetX(k - 1);
            const float hi = k == Last() ? 1.0f : GetX(k + 1);
            if (v < lo || v > hi)
            {
                Write(b, GetX(k));
                v = std::clamp(v, lo, hi);
            }
        }
        mX[static_cast<std::size_t>(k)] = v;
        UpdatePoint(k);
        NotifyPointMoved(k);
        Write(XParam(k), v);
        // Here later points are placed from this one, so they all have to be moved along with it.
        if (mXRelative && mUsingRates)
            UpdatePointsFrom(k);
        return;
    }
    if (sameAs(mEditedYParam))
    {
        if (loading || !isShowing() || mWithoutLevel || mSelected < 0 || mSelected >= mCount)
            return;
        const int k = mSelected;
        float v = std::clamp(ValueOf(b), 0.0f, 1.0f);
        if (mZeroFirstLast && (k == 0 || k == Last()))
            v = mBipolar ? 0.5f : 0.0f;
        mY[static_cast<std::size_t>(k)] = v;
        UpdatePoint(k);
        NotifyPointMoved(k);
        Write(YParam(k), v);
        return;
    }
    if (sameAs(mPhaseParam) || sameAs(mPhasePositionParam))
    {
        // Repaints the marker's old place and then its new one, which spares the whole envelope a
        // repaint while the marker runs. The two extra pixels cover its soft edges.
        repaint(GetPhaseMarkerBounds().getSmallestIntegerContainer().expanded(2));
        if (sameAs(mPhaseParam))
            mPhaseIndex = StepOf(b);
        else
            mPhasePosition = std::clamp(ValueOf(b), 0.0f, 1.0f);
        repaint(GetPhaseMarkerBounds().getSmallestIntegerContainer().expanded(2));
        return;
    }
    if (sameAs(mBipolarParam))
    {
        SetBipolar(ValueOf(b) > 0.0f);
        return;
    }
    if (sameAs(mLinkParam))
    {
        bool on = ValueOf(b) > 0.0f;
        if (mInvertLinkParam)
            on = !on;
        // Only a switch from off to on aligns the ends. The last point takes both the random
        // offset and the level of the first, never the reverse.
        if (on && !mLinkActive && mCount > 1)
        {
            const auto last = static_cast<std::size_t>(Last());
            if (mRandomY[last] != mRandomY[0])
            {
                mRandomY[last] = mRandomY[0];
                SendRandom(Last());
            }
            FollowLink(0, Last());
        }
        mLinkActive = on;
        return;
    }
    if (sameAs(mSnapParam))
    {
        mSnapOn = ValueOf(b) > 0.0f;
        repaint();
        return;
    }
    if (sameAs(mScaleParam))
    {
        const float v = 2.0f * ValueOf(b) - 1.0f;
        if (v == mVerticalScale)
            return;
        mVerticalScale = v;
        LayoutSegmentsFrom(0);
        UpdatePath();
        return;
    }
    for (int j = 0; j + 1 < mMaxPoints; ++j)
        if (sameAs(TensionParam(j)))
        {
            const float v = std::clamp(ValueOf(b), 0.0f, 1.0f);
            // Tension is cached for unused segments too, so it is ready when points are added;
            // only active segments are laid out. A value of 0.75 gives a bend of half mMaxTension.
            mTension[static_cast<std::size_t>(j)] = v;
            if (BendableSegment* segment = GetSegment(j))
                segment->mBend = std::clamp(2.0f * mMaxTension * v - mMaxTension, -mMaxTension, mMaxTension);
            if (j < mCount - 1)
                LayoutSegment(j);
            UpdatePath();
            return;
        }
    for (int e = 0; e < mMaxPoints; ++e)
    {
        const bool isX = sameAs(XParam(e));
        const bool isY = sameAs(YParam(e));
        if (!isX && !isY)
            continue;
        if (e >= mCount)
            return;
        const auto k = static_cast<std::size_t>(e);
        mX[k] = std::clamp(ValueOf(XParam(e)), 0.0f, 1.0f);
        mY[k] = std::clamp(GetPointY(e), 0.0f, 1.0f);
        // Corrections are written only outside a preset load, so loading does not alter the values
        // it brings.
        if (!loading)
        {
            // Keeps the points in order: if the previous point is at 0.4 and this one arrives as
            // 0.3, it is raised to 0.4. Relative positions need no such check.
            if (!mXRelative && !mUsingRates && mConstrainedLastPoint && e > 0 && e < Last() && mX[k - 1] > mX[k])
            {
                mX[k] = mX[k - 1];
                Write(XParam(e), mX[k]);
            }
            if (!mWithoutLevel && mZeroLastY && e == Last() && mY[k] != 0.0f)
            {
                mY[k] = 0.0f;
                Write(YParam(e), 0.0f);
            }
        }
        if (mLinkActive && isY && mCount > 1 && (e == 0 || e == Last()))
            FollowLink(e, e == 0 ? Last() : 0);
        UpdatePoint(e);
        NotifyPointMoved(e);
        if (mUsingRates || mXRelative)
            UpdatePointsFrom(e);
        const bool busy = first != nullptr && first->IsControllerBusy();
        // Mirrors the point into the edited X and Y only when nothing else is driving the
        // parameters, and below only when the values differ, which ends the exchange between the
        // two.
        if (!mUpdatingParamBlock && e == mSelected && !loading && !busy)
        {
            if (isX && mEditedXParam != kNone && ValueOf(mEditedXParam) != mX[k])
                Write(mEditedXParam, mX[k]);
            if (isY && !mWithoutLevel && mEditedYParam != kNone && ValueOf(mEditedYParam) != mY[k])
                Write(mEditedYParam, mY[k]);
        }
        repaint();
        return;
    }
    const int stride = mWithoutLevel ? 1 : 2;
    for (int p = 0; p < static_cast<int>(mRandomPositions.size()); ++p)
    {
        if (!sameAs(mRandomPositions[static_cast<std::size_t>(p)]))
            continue;
        // Undoes the table layout: with levels, entry 5 belongs to point 5 / 2 = 2, and its odd
        // position marks it as the Y offset.
        const int e = p / stride;
        if (e >= mCount)
            return;
        const auto k = static_cast<std::size_t>(e);
        mRandomX[k] = GetPointRandomX(e);
        mRandomY[k] = GetPointRandomY(e);
        if (stride == 2 && p % 2 == 1)
        {
            if (mLinkActive && mCount > 1 && (e == 0 || e == Last()))
            {
                const auto other = static_cast<std::size_t>(e == 0 ? Last() : 0);
                if (mRandomY[other] != mRandomY[k])
                {
                    mRandomY[other] = mRandomY[k];
                    SendRandom(static_cast<int>(other));
                    UpdatePoint(static_cast<int>(other));
                }
            }
        }
        else if (e == 0 || (e == Last() && mConstrainedLastPoint))
        {
            // An end that is fixed in X must not be shifted at random, so its offset is returned
            // to 0 in the parameter as well.
            mRandomX[k] = 0.0f;
            SendRandom(e);
        }
        UpdatePoint(e);
        return;
    }
}

// ---- Painting ------------------------------------------------------------------------------------------

juce::Rectangle<float> BasicMultiPointEnvelopEditor::GetPhaseMarkerBounds() const
{
    // The phase index names the point being approached: 2 means between points 1 and 2. Index 0
    // and unused points have no marker and give an empty rectangle.
    if (mPhaseIndex <= 0 || mPhaseIndex >= mCount || mPoints.empty())
        return {};
    const juce::Point<float> a = DrawnCentre(mPhaseIndex - 1);
    const juce::Point<float> b = DrawnCentre(mPhaseIndex);
    const float u = a.x + (b.x - a.x) * mPhasePosition;
    float y = b.y;
    // At either end the point's own height is used, so the curve is evaluated only strictly inside
    // a segment of non-zero width.
    if (a.x != b.x && u != b.x)
    {
        if (u == a.x)
            y = a.y;
        else
        {
            const BendableSegment* segment = GetSegment(mPhaseIndex - 1);
            const float k = segment != nullptr ? std::clamp(segment->mBend, -mMaxTension, mMaxTension) : 0.0f;
            y = CurveInterpolate(a.x, a.y, b.x, b.y, u, k);
        }
    }
    const float d = 0.4f * static_cast<float>(mPoints.front()->getHeight());
    // The line starts on the curve and is as tall as the component, enough to reach the bottom
    // from any height.
    if (mDisplayFeedbackLine)
        return {u - d / 2.0f, y, 1.0f, static_cast<float>(getHeight())};
    return {u - d / 2.0f, y - d / 2.0f, d, d};
}

void BasicMultiPointEnvelopEditor::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Colour border = mBorderColour;
    // Grid lines are stronger while snapping: an opaque border gives alpha 51, otherwise 20.
    const float a0 = std::min(255.0f, std::round(static_cast<float>(border.getAlpha()) * (mSnapOn ? 0.2f : 0.08f)));
    const auto lines = [&](int count, bool vertical) {
        if (count <= 0 || !mDisplayGrid)
            return;
        for (int i = 1; i <= count; ++i)
        {
            // Each fourth line stands out, except the last, which lies on the edge. With snapping,
            // 51 * 2.8 gives an alpha of 143.
            const float f = (i % 4 == 0 && i != count) ? 2.8f : 1.0f;
            g.setColour(border.withAlpha(ScaledByte(a0 * f)));
            if (vertical && h > 0)
                g.fillRect(i * w / count, 0, 1, h);
            else if (!vertical && w > 0)
                g.fillRect(0, i * h / count, w, 1);
        }
    };
    lines(mGridX, true);
    lines(mGridY, false);
    // Drawn between the grid and the marker, so the grid lies behind the envelope and the marker
    // stays visible on top.
    PaintEnvelope(g);
    if (mPhaseIndex > 0 && mPhaseIndex < mCount)
    {
        g.setColour(mLineColour.withAlpha(static_cast<juce::uint8>(mDrawGlow ? 255 : 102)));
        const juce::Rectangle<float> marker = GetPhaseMarkerBounds();
        if (mDisplayFeedbackLine)
            g.fillRect(marker);
        else
            g.fillEllipse(marker);
    }
}
} // namespace Veloran::JuceVeloranLib
