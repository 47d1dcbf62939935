#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace Veloran::JuceVeloranLib::Quillon
{
// Reports presses on the editor's background ("ClickOnBackground") and the
// Escape key ("EscapePressed") while "ListenToEvents" has switched it on.
// Presses anywhere are seen through a desktop-wide mouse listener that is
// registered only while listening. Message thread.
class QuillonEventListener : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kEscapePressed = "EscapePressed";
    static constexpr const char* kClickOnBackground = "ClickOnBackground";
    static constexpr const char* kListenToEvents = "ListenToEvents";

    explicit QuillonEventListener(const std::string& name);
    ~QuillonEventListener() override;

    static std::unique_ptr<QuillonEventListener> Create(const XmlTools::Node* node, const std::string& name,
                                                        DeclarativeUI::UIBuilderContext& context);

    // One piece of "dont-consider-as-background" as it is stored.
    static std::string NormaliseName(const std::string& piece);
    void SetIgnoredNames(const std::string& commaSeparated);
    void SetSidePanel(juce::Component* panel) { mSidePanel = panel; }

    void ListenToEvents(int value);
    bool keyPressed(const juce::KeyPress& key) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    class GlobalMouseListener : public juce::MouseListener
    {
    public:
        explicit GlobalMouseListener(QuillonEventListener& owner) : mOwner(owner) {}
        void mouseDown(const juce::MouseEvent& event) override;

        QuillonEventListener& mOwner;
        bool mRegistered = false;
    };

    bool IsBackgroundPress(const juce::MouseEvent& event) const;

    GlobalMouseListener mGlobalListener{*this};
    bool mListening = false;
    std::unordered_set<std::string> mIgnoredNames;
    juce::Component::SafePointer<juce::Component> mSidePanel;
    std::unique_ptr<VoidSignal> mEscapePressed;
    std::unique_ptr<VoidSignal> mClickOnBackground;
};
} // namespace Veloran::JuceVeloranLib::Quillon
