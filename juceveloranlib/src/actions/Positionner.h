#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
struct PositionItem
{
    std::string mName;
    UI::SmartComponent* mComponent = nullptr;
    // Fractions of the component's parent's size.
    float mX = 0.0f;
    float mY = 0.0f;
    bool mVisible = true;
};

struct PositionLayout
{
    std::string mName;
    std::vector<PositionItem> mItems;
};

// Named arrangements of components, each a place and a visibility per
// component, applied by index ("positionner"). Message thread.
class Positionner : public NonVisualAction, public UI::Slots
{
public:
    Positionner(const std::string& title, std::vector<PositionLayout> layouts, std::vector<std::string> order,
                UI::SmartComponent* parent);
    ~Positionner() override;

    // A Positionner, or a PositionnerControlled when the element names a "param".
    static std::unique_ptr<UI::ISmartComponentListener> Create(const XmlTools::Node* node, const std::string& title,
                                                               UI::UIBuilder& builder);

    bool CreateSlot(const std::string& name) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void UseLayout(int index);


protected:
    std::vector<PositionLayout> mLayouts;
    std::vector<std::string> mOrder;
    UI::SmartComponent* mParent;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// The arrangement follows a discrete parameter's step.
class PositionnerControlled : public Positionner, public UI::IViewControlled
{
public:
    PositionnerControlled(UI::IParameterControllerGenerator* generator, const std::string& title,
                          std::vector<PositionLayout> layouts, std::vector<std::string> order,
                          UI::SmartComponent* parent, std::uint32_t id);

    bool CreateSlot(const std::string& name) override { return Positionner::CreateSlot(name); }
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnResized(UI::SmartComponent* component) override;
    void onAllGUILoaded() override;

private:
    std::uint32_t mParamId;
};

struct PositionCondition
{
    UI::SmartComponent* mReference = nullptr;
    // 0 top, 1 bottom, 2 left, 3 right.
    int mDirection = 0;
    float mOffset = 0.0f;
    bool mAdaptSize = false;
    bool mAdaptVisibility = true;
    UI::SmartComponent* mGuard = nullptr;
};

// Keeps one component beside a reference component ("relative-positionner");
// the first condition whose guard is shown places it. Message thread.
class RelativePositionner : public NonVisualAction, public UI::Slots
{
public:
    RelativePositionner(const std::string& title, UI::SmartComponent* component,
                        std::vector<PositionCondition> conditions);
    ~RelativePositionner() override;

    static std::unique_ptr<RelativePositionner> Create(const XmlTools::Node* node, const std::string& title,
                                                       UI::UIBuilder& builder);

    void OnResized(UI::SmartComponent*) override { Reposition(); }
    void OnLayoutChanged(UI::SmartComponent*) override { Reposition(); }
    void OnMoved(UI::SmartComponent*) override { Reposition(); }
    void OnVisibilityChanged(UI::SmartComponent*, bool) override { Reposition(); }
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void onAllGUILoaded() override { Reposition(); }
    void Reposition();

private:
    bool Apply(const PositionCondition& condition);

    // Not listened to (its own moves would come back here): a safe pointer instead.
    juce::Component::SafePointer<UI::SmartComponent> mComponent;
    std::vector<PositionCondition> mConditions;
    bool mDeleted = false;
};
} // namespace Veloran::JuceVeloranLib
