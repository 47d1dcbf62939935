/*
 * Rebuilds the mapping state of the instrument slots when a preset or a part is loaded: which
 * parameter each entry drives, and the ranges, envelopes, base values and names of the macros.
 * ReloadSlots picks the slots, asks ComputeSlotLoadFlags whether each one keeps its stored
 * mappings or takes configured defaults, and runs LoadCurrentSlot for each. LoadCurrentSlot first
 * settles the target of the entries, through ApplyDefaultMacro where a macro default is wanted,
 * and then walks the collected records to set base values and refresh selectors. mCurrentSlot is
 * the state they share, so it has to be set before they run. ReapplyCurrentSlotEntries brings
 * titles, selectors and hardware values up to date without choosing targets again.
 */
#include "basictools/ArithmeticExpression.h"
#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/Timing.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/ParamMappingMgrInternal.h"
#include "wrapperlib/src/Params/ParamHelpers.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>
#include <cstring>

namespace Veloran::WrapperLib
{
using namespace MappingDetail;

namespace
{
// ApplyDefaultMacro passes this as well, so its messages carry the loader's name.
constexpr const char* kLoadLocation = "Veloran::WrapperLib::ParamMappingMgr::LoadCurrentSlot";
}

// Empty text gives defaultValue, text that contains a variable name is evaluated as a formula, and
// other text goes through MappingTextToFloat. With _CUR_ at 0.4, the text "_CUR_" gives 0.4. A
// text that throws on either path gives -1, not defaultValue.
float ParamMappingMgr::EvaluateMappingValue(const std::string& text, float defaultValue,
                                            const std::map<std::string, double>& variables)
{
    if (text.empty())
        return defaultValue;
    try
    {
        bool hasVariable = false;
        for (const auto& [name, value] : variables)
        {
            // This is a plain substring search, so a name inside a longer word counts too and
            // sends the text to the formula path.
            if (text.find(name) != std::string::npos)
                hasVariable = true;
        }
        if (!hasVariable)
        {
            // An expression that names no variable also ends up here and is not handed to
            // ArithmeticExpression.
            const float value = MappingTextToFloat(text);
            return value;
        }
        return static_cast<float>(Veloran::ArithmeticExpression::evaluate(text, variables));
    }
    catch (const std::exception&)
    {
        VLOG("parameters", kLogError, "Invalid formula ", text);
        return -1.0f;
    }
}

// Gives entry i of a macro family its configured destination, then derives the entry's total,
// envelope and range from the value that destination has now. target is read and written: it comes
// in as the stored id and changes only when the configured name resolves to a parameter. Entry 0
// also writes the macro's name, so that happens once per family.
void ParamMappingMgr::ApplyDefaultMacro(SlotMappingData& slotData, MappingFamily& family,
                                        const MappingFamilyConfig& config, std::size_t i, std::int32_t& target,
                                        std::int32_t mappingParam, std::int32_t targetSlot,
                                        std::vector<std::array<std::int32_t, 4>>& loadList)
{
    const std::int32_t n = config.mBlockIndex;
    const std::uint32_t slot = static_cast<std::uint32_t>(mCurrentSlot);
    // The defaults are those of the instrument the preset gives the part, which
    // may not be the slot's yet while a part preset is being applied.
    std::uint32_t instrument = 0;
    if (mHost != nullptr)
        instrument =
            mHost->HasPresetManager() ? mHost->GetPresetPartInstrument(slot) : mHost->GetSlotInstrumentId(slot);
    // The id indexes mDefaultMacros below, so it has to be checked first. Without a host it stays
    // 0 and passes.
    if (instrument >= kInstrumentCount)
        throw std::out_of_range("instrument");
    // Stays null when the instrument has no default for this macro index; the resolved destination
    // and the macro name then both stay empty.
    const DefaultMacroConfig* macro = nullptr;
    if (n >= 0 && static_cast<std::size_t>(n) < mConfig.mDefaultMacros[instrument].size())
        macro = &mConfig.mDefaultMacros[instrument][static_cast<std::size_t>(n)];
    ResolvedDestination resolved;
    if (macro != nullptr && i < macro->mDestinations.size())
        resolved = ResolveDestinationFor(macro->mDestinations[i], instrument, mCurrentSlot);
    if (!resolved.mName.empty())
    {
        const auto id = ResolveName(slot, resolved.mName);
        if (id)
        {
            // Before the destination is taken, macro entries in any slot that already hold it are
            // released, so that one parameter is not driven by two macros.
            const std::size_t macroCount = ReservedItemCount("Macro Edited");
            for (std::size_t k = 0; k < macroCount; ++k)
            {
                for (std::uint32_t r = 0; r < kSlots; ++r)
                {
                    MappingFamily* other = FindMacroFamily(mSlots[r], k);
                    if (other == nullptr)
                        continue;
                    for (std::size_t j = 0; j < other->mMappingParamIds.size(); ++j)
                    {
                        // Skips the entry being set up. The family has to be compared as well,
                        // since other slots have entries with the same k and j.
                        if (static_cast<std::int32_t>(k) == n && j == i && other == &family)
                            continue;
                        const std::int32_t stored = ReadStoredTarget(other->mMappingParamIds[j]);
                        // Stored ids are relative to their slot: 1180 stored in slot 2 stands for
                        // 1180 + 2 * kParamIdSlotStride. For slot 0 nothing is added, so its
                        // stored id is compared as it stands.
                        if (stored == kNoParam || stored + static_cast<std::int32_t>(r * kParamIdSlotStride) != *id)
                            continue;
                        VLOG("macro", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
                             "Safety handling of parameters shared between multiple macros - should never happen");
                        const std::int32_t source = j < other->mSourceIds.size() ? other->mSourceIds[j] : kNoParam;
                        // SetMapping is given the position among the entries of the same source,
                        // not the position in the family. With sources A, A, B, A and j = 3, the
                        // index is 2.
                        std::int32_t index = 0;
                        for (std::size_t q = 0; q < j; ++q)
                        {
                            if (other->mSourceIds[q] == source)
                                ++index;
                        }
                        SetMapping(source, kNoParam, index);
                        // Records collected earlier in this load still name the released target.
                        // Unless they are emptied, the later pass over loadList would set that
                        // target up again.
                        for (auto& record : loadList)
                        {
                            if (record[0] == source)
                            {
                                record[1] = kNoParam;
                                record[2] = kNoParam;
                            }
                        }
                    }
                }
            }
            WriteMappingTarget(mappingParam, targetSlot, *id, &family, i);
            target = *id;
        }
        else
            VLOG("parameters", kLogNotice, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
                 "ParamMappingMgr: Can't find parameter '", resolved.mName, "' in slot ", mCurrentSlot);
    }
    else
    {
        WriteMappingTarget(mappingParam, kDestSlotAny, kNoParam, &family, i);
        // The macro's own value goes to 0 only when its first entry has no destination; empty
        // later entries leave it alone.
        if (i == 0 && n >= 0 && static_cast<std::size_t>(n) < slotData.mMacroParamIds.size())
            Write(kMappingSourceInternal, slotData.mMacroParamIds[static_cast<std::size_t>(n)], 0.0f);
    }
    // A macro without a default gets an empty name, so no earlier name stays.
    if (i == 0 && n >= 0 && static_cast<std::size_t>(n) < slotData.mMacroNameParamIds.size())
    {
        std::string name = macro != nullptr ? macro->mName : std::string();
        // With a display parameter, the name is taken from that parameter's present value. The
        // configured name stays when the parameter does not resolve, its value cannot be read or
        // it holds no data.
        if (macro != nullptr && !macro->mDisplayParamName.empty())
        {
            if (const auto display = ResolveName(slot, macro->mDisplayParamName))
            {
                ParamValue value;
                if (mHost->GetParamValue(static_cast<ParamId>(*display), value))
                {
                    if (value.IsFloat())
                    {
                        const float f = value.GetFloat();
                        // These are the four raw bytes of the float, not its digits: 0.5 is stored
                        // as its binary form and not as the text "0.5".
                        name.assign(reinterpret_cast<const char*>(&f), sizeof f);
                    }
                    else if (value.GetData() != nullptr)
                        name.assign(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
                }
            }
        }
        // The length is passed explicitly because name may hold raw bytes with zeros among them,
        // where a C string would end early.
        WriteData(kMappingSourceRelated, slotData.mMacroNameParamIds[static_cast<std::size_t>(n)], name.data(),
                  name.size());
    }
    // Everything below is derived from the destination's value, so an entry without a destination
    // ends here.
    if (target == kNoParam)
        return;
    const float v = ValueOf(target);
    const MappingRange& range = resolved.mRange;
    // Range texts can refer to the destination's present value as _CUR_, which lets a default
    // range follow the loaded sound.
    const std::map<std::string, double> variables{{"_CUR_", static_cast<double>(v)}};
    Write(kMappingSourceInternal, family.mTotalValueParamIds.at(i), v);
    const MappingEnvelope& envelope = family.mEnvelopes.at(i);
    // An envelope needs room for two points. The basic shape is a line from mEnvYMin at x = 0 to
    // mEnvYMax at x = 1, and the cases below refine it.
    if (envelope.mXCount >= 2 && envelope.mYCount >= 2)
    {
        // The size is stored as the index of the last point divided by the capacity: two points
        // with room for 16 give 1/16 = 0.0625.
        Write(kMappingSourceInternal, envelope.mSizeParamId, 1.0f / static_cast<float>(envelope.mXCount));
        Write(kMappingSourceInternal, envelope.mXParamIds[0], 0.0f);
        Write(kMappingSourceInternal, envelope.mYParamIds[0], EvaluateMappingValue(range.mEnvYMin, 0.0f, variables));
        Write(kMappingSourceInternal, envelope.mXParamIds[1], 1.0f);
        Write(kMappingSourceInternal, envelope.mYParamIds[1], EvaluateMappingValue(range.mEnvYMax, 1.0f, variables));
        // A middle point takes precedence: when mEnvYMid is set, mEnvSteps is ignored. Without
        // mEnvXMid the point sits halfway, at x = 0.5.
        if (!range.mEnvYMid.empty())
            InsertEnvelopePoint(envelope, EvaluateMappingValue(range.mEnvXMid, 0.5f, variables),
                                EvaluateMappingValue(range.mEnvYMid, 0.5f, variables));
        else if (!range.mEnvSteps.empty())
        {
            std::vector<std::string> steps = range.mEnvSteps;
            // k steps need k + 1 points, so the last value is repeated and the last step becomes
            // as wide as the others. Steps 0, 0.5, 1 give points at x = 0, 1/3, 2/3, 1 with y = 0,
            // 0.5, 1, 1.
            steps.push_back(steps.back());
            const std::size_t k = range.mEnvSteps.size();
            for (std::size_t j = 0; j <= k && j < envelope.mXCount && j < envelope.mYCount; ++j)
            {
                Write(kMappingSourceInternal, envelope.mXParamIds[j], static_cast<float>(j) / static_cast<float>(k));
                Write(kMappingSourceInternal, envelope.mYParamIds[j], EvaluateMappingValue(steps[j], 0.0f, variables));
            }
            // Replaces the two-point size written above. The last point has index k, so three
            // steps with room for 16 give 3/16.
            Write(kMappingSourceInternal, envelope.mSizeParamId,
                  static_cast<float>(k) / static_cast<float>(envelope.mXCount));
        }
    }
    const float minimum = EvaluateMappingValue(range.mMin, 0.0f, variables);
    const float maximum = EvaluateMappingValue(range.mMax, 1.0f, variables);
    float writtenMin = 0.0f;
    float writtenMax = 1.0f;
    // The range is widened where needed so that it contains the present value. With 0.3 to 0.6 and
    // v = 0.8, the range written is 0.3 to 0.8.
    if (minimum < maximum)
    {
        writtenMin = std::min(v, minimum);
        writtenMax = std::max(v, maximum);
    }
    else
    {
        // An inverted range keeps its direction and is widened the other way round: 0.8 down to
        // 0.2 with v = 0.9 becomes 0.9 down to 0.2. Equal bounds come here too.
        writtenMin = std::max(v, minimum);
        writtenMax = std::min(v, maximum);
    }
    Write(kMappingSourceInternal, family.mMinValueParamIds.at(i), writtenMin);
    Write(kMappingSourceInternal, family.mMaxValueParamIds.at(i), writtenMax);
    AlignMacroMapping(n, static_cast<std::int32_t>(i));
    // The source's value is read only after AlignMacroMapping, so a change made by that call
    // reaches the engine as well.
    if (mHost != nullptr && i < family.mSourceIds.size() && family.mSourceIds[i] != kNoParam)
        mHost->StoreEngineParamValue(static_cast<ParamId>(family.mSourceIds[i]), ValueOf(family.mSourceIds[i]));
}

// Loads the slot in mCurrentSlot and does nothing when that is not 0 to 2. With macroIndex set, it
// switches to slot for the duration of the run, puts the former slot back at the end, and applies
// no hardware or user defaults. Without macroIndex, slot only labels the timing text, so the
// caller must have set mCurrentSlot. The legacy arguments rewrite ids stored in an older numbering
// before they are used.
void ParamMappingMgr::LoadCurrentSlot(int reason, bool applyMappingDefaults, bool applyMacroDefaults,
                                      std::uint32_t slot, std::optional<std::int32_t> macroIndex, bool convertLegacyIds,
                                      bool remapLegacyMacroTargets, bool legacyMacroSlot1, bool legacyMacroSlot2)
{
    // The flags read as the logger streams booleans.
    Veloran::CTiming timing("LoadCurrentSlot " + std::to_string(slot) + " Mappings (" +
                                (applyMappingDefaults ? "1" : "0") + ") and macros (" +
                                (applyMacroDefaults ? "1" : "0") + ")",
                            2, true);
    EditScope scope(*this);
    MarkDirty();
    const std::int32_t savedSlot = mCurrentSlot;
    if (macroIndex)
        mCurrentSlot = static_cast<std::int32_t>(slot);
    if (mCurrentSlot < 0 || mCurrentSlot >= 3)
        return;
    SlotMappingData& S = mSlots[mCurrentSlot];
    const auto current = static_cast<std::uint32_t>(mCurrentSlot);
    // Blanks the selectors up front, so one that no entry refreshes later does not go on showing
    // the previous mapping.
    for (auto& [id, selectors] : S.mParamSelectors)
    {
        for (IMappingParamSelector* selector : selectors)
        {
            selector->SetText("");
            selector->Repaint();
        }
    }
    // (source, target, -, group)
    std::vector<std::array<std::int32_t, 4>> loadList;
    // First pass: settle the target of each entry. Base values and selector texts wait for the
    // pass over loadList, because a macro handled later can still release a target that an earlier
    // entry holds.
    for (auto& [name, F] : S.mFamilies)
    {
        const MappingFamilyConfig* C = FindFamilyConfig(name);
        if (C == nullptr)
        {
            VLOG("parameters", kLogNotice, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
                 "Can't find mapping family ", name);
            continue;
        }
        // T is the slot the family's targets live in. When it is below 0, stored ids are used as
        // they stand, with no slot offset added.
        const std::int32_t T = C->mDestSlot == kDestSlotCurrent ? mCurrentSlot : C->mDestSlot;
        const std::uint32_t targetInstrument = T >= 0 && T < 3 && mHost != nullptr ? mHost->GetSlotInstrumentId(T) : 0;
        const std::uint32_t page = GetCurrentMappingPage(C->mType);
        // The page selects one destination list, by instrument or by slot depending on the type. A
        // family without a list for the page is skipped whole, and its stored targets are left
        // untouched.
        if (page >= C->mDestinationSets.size())
        {
            std::string detail;
            if (C->mType == kMappingTypeInstrument)
                detail = " in instrument " +
                         (page < kInstrumentCount && mHost != nullptr ? mHost->GetInstrumentName(page) : std::string());
            else if (C->mType == kMappingTypeSlot)
                detail = " in slot " + std::to_string(page);
            VLOG("parameters", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
                 "No mapping for param ", name, detail);
            continue;
        }
        const MappingDestinationList& D = C->mDestinationSets[page];
        std::int32_t group = 0;
        for (std::size_t i = 0; i < F.mMappingParamIds.size(); ++i)
        {
            const std::int32_t M = F.mMappingParamIds[i];
            const std::int32_t Q = i < F.mSourceIds.size() ? F.mSourceIds[i] : kNoParam;
            // Counts an entry's position within a run of equal neighbouring sources: A, A, B,
            // none, A gives 0, 1, 0, 0, 0. Later lookups use it as the entry index of the source,
            // so entries of one source have to be adjacent.
            group = (Q == kNoParam || i == 0 || Q != F.mSourceIds[i - 1]) ? 0 : group + 1;
            std::int32_t t = ReadStoredTarget(M);
            // Turns the stored, slot-relative id into a full one: 1180 with T = 1 becomes 1180 +
            // kParamIdSlotStride. kNoParam must stay out of this, or the sum would look like a
            // real id.
            if (t != kNoParam && T >= 0)
                t += T * static_cast<std::int32_t>(kParamIdSlotStride);
            if (i < F.mDestinationIds.size())
                F.mDestinationIds[i] = t;
            // The internal flag is masked off before the comparison, since it is not part of the
            // number. An id beyond the three slots is cleared in storage too, so it does not
            // return on the next load.
            if (t != kNoParam && (static_cast<ParamId>(t) & ~kInternalParamIdFlag) >= 3 * kParamIdSlotStride)
            {
                VLOG("common", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
                     "Incorrect mapped id ", t, " on slot ", mCurrentSlot, " mapping_family ", name, " idx ", i);
                WriteMappingTarget(M, T, kNoParam, &F, i);
                t = kNoParam;
            }
            if (convertLegacyIds && T == 0 && t != kNoParam)
            {
                const ParamId u = static_cast<ParamId>(t) & ~kInternalParamIdFlag;
                // The older numbering leaves 60000 ids per slot, so three slots end below 180000.
                // An id of 61180 becomes 1180 + 1 * kParamIdSlotStride, and the internal flag is
                // carried over unchanged.
                if (u < 180000)
                {
                    const auto converted = static_cast<std::int32_t>(((u % 60000) + (u / 60000) * kParamIdSlotStride) |
                                                                     (static_cast<ParamId>(t) & kInternalParamIdFlag));
                    if (converted != t)
                    {
                        WriteMappingTarget(M, 0, converted, &F, i);
                        t = converted;
                    }
                }
            }
            // Must follow the conversion above, because the slot and the relative id are worked
            // out here with the present stride.
            if (remapLegacyMacroTargets && t != kNoParam && mCurrentSlot == 0 && mHost != nullptr)
            {
                const std::int32_t s = static_cast<std::int32_t>(GetParamIdSlot(static_cast<ParamId>(t)));
                const std::int32_t k = t - s * static_cast<std::int32_t>(kParamIdSlotStride);
                // The old relative ids 1180 to 1183 move to "__Macro1" and the three ids after it:
                // 1182 becomes the id of "__Macro1" plus 2. This relies on those four parameters
                // having consecutive ids.
                if (((s == 1 && legacyMacroSlot1) || (s == 2 && legacyMacroSlot2)) && k - 1180 >= 0 && k - 1180 <= 3)
                {
                    if (const auto macro1 = mHost->GetParamIdFromName(22, "__Macro1"))
                    {
                        const std::int32_t remapped = s * static_cast<std::int32_t>(kParamIdSlotStride) +
                                                      static_cast<std::int32_t>(*macro1) + (k - 1180);
                        if (remapped != t)
                        {
                            WriteMappingTarget(M, T, remapped, &F, i);
                            t = remapped;
                        }
                    }
                }
            }
            // Null when the page's list is shorter than the family; such an entry has no
            // configured default.
            const MappingDestination* Di = i < D.size() ? &D[i] : nullptr;
            if (name == kHardwareFamily && !macroIndex)
            {
                if (applyMappingDefaults)
                {
                    // The destination's own name is the fallback. A layout with the name of the
                    // selected controller replaces it, and the last one wins if several match.
                    std::string paramName = Di != nullptr ? Di->mName : std::string();
                    const std::size_t items = ReservedItemCount("MIDI Controller");
                    std::string controller;
                    if (const auto ctl = Reserved("MIDI Controller"); ctl && items > 0)
                    {
                        const ParameterDescriptor* desc = mHost->GetParamDescriptor(*ctl);
                        // Scales the normalized value to an item index: with 4 items, 0.5 gives 2.
                        // A value of 1.0 would give 4, one past the end, and is clamped to 3.
                        const int index = std::clamp(
                            static_cast<int>(static_cast<float>(items) * ValueOf(static_cast<std::int32_t>(*ctl))), 0,
                            static_cast<int>(items) - 1);
                        if (desc != nullptr)
                            controller = desc->GetItemList().mItems.at(static_cast<std::size_t>(index));
                    }
                    if (Di != nullptr)
                    {
                        for (const MappingLayout& layout : Di->mLayouts)
                        {
                            if (layout.mName == controller)
                                paramName = layout.mParam;
                        }
                    }
                    const auto found = T >= 0 && mHost != nullptr && !paramName.empty()
                                           ? mHost->GetParamIdFromName(targetInstrument, paramName)
                                           : std::nullopt;
                    // If the name is not found, t keeps the stored target and nothing is written.
                    // The user family below differs here, as it starts from no target.
                    if (found)
                    {
                        t = static_cast<std::int32_t>(*found) + T * static_cast<std::int32_t>(kParamIdSlotStride);
                        WriteMappingTarget(M, T, t, &F, i);
                    }
                    else if (!paramName.empty())
                        VLOG("parameters", kLogNotice, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
                             "ParamMappingMgr: Can't find parameter '", paramName, "' in slot ", T);
                }
                else
                    WriteMappingTarget(M, T, t, &F, i);
            }
            else if (name == kUserFamily && !macroIndex && !applyMappingDefaults)
            {
                // The stored mapping is kept. If its target is not among the destinations of the
                // current page, the parameter's name is recorded as foreign to the list.
                const ParameterDescriptor* desc = Descriptor(t);
                if (t != kNoParam && desc != nullptr &&
                    std::none_of(D.begin(), D.end(),
                                 [&](const MappingDestination& d) { return d.mName == desc->mName; }))
                    F.mForeignNames.insert(desc->mName);
            }
            else if (name == kUserFamily && !macroIndex && applyMappingDefaults)
            {
                // Defaults replace the stored target, so an entry whose default cannot be found
                // goes on with no target.
                t = kNoParam;
                if (!C->mDefaultMapping || Di == nullptr)
                {
                    if (Q != kNoParam)
                    {
                        const auto selectors = S.mParamSelectors.find(Q);
                        if (selectors != S.mParamSelectors.end())
                        {
                            for (IMappingParamSelector* selector : selectors->second)
                            {
                                selector->SetText("-");
                                selector->Repaint();
                            }
                        }
                    }
                    // Skipping the rest keeps this entry out of loadList, so no record of its own
                    // replaces the dash later.
                    continue;
                }
                // The destination is chosen by the instrument of the slot being loaded, while its
                // name is looked up in the instrument of slot T, which can be another slot.
                const ResolvedDestination resolved = ResolveDestinationFor(*Di, S.mInstrumentId, mCurrentSlot);
                if (resolved.mName.empty())
                    WriteMappingTarget(M, T, kNoParam, &F, i);
                else if (const auto found =
                             T >= 0 ? mHost->GetParamIdFromName(targetInstrument, resolved.mName) : std::nullopt)
                {
                    t = static_cast<std::int32_t>(*found) + T * static_cast<std::int32_t>(kParamIdSlotStride);
                    WriteMappingTarget(M, T, t, &F, i);
                }
                else
                    VLOG("parameters", kLogNotice, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
                         "ParamMappingMgr: Can't find parameter '", resolved.mName, "' in slot ", T);
            }
            else if (applyMacroDefaults || (macroIndex && *macroIndex == C->mBlockIndex))
                ApplyDefaultMacro(S, F, *C, i, t, M, T, loadList);
            try
            {
                // Comes before the push, so an id that throws gets no record and is cleared while
                // the load goes on. Entries without a target are recorded as well, since their
                // selectors and parameters still need updating.
                ListenToDestination(t);
                loadList.push_back({Q, t, kNoParam, group});
            }
            catch (const std::exception&)
            {
                VLOG("common", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
                     "Mapped Param Id not found ", t);
                WriteMappingTarget(M, T, kNoParam, &F, i);
            }
        }
    }
    // ReloadSlots passes 4. Macro bases and amounts are then derived from the stored ranges in all
    // slots, not only the loaded one, and before the pass below makes use of base values.
    if (reason == 4)
    {
        for (std::uint32_t r = 0; r < kSlots; ++r)
        {
            for (std::size_t k = 0; k < mSlots[r].mMacroParamIds.size(); ++k)
            {
                MappingFamily* family = FindMacroFamily(mSlots[r], k);
                if (family == nullptr)
                    continue;
                for (std::size_t j = 0; j < family->mMappingParamIds.size(); ++j)
                {
                    // Slot 0 reads its targets without a fixed slot; the macros of the other slots
                    // read theirs within their own slot.
                    const std::int32_t target = GetMappedTarget(family->mMappingParamIds[j],
                                                                r == 0 ? kDestSlotAny : static_cast<std::int32_t>(r));
                    if (target == kNoParam)
                        continue;
                    const std::int32_t baseParam =
                        j < family->mBaseValueParamIds.size() ? family->mBaseValueParamIds[j] : kNoParam;
                    const std::int32_t minParam =
                        j < family->mMinValueParamIds.size() ? family->mMinValueParamIds[j] : kNoParam;
                    const std::int32_t maxParam =
                        j < family->mMaxValueParamIds.size() ? family->mMaxValueParamIds[j] : kNoParam;
                    const std::int32_t amountParam =
                        j < family->mAmountParamIds.size() ? family->mAmountParamIds[j] : kNoParam;
                    // The base of a macro target is the lower end of the entry's range, not the
                    // value the target has at the moment.
                    if (baseParam != kNoParam && minParam != kNoParam)
                        SetBaseValue(mBaseValues, target, ValueOf(minParam));
                    if (amountParam != kNoParam && minParam != kNoParam && maxParam != kNoParam)
                    {
                        const float amount = ValueOf(amountParam);
                        // Only the values 0.5 and 1.0 are replaced; other amounts are kept. The
                        // width of the range, from -1 to 1, is mapped to 0 to 1: a minimum of 0.2
                        // and a maximum of 0.8 give 0.8, and equal bounds give 0.5.
                        if (amount == 0.5f || amount == 1.0f)
                            Write(kMappingSourceInternal, amountParam,
                                  (ValueOf(maxParam) + 1.0f - ValueOf(minParam)) * 0.5f);
                    }
                }
            }
        }
    }
    // Several entries can share a target. Only the first record of a target sets its base; the
    // others still refresh their selectors.
    std::set<std::int32_t> seenTargets;
    std::set<std::int32_t> noted;
    for (const auto& record : loadList)
    {
        const std::int32_t Q = record[0];
        const std::int32_t t = record[1];
        const std::int32_t g = record[3];
        if (Q == kNoParam)
            continue;
        std::int32_t mappingParam = kNoParam;
        MappingEntry entry;
        const bool hasEntry = GetMappingEntry(Q, static_cast<std::size_t>(std::max(g, 0)), mappingParam, entry);
        // Reads the stored target afresh, because an entry may have been released after its record
        // was made.
        if (hasEntry && entry.mAmountParamId != kNoParam && ReadStoredTarget(mappingParam) == kNoParam)
            ResetMappingEntryParams(entry);
        if (t != kNoParam && seenTargets.insert(t).second)
        {
            float a = 0.0f;
            if (!TryValueOf(t, a))
            {
                VLOG("common", kLogError, SourcePositionPrefix(__FILE__, __LINE__, kLoadLocation),
                     "Mapped Param Id not found ", t);
                const std::int32_t none = kNoParam;
                WriteData(kMappingSourceRelated, mappingParam, &none, sizeof none);
                // Leaves the record before the selector refresh and before its source is noted for
                // a title update.
                continue;
            }
            if (hasEntry && entry.mMinValueParamId != kNoParam && entry.mMaxValueParamId != kNoParam)
            {
                const float lo = ValueOf(entry.mMinValueParamId);
                const float hi = ValueOf(entry.mMaxValueParamId);
                // With both bounds within 0 to 1, the target is rebased from its present value.
                // With a bound outside, such as 0.2 to 1.5, the lower bound 0.2 is passed as the
                // base instead.
                if (lo >= 0.0f && lo <= 1.0f && hi >= 0.0f && hi <= 1.0f)
                    RebaseDestination(reason, t, a);
                else
                    ApplyBaseValue(reason, t, lo);
            }
            else
            {
                const ParameterDescriptor* desc = Descriptor(t);
                // A target without a descriptor is treated as a plain parameter. A mNbMapping of 2
                // or more leads to PropagateMacro, after the controls that share the destination
                // are brought into line.
                if (desc == nullptr || desc->mNbMapping < 2)
                    RebaseDestination(reason, t, a);
                else
                {
                    // The entry's own destination: a control that drives a macro
                    // goes back to the macro's base, as its other sources do.
                    std::int32_t d = kNoParam;
                    if (FindMappingTarget(Q, d, static_cast<std::size_t>(std::max(g, 0))))
                    {
                        const float b = GetOrAddBaseValue(mBaseValues, t, a);
                        // The destination and each source found for it get the same value, so
                        // controls that drive one macro agree with each other.
                        Write(kMappingSourceInternal, d, b);
                        for (const std::int32_t source : FindSourcesOfParam(d))
                            Write(kMappingSourceInternal, source, b);
                    }
                    PropagateMacro(t, a);
                }
            }
        }
        RefreshParamSelectors(Q, t, g);
        noted.insert(Q);
    }
    // Titles wait until the records are done, so a source with several entries is updated once and
    // with its final mappings.
    for (const std::int32_t source : noted)
        UpdateMappedParamTitle(source);
    for (const std::int32_t id : S.mMacroNameParamIds)
        UpdateMacroName(id);
    if (const auto hw = S.mFamilies.find(kHardwareFamily); hw != S.mFamilies.end())
    {
        // Comes after the base values are settled, because those steps can still change the
        // targets whose values the hardware controls take over here.
        for (const std::int32_t Q : hw->second.mSourceIds)
        {
            std::int32_t target = kNoParam;
            if (Q != kNoParam && FindMappingOfParam(Q, target))
                Write(kMappingSourceFinal, Q, ValueOf(target));
        }
    }
    RefreshSelectorStates();
    (void)current;
    if (macroIndex)
        mCurrentSlot = savedSlot;
}

// Starts from a simple rule, defaults where the preset has no data of that kind, and then lets
// later rules override earlier ones, so their order matters. anyMacroContent only accumulates over
// the slots; the caller has to clear it before the first one.
void ParamMappingMgr::ComputeSlotLoadFlags(const MappingPresetIdentity& preset, std::uint32_t partNumber,
                                           std::uint32_t slot, bool& applyMappingDefaults, bool& applyMacroDefaults,
                                           bool& anyMacroContent) const
{
    const bool hasMacro = PresetHasMacroData(preset, slot);
    anyMacroContent |= hasMacro;
    applyMacroDefaults = !hasMacro;
    bool hwChanged = false;
    // Each slot holds its own instrument: the flag's index is that instrument's.
    if (const auto id = ResolveName(slot, "HardwareMappingChanged"))
        hwChanged = ValueOf(*id) > 0.0f;
    const bool hasHw = PresetHasHardwareMappingData(preset, slot);
    applyMappingDefaults = !hasHw;
    // A factory preset takes the default mappings even if it has stored hardware data, unless
    // HardwareMappingChanged is above 0 in this slot. A playlist preset of factory origin is
    // treated alike until its mapping has been initialized.
    if (!hwChanged && (preset.mIsFactoryPreset || (preset.mOriginalFactory && preset.mPlaylistPreset &&
                                                   !preset.mPlaylistPresetMappingInitialized)))
        applyMappingDefaults = true;
    // Overrides the rule above. Either kind of stored data is enough to switch off both defaults.
    if (preset.mPlaylistPreset && preset.mPlaylistPresetMappingInitialized && (hasMacro || hasHw))
    {
        applyMappingDefaults = false;
        applyMacroDefaults = false;
    }
    // For a preset that is not a multi, stored hardware mappings without macro data mean that
    // macros get no defaults. Exceptions are a factory preset that comes from neither host state
    // nor a playlist, and a preset with mHasZFVersionFirst set.
    if (preset.mIsMulti)
    {
        // When one part of a multi changes, the other part keeps its mappings. With partNumber 1,
        // slot 1 keeps the flags found so far, slot 2 loses both, and slot 0 loses both unless the
        // preset was converted to a multi.
        if (partNumber != 0 && ((slot != 0 && partNumber != slot) ||
                                (slot == 0 && !preset.mConvertedToMulti && !preset.mConvertedToMultiWithParts)))
        {
            applyMappingDefaults = false;
            applyMacroDefaults = false;
        }
    }
    else if (!((preset.mIsFactoryPreset && !preset.mFromHostState && !preset.mPlaylistPreset) || !hasHw || hasMacro ||
               preset.mHasZFVersionFirst))
        applyMacroDefaults = false;
}

namespace
{
// Compares major, minor and patch in turn; a later number counts only when the earlier ones are
// equal. The limit itself is not legacy, since its patch comparison is 0 < 0. Empty text counts as
// legacy.
bool IsLegacyVersion(const std::string& text)
{
    if (text.empty())
        return true;
    const VersionNumbers version = ParseVersionNumbers(text);
    const VersionNumbers limit{5, 2, 0};
    if (version.mMajor != limit.mMajor)
        return version.mMajor < limit.mMajor;
    if (version.mMinor != limit.mMinor)
        return version.mMinor < limit.mMinor;
    return version.mPatch < limit.mPatch;
}
} // namespace

// A partNumber of 0 stands for the whole preset, 1 or 2 for a change of that part. Slots are
// loaded first, then default macros are generated, and only then is the shown slot settled, so a
// second load can pick up what the generation wrote.
void ParamMappingMgr::ReloadSlots(std::uint32_t partNumber)
{
    if (!mInitialized || mApplyingState || mHost == nullptr)
        return;
    EditScope scope(*this);
    FlagScope reloading(mReloading);
    const MappingPresetIdentity preset = mHost->GetCurrentPresetIdentity();
    // Only an instrument that is present and 0 makes the part empty; an unset one does not. The
    // bound on partNumber has to be tested before it is used as an index.
    const bool partEmpty = partNumber != 0 && partNumber < 3 && preset.mPartPresetInstrument[partNumber] &&
                           *preset.mPartPresetInstrument[partNumber] == 0;
    std::vector<std::uint32_t> slots;
    const bool bothParts = preset.mInstrumentPart1 != 0 && preset.mInstrumentPart2 != 0;
    // Instruments other than 1 and 60 use slot 0 alone, whatever partNumber is.
    if (preset.mInstrumentId != 1 && preset.mInstrumentId != 60)
    {
        mSelectedSlot = 0;
        slots = {0};
    }
    else if ((preset.mIsMulti && bothParts) || partNumber != 0)
    {
        // Slot 0 comes last on purpose: further down, the last slot of the list can become the
        // selected one.
        slots = {1, 2, 0};
        // When a part has been emptied, only the other one is loaded and selected: an empty part 2
        // leaves slot 1.
        if (partNumber == 2 && partEmpty)
        {
            mSelectedSlot = 1;
            slots = {1};
        }
        else if (partNumber == 1 && partEmpty)
        {
            mSelectedSlot = 2;
            slots = {2};
        }
        else if (preset.mIsMulti && bothParts)
            mSelectedSlot = 0;
    }
    else
    {
        mSelectedSlot = preset.mInstrumentPart1 != 0 ? 1 : 2;
        slots = {static_cast<std::uint32_t>(mSelectedSlot)};
    }
    // Cleared before generateMacros reads it, so a macro chosen from the selector holds back
    // generation only for presets with mConvertedToMulti set.
    if (!preset.mConvertedToMulti)
        mMacroChosenFromSelector = false;
    // Default macros are generated only when a part that is not empty changes, and in a multi only
    // if it was converted to one.
    const bool generateMacros = partNumber != 0 && !partEmpty &&
                                (!preset.mIsMulti || ((preset.mConvertedToMulti || preset.mConvertedToMultiWithParts) &&
                                                      !mMacroChosenFromSelector));
    bool anyMacroContent = false;
    for (const std::uint32_t g : slots)
    {
        // LoadCurrentSlot gets no macroIndex below and therefore works on this member, not on the
        // slot argument.
        mCurrentSlot = static_cast<std::int32_t>(g);
        bool applyMappingDefaults = false;
        bool applyMacroDefaults = false;
        ComputeSlotLoadFlags(preset, partNumber, g, applyMappingDefaults, applyMacroDefaults, anyMacroContent);
        bool convert = false;
        bool remap = false;
        bool legacy1 = false;
        bool legacy2 = false;
        // Older ids are converted only in slot 0 of a multi, whose entries can point into the
        // parts.
        if (preset.mIsMulti && g == 0 && !preset.mConvertedToMulti && IsLegacyVersion(preset.mZFVersionLast))
        {
            convert = true;
            // 22 is the instrument in which LoadCurrentSlot looks up "__Macro1", so macro targets
            // are remapped only for parts that hold it.
            if (preset.mInstrumentPart1 == 22 || preset.mInstrumentPart2 == 22)
            {
                remap = true;
                legacy1 = preset.mInstrumentPart1 == 22;
                legacy2 = preset.mInstrumentPart2 == 22;
            }
        }
        LoadCurrentSlot(4, applyMappingDefaults, applyMacroDefaults, g, std::nullopt, convert, remap, legacy1, legacy2);
    }
    if (generateMacros)
        GenerateDefaultMacros(static_cast<int>(partNumber), std::nullopt);
    bool changed = false;
    const auto tab = Reserved("MapControllerTab");
    if (tab && preset.mFromHostState)
    {
        // The tab stores the page in thirds: 0.33333334 gives 1, and 1.0 would give 3 and is
        // clamped to 2.
        const std::int32_t page = std::clamp(static_cast<int>(ValueOf(static_cast<std::int32_t>(*tab)) * 3.0f), 0, 2);
        changed = page != mSelectedSlot;
        mSelectedSlot = page;
    }
    mCurrentSlot = mSelectedSlot;
    // Loads the shown slot once more with both defaults off, so it reads the targets now stored
    // instead of choosing new ones. The slot argument 0 is only a label; mCurrentSlot decides.
    if (slots.size() >= 2 && (changed || generateMacros))
        LoadCurrentSlot(4, false, false, 0, std::nullopt, false, false, false, false);
    else if (!partEmpty)
    {
        // Without a second load, the last slot loaded is the one shown, which is 0 for the list 1,
        // 2, 0. With a single slot, this also drops a page from the host state that was not
        // loaded.
        mSelectedSlot = static_cast<std::int32_t>(slots.back());
        mCurrentSlot = mSelectedSlot;
    }
    if (tab && !mSelectingSlotFromHardware)
    {
        // The inverse of the reading above: slot 2 is written as about 0.6667 and read back as 2.
        // The factor is rounded slightly up from a third, so the truncation does not land one page
        // too low.
        Write(kMappingSourceInternal, static_cast<std::int32_t>(*tab), static_cast<float>(mSelectedSlot) * 0.33333334f);
        if (mHost->HasPresetManager())
            mHost->OnSlotShown(static_cast<std::uint32_t>(mSelectedSlot));
    }
    if (mMacroContentPanel != nullptr)
        mMacroContentPanel->UpdateMacroEnabling();
}

// Works from the stored mappings of the current slot and writes no targets, so it can be repeated
// without changing which parameter an entry drives.
void ParamMappingMgr::ReapplyCurrentSlotEntries()
{
    if (mCurrentSlot < 0 || mCurrentSlot >= static_cast<std::int32_t>(kSlots))
        return;
    EditScope scope(*this);
    const SlotMappingData& data = mSlots[static_cast<std::size_t>(mCurrentSlot)];
    if (const auto hw = data.mFamilies.find(kHardwareFamily); hw != data.mFamilies.end())
    {
        for (const std::int32_t source : hw->second.mSourceIds)
        {
            std::int32_t target = kNoParam;
            if (source != kNoParam && FindMappingOfParam(source, target))
                Write(kMappingSourceFinal, source, ValueOf(target));
        }
    }
    // Loops over a copy, so the iteration stays valid even if UpdateMacroName leads to a change of
    // the member.
    const std::vector<std::int32_t> names = data.mMacroNameParamIds;
    for (const std::int32_t id : names)
    {
        if (id != kNoParam)
            UpdateMacroName(id);
    }
    // Selectors made with a new editor have shown nothing yet: each entry's
    // destination, entries of one source counted from 0.
    for (const auto& [name, family] : data.mFamilies)
    {
        std::int32_t group = 0;
        for (std::size_t i = 0; i < family.mSourceIds.size(); ++i)
        {
            const std::int32_t source = family.mSourceIds[i];
            if (source == kNoParam)
                continue;
            // Same count as in LoadCurrentSlot, so both address an entry of a source by the same
            // index.
            group = (i == 0 || source != family.mSourceIds[i - 1]) ? 0 : group + 1;
            std::int32_t destination = kNoParam;
            // Sets the value back on failure, so the selector is told that there is no destination
            // whatever the lookup left in the variable.
            if (!FindMappingTarget(source, destination, static_cast<std::size_t>(group)))
                destination = kNoParam;
            RefreshParamSelectors(source, destination, group);
        }
    }
}
} // namespace Veloran::WrapperLib
