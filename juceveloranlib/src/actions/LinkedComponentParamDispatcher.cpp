/*
 * Makes a set of linked parameters follow one reference parameter. Create turns the node's
 * attributes into a list of parameter ids, and status messages then pick the reference and add or
 * drop links by position in that list. When the reference reports a new value, ParamChanged works
 * out a target for each link and either edits the parameter or emits a signal that carries it.
 * UpdateViewFromModel measures a link's stored distance again when its parameter changes.
 */
#include "juceveloranlib/src/actions/LinkedComponentParamDispatcher.h"

#include "basictools/CException.h"

#include <algorithm>
#include <functional>

namespace Veloran::JuceVeloranLib
{
LinkedComponentParamDispatcher::LinkedComponentParamDispatcher(UI::IParameterControllerGenerator* generator,
                                                               const std::string& title,
                                                               const std::vector<std::uint32_t>& ids, bool signalMode,
                                                               bool absoluteLink, bool keepDifference)
    : NonVisualAction(title), IViewControlled(generator, ids, nullptr), mIds(ids), mSignalMode(signalMode),
      mAbsoluteLink(absoluteLink), mKeepDifference(keepDifference)
{
    RegisterSignal("lcpd_updateparam", &mUpdateParam);
    RegisterSlot("LinkedComponentParamDispatcherStatus",
                 std::function<void(int, int)>([this](int index, int status) { SetStatus(index, status); }));
    RegisterSlot("lcpdParamChanged",
                 std::function<void(int, float)>([this](int id, float value) { ParamChanged(id, value); }));
}

LinkedComponentParamDispatcher::~LinkedComponentParamDispatcher()
{
    // The slots registered in the constructor capture this, so they are disconnected before the
    // members go.
    EndSlotConnections();
}

std::unique_ptr<LinkedComponentParamDispatcher> LinkedComponentParamDispatcher::Create(const XmlTools::Node* node,
                                                                                       const std::string& title,
                                                                                       UI::UIBuilder& builder)
{
    std::string text;
    // Only the exact text "signal" selects signal mode; anything else, or no attribute, means
    // direct edits.
    const bool signalMode = ActionSupport::Attribute(node, "update-mode", text) && text == "signal";
    std::string prefix;
    if (!ActionSupport::Attribute(node, "param_prefix", prefix))
        VELORAN_THROW("[LINKED COMPONENT PARAM DISPATCHER] Missing attribute " + std::string("param_prefix"));
    std::string suffix;
    ActionSupport::Attribute(node, "param_suffix", suffix);
    if (!ActionSupport::Attribute(node, "params_count", text))
        VELORAN_THROW("[LINKED COMPONENT PARAM DISPATCHER] Missing attribute " + std::string("params_count"));
    // A count that reads 0 or less (a text that is no number reads 0) makes
    // an empty family, whose statuses and changes do nothing.
    const int count = ActionSupport::PlainInt(text);
    const bool absoluteLink = ActionSupport::PlainFlagAttribute(node, "absolute_link");
    const bool keepDifference = ActionSupport::PlainFlagAttribute(node, "keep_diff");
    std::vector<std::uint32_t> ids;
    for (int i = 1; i <= count; ++i)
    {
        // Names count from 1 while mIds counts from 0: prefix "vol", suffix "_db" and count 3 give
        // vol1_db to vol3_db, and index 0 is vol1_db.
        const std::string name = prefix + std::to_string(i) + suffix;
        bool internal = false;
        const std::uint32_t id = builder.GetParamIdx(title, name, internal);
        if (id == kNoParam)
            VELORAN_THROW(title + ": unknown parameter " + name);
        ids.push_back(id);
    }
    return std::make_unique<LinkedComponentParamDispatcher>(builder.GetBuildContext().mControllerGenerator, title, ids,
                                                            signalMode, absoluteLink, keepDifference);
}

void LinkedComponentParamDispatcher::SetStatus(int index, int status)
{
    // The index arrives by signal, so one outside the family is ignored.
    if (index < 0 || index >= static_cast<int>(mIds.size()))
        return;
    const std::uint32_t id = mIds[static_cast<std::size_t>(index)];
    switch (status)
    {
    case 0:
        mLinks.erase(id);
        break;
    case 1:
        // Stores reference minus linked value: 0.75 and 0.5 give 0.25. A parameter that is linked
        // already keeps its entry, as emplace doesn't overwrite.
        mLinks.emplace(id, mReferenceValue - ValueOf(id));
        break;
    case 3:
        mReference = id;
        mReferenceValue = ValueOf(id);
        // The reference must not be its own link, or ParamChanged would edit it in turn.
        mLinks.erase(id);
        break;
    default:
        break;
    }
}

void LinkedComponentParamDispatcher::UpdateViewFromModel(std::uint32_t paramId)
{
    const auto found = mLinks.find(paramId);
    if (found != mLinks.end())
        found->second = mReferenceValue - ValueOf(paramId);
}

void LinkedComponentParamDispatcher::ParamChanged(int paramId, float value)
{
    if (mReference == kNoParam || static_cast<std::uint32_t>(paramId) != mReference)
        return;
    const float delta = mReferenceValue == -1.0f ? 0.0f : value - mReferenceValue;
    // Stored before the loop, so that a distance measured again during an edit uses the new
    // reference value.
    mReferenceValue = value;
    // A copy: a set may change the links through a status signal.
    const std::unordered_map<std::uint32_t, float> links = mLinks;
    for (const auto& [id, difference] : links)
    {
        const float current = ValueOf(id);
        float target = current + delta;
        // The absolute link wins over the kept difference. With the reference going from 0.5 to
        // 0.75 and a link at 0.25, plain mode gives 0.25 + 0.25 = 0.5, and absolute mode gives
        // 0.75.
        if (mAbsoluteLink)
            target = value;
        else if (mKeepDifference)
            target = value - difference;
        target = std::clamp(target, 0.0f, 1.0f);
        // No edit or signal goes out for a value that stays the same, for example one already held
        // at 1.
        if (target == current)
            continue;
        if (mSignalMode)
            UI::EmitSignal(&mUpdateParam, static_cast<int>(id), target);
        else
            ActionSupport::EditValue(*this, id, target, false);
    }
}
} // namespace Veloran::JuceVeloranLib
