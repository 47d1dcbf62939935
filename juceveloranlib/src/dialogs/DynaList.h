#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/widgetbases/Flex.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// "dynalist": numbered copies of a template child ("0Row", "1Row", … with
// their children "0Knob", "1Knob", …), each wired by the list's "signals"
// connections, stacked vertically or placed in rows ("grid"). The slots
// "Resize", "EmplaceBack" and "DeleteBack" grow and shrink it; its height
// follows its items. Message thread.
class DynaList : public DeclarativeUI::Flex
{
public:
    struct ConnectRecord
    {
        std::string mSource;
        std::string mSignal;
        std::string mDestination;
        std::string mSlot;
    };
    enum Display
    {
        kVertical = 0,
        kGrid = 1,
    };
    // A "Resize" beyond this many items is refused (a slot argument could otherwise exhaust memory).
    static constexpr int kMaxItems = 4096;

    explicit DynaList(const std::string& name);
    ~DynaList() override;

    static std::unique_ptr<DynaList> Create(const XmlTools::Node* node, const std::string& name,
                                            DeclarativeUI::UIBuilderContext& context);

    void Resize(int count);
    void AddItem();
    void Relayout(int start);
    // Makes the clone of a template of its own kind, or none for another kind.
    using CloneMaker = std::unique_ptr<DeclarativeUI::SmartComponent> (*)(DeclarativeUI::SmartComponent& source,
                                                                          const std::string& name);
    // Kinds from the libraries above this one (buttons, shadowers): the
    // editor's catalogue gives them once, and they are tried first.
    static void AddCloneMaker(CloneMaker maker);

    // A clone of a template of a kind the list does not know; none gives a plain component.
    virtual std::unique_ptr<DeclarativeUI::SmartComponent> CreateCustomClone(DeclarativeUI::SmartComponent& source,
                                                                             const std::string& name);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OnResized(DeclarativeUI::SmartComponent* child) override;
    void OnVisibilityChanged(DeclarativeUI::SmartComponent* child, bool visible) override;
    using Flex::OnVisibilityChanged;
    bool CreateSlot(const std::string& name) override;


    int mDisplay = kVertical;
    int mPadding = 0;
    std::string mTemplateName;
    std::size_t mInitialCount = 0;
    std::vector<ConnectRecord> mConnects;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::unique_ptr<DeclarativeUI::SmartComponent> Clone(DeclarativeUI::SmartComponent& source,
                                                         const std::string& prefix);
    DeclarativeUI::SmartComponent* Resolve(DeclarativeUI::SmartComponent& item, const std::string& name) const;
    void RemoveLast();
    int ScaledPadding() const;

    bool mRelayouting = false;
    std::vector<DeclarativeUI::SmartComponent*> mItems;
    DeclarativeUI::SmartComponent* mTemplate = nullptr;
};
} // namespace Veloran::JuceVeloranLib
