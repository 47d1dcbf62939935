#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A row of organ waveform levels, one per bound parameter ("tremont-wavedrawer"):
// each level is a picture tab ("<folder>/<i>.png") that slides down as its
// value falls, spreading slightly to the right; pressing and drawing across
// the row sets the levels, Ctrl holds one tab. All geometry is kept at the
// width the row had when it was built and scaled from there. A tab count
// that differs from the bound parameters shows the row disabled, at half
// height. Message thread.
class TremontWaveDrawer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    TremontWaveDrawer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& ids, int tabCount, std::string imageFolder);
    ~TremontWaveDrawer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    // The tab nearest to a point of the component (pixels), by its lowered x.
    int FindTabAt(float x, float y) const;
    int GetBaseX(int tab) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void PositionTab(std::uint32_t key);
    int ChooseTab(const juce::MouseEvent& event);
    float ValueAt(const juce::MouseEvent& event) const;
    void SetTabValue(int tab, float value);
    void BeginGesture();
    void EndGesture();
    std::uint32_t KeyOf(int tab) const { return mKeys[static_cast<std::size_t>(tab)]; }

    std::vector<std::uint32_t> mKeys;
    int mTabCount;
    std::string mImageFolder;
    bool mChildrenReady = false;
    bool mDisabled;
    int mReferenceWidth = 0;
    std::map<std::uint32_t, DeclarativeUI::SmartComponent*> mTabs;
    std::map<std::uint32_t, int> mBaseX;
    int mLockedTab = -1;
    bool mEditing = false;
};
} // namespace Veloran::JuceVeloranLib
