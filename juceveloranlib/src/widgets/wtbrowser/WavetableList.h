/*
 * Declares the list of wavetable files and the interface through which it reports to its owner.
 * The list decides which files to show and how to place them, while the owner reacts to a choice,
 * a deletion or a double click.
 */
#pragma once

#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserList.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::LumoraShared
{
// "wavetablelist": the wavetable files of one bank folder, with the
// default wavetable first in the default bank.
class WavetableList : public WTBrowserList
{
public:
    // Receives file names as listed, without their folder, so the owner has to know which bank is
    // shown.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnWavetableChosen(const std::string& name, bool isDefault) = 0;
        virtual void OnDeleteWavetable(const std::string& name) = 0;
        virtual void OnWavetableDoubleClicked(const std::string& name) = 0;
    };

    static constexpr const char* kDefaultWildcard = ".wav;.aif;.aiff";

    explicit WavetableList(const std::string& name);
    // Reads the colours, "wildcard" and "file-type".
    static std::unique_ptr<WavetableList> Create(const XmlTools::Node* node, const std::string& name,
                                                 DeclarativeUI::UIBuilderContext& context);

    void SetOwner(Owner* owner) { mOwner = owner; }
    // Read by the next FillItems; items already in the list keep their name.
    void SetDefaultWavetable(const std::string& name) { mDefaultWavetable = name; }
    bool Accepts(const std::string& fileName) const;

    int LayoutItems() override;
    void FillItems(bool factory, bool withDefault) override;
    void DeleteItem(const std::string& name) override;
    void ChooseItem(WTBrowserItem& item) override;
    std::string GetDeleteMessage(const std::string& name) const override;
    void OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

private:
    // Not owned and may be null; a set owner has to outlive its use by the list.
    Owner* mOwner = nullptr;
    std::string mDefaultWavetable;
    std::vector<std::string> mExtensions;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
