#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Watches an ordered list of components ("multicomponentlistener") and tells
// through "sendfirstvisible" the position of the first one whose own visible
// flag is set, whenever one of them changes visibility.
class MultiComponentListener : public NonVisualAction, public UI::Signals, public UI::Slots
{
public:
    explicit MultiComponentListener(const std::string& title);
    ~MultiComponentListener() override;

    static std::unique_ptr<MultiComponentListener> Create(const XmlTools::Node* node, const std::string& title,
                                                          UI::UIBuilder& builder);

    void Watch(UI::SmartComponent* component);
    void OnVisibilityChanged(UI::SmartComponent* component, bool showing) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<UI::SmartComponent*> mWatched;
    UI::SignalType<UI::e_void_int> mSendFirstVisible;
};
} // namespace Veloran::JuceVeloranLib
