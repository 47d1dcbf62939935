#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;

// Keeps the poly voice count within what unison allows
// ("unisonpolyconstrainer"): with unison on, at most (largest poly count /
// unison voices) voices; the choices above are disabled through
// "DisableItem", a count above is lowered, and the user's own choice comes
// back when unison goes off. Parameters: poly mode switch, unison voices,
// poly voices, unison switch.
class UnisonPolyConstrainer : public NonVisualAction, public UI::IViewControlled, public UI::Signals
{
public:
    UnisonPolyConstrainer(UI::IParameterControllerGenerator* generator, const std::string& title,
                          const std::vector<std::uint32_t>& ids, IPresetManager* presetManager);

    static std::unique_ptr<UnisonPolyConstrainer> Create(const XmlTools::Node* node, const std::string& title,
                                                         UI::UIBuilder& builder);
    // The standard string-to-integer rule: leading blanks and a sign, the
    // leading digits; false for a text without a number or out of range.
    static bool ItemNumber(const std::string& text, int& number);

    void UpdateViewFromModel(std::uint32_t paramId) override;

    void SetInvertPolyMode(bool on) { mInvertPolyMode = on; }
    void SetPolyVoices(std::vector<int> voices);
    void SetUnisonVoiceList(std::vector<int> voices) { mUnisonVoiceList = std::move(voices); }


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Constrain(bool force);
    bool IsBusy() const;
    void SetPolyStep(std::size_t index);

    std::uint32_t mPolyMode;
    std::uint32_t mUnisonVoicesParam;
    std::uint32_t mPolyVoicesParam;
    std::uint32_t mUnisonSwitch;
    IPresetManager* mPresetManager;
    bool mPolyActive = false;
    bool mInvertPolyMode = false;
    bool mUnisonActive = true;
    int mUnisonVoices = 1;
    int mCurrentPolyVoices = 1;
    int mRememberedPolyVoices = 1;
    bool mPolyVoicesKnown = false;
    std::vector<int> mPolyVoiceList{1, 2, 3, 4, 5, 6, 7, 8, 16, 32};
    std::vector<int> mUnisonVoiceList;
    UI::SignalType<UI::e_void_int_int> mDisableItem;
};
} // namespace Veloran::JuceVeloranLib
