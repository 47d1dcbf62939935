/*
 * Declares an action that receives statuses and value changes through slots and passes the result
 * on to the linked parameters, by edit or by signal. Its state is one reference id with its last
 * value, plus a map of links.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Links one control across a numbered family of parameters
// ("linkedcompparamdispatcher"): when the reference changes, each linked
// parameter follows it (same value, same change, or its own distance).
class LinkedComponentParamDispatcher : public NonVisualAction,
                                       public UI::IViewControlled,
                                       public UI::Signals,
                                       public UI::Slots
{
public:
    LinkedComponentParamDispatcher(UI::IParameterControllerGenerator* generator, const std::string& title,
                                   const std::vector<std::uint32_t>& ids, bool signalMode, bool absoluteLink,
                                   bool keepDifference);
    ~LinkedComponentParamDispatcher() override;

    static std::unique_ptr<LinkedComponentParamDispatcher> Create(const XmlTools::Node* node, const std::string& title,
                                                                  UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void SetStatus(int index, int status);
    void ParamChanged(int paramId, float value);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Reads the normalized value from the controller at each call; nothing is cached.
    float ValueOf(std::uint32_t id) { return GetParameterController(id).GetValue(); }

    // Position in this list is the index SetStatus takes.
    std::vector<std::uint32_t> mIds;
    std::uint32_t mReference = kNoParam;
    // Linked id to reference value minus linked value, measured at linking and after each change
    // of the linked parameter.
    std::unordered_map<std::uint32_t, float> mLinks;
    float mReferenceValue = -1.0f;
    bool mSignalMode;
    bool mAbsoluteLink;
    bool mKeepDifference;
    UI::SignalType<UI::e_void_int_float> mUpdateParam;
};
} // namespace Veloran::JuceVeloranLib
