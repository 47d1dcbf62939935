/*
 * Supplies the pieces the result list tests are built from: a list and a header with made-up
 * content, the factory rows that let the GUI builder create them from XML, a mouse with its own
 * clock, and a ready set of style attributes. GetTestRows connects the element names to
 * NumberedList and ThreeColumnHeader, which both read their style through ReadListStyleAttributes.
 * TimedMouse then drives the built components through the window's peer.
 */
#pragma once

// A concrete list and header for the tests of the result list family: the
// list's rows are numbered texts of any count, and it records which rows it
// was asked for; the header has three columns, the second with three titles.

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultListHeader.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace ResultListTest
{
namespace JVL = Veloran::JuceVeloranLib;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

class NumberedList : public JVL::ResultList, public JVL::ISRows
{
public:
    // The list is its own source of rows. The ISRows part and mCount do not exist yet while the
    // ResultList constructor runs, so that constructor may keep the pointer but not call through
    // it.
    NumberedList(const std::string& name, const JVL::ResultListStyle& style, std::int32_t rows)
        : ResultList(name, style, this), mCount(rows)
    {
        mColumns = {JVL::ResultListColumn("Name", 0.5f, 0.02f, juce::Justification::centredLeft),
                    JVL::ResultListColumn("Type", 0.3f, 0.0f, juce::Justification::centredLeft),
                    JVL::ResultListColumn("Bank", 0.2f, 0.0f, juce::Justification::centredRight)};
    }

    std::int32_t GetNbRows() const override { return mCount; }
    std::string GetText(std::int32_t row, std::int32_t column) const override
    {
        if (row < 0 || row >= mCount)
            return {};
        // Noted only for rows that exist, and once per row however many cells are read. The set is
        // mutable because GetText is const.
        mAsked.insert(row);
        // Texts follow from the row number: row 7 reads "Preset 7", "Type 2" (7 % 5) and "Bank 1"
        // (7 % 3).
        if (column == 0)
            return mEmptyFirstCell.count(row) != 0 ? std::string() : mName + " " + std::to_string(row);
        if (column == 1)
            return mLongTypes ? "A type name far too long for its narrow cell " + std::to_string(row)
                              : "Type " + std::to_string(row % 5);
        return "Bank " + std::to_string(row % 3);
    }
    void OnRowsChanged() override
    {
        mInRowsUpdate = true;
        UpdateChildrenBounds();
        mInRowsUpdate = false;
        repaint();
    }
    bool IsRowClickable(std::int32_t row) const override { return mLocked.count(row) == 0; }
    // Keeps the picture and offset and counts the call instead of starting a real drag.
    void StartDrag(juce::DragAndDropContainer&, const juce::Image& image, juce::Point<int> offset) override
    {
        ++mDrags;
        mDragImage = image;
        mDragOffset = offset;
    }

    void SetCount(std::int32_t count)
    {
        // The new count has to be in place before OnRowsChanged, which works out the bounds again.
        mCount = count;
        OnRowsChanged();
    }
    int ScrollRow() const { return mScrollRow; }
    float ScrollPhase() const { return mScrollPhase; }
    int ScrollOverflow() const { return mScrollOverflow; }

    std::int32_t mCount;
    std::string mName = "Preset";
    bool mLongTypes = false;
    std::set<std::int32_t> mEmptyFirstCell;
    std::set<std::int32_t> mLocked;
    // Rows asked for since a test last cleared the set; it grows until then.
    mutable std::set<std::int32_t> mAsked;
    int mDrags = 0;
    juce::Image mDragImage;
    juce::Point<int> mDragOffset;
};

class ThreeColumnHeader : public JVL::ResultListHeader
{
public:
    ThreeColumnHeader(const std::string& name, const JVL::ResultListStyle& style) : ResultListHeader(name, style)
    {
        // Filled in the constructor, because the header binds controls only for columns that exist
        // once its children are loaded.
        mColumns = {JVL::ResultListColumn("Name", 0.5f, 0.02f, juce::Justification::centredLeft),
                    JVL::ResultListColumn("Type", 0.3f, 0.0f, juce::Justification::centredLeft),
                    JVL::ResultListColumn("Bank", 0.2f, 0.0f, juce::Justification::centredRight)};
        // Two or more titles are what makes the header open its titles menu, so this column alone
        // has one.
        mColumns[1].SetTitles({"Type", "Subtype", "Designer"});
    }
    void SetTitleTexts(const std::string& title, const std::string& subtitle)
    {
        mTitle = title;
        mSubtitle = subtitle;
        repaint();
    }
    // Pixels before the children are loaded, a fraction of the header's width afterwards.
    float FontSizeRatio() const { return mFontSize; }
};

// The rows of the test elements: "presetbrowserresultlist" (attribute "rows") and "presetbrowserresultlistheader".
inline const std::vector<JVL::WidgetFactoryRow>& GetTestRows()
{
    static const std::vector<JVL::WidgetFactoryRow> rows = {
        {"presetbrowserresultlist",
         [](const XmlTools::Node* node, const std::string& name, JVL::IMidiAssignmentManager*,
            UI::UIBuilderContext& context) -> std::unique_ptr<UI::SmartComponent> {
             const JVL::ResultListStyle style = JVL::ResultList::ReadListStyleAttributes(node, name, context);
             // Looked up on the element alone, without a style. A missing attribute gives an empty
             // list, and so does a text that atoi cannot read.
             const auto* count = UI::FindAttribute("rows", node, nullptr);
             return std::make_unique<NumberedList>(name, style, count != nullptr ? std::atoi(count->value()) : 0);
         }},
        {"presetbrowserresultlistheader",
         [](const XmlTools::Node* node, const std::string& name, JVL::IMidiAssignmentManager*,
            UI::UIBuilderContext& context) -> std::unique_ptr<UI::SmartComponent> {
             return std::make_unique<ThreeColumnHeader>(name,
                                                        JVL::ResultList::ReadListStyleAttributes(node, name, context));
         },
         true},
    };
    return rows;
}

// Mouse events with times of the test's choosing.
class TimedMouse
{
public:
    explicit TimedMouse(juce::Component& window) : mWindow(window), mMouse(window) {}
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        // The peer exists only while the window is on the desktop.
        juce::ComponentPeer* peer = mWindow.getPeer();
        ASSERT_NE(peer, nullptr);
        // JUCE keeps the current modifiers in a global as well as in the event, so both are set to
        // the same keys.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                               peer->globalToLocal(target.localPointToGlobal(at).toFloat()), mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               mTime);
    }
    // Presses and releases at once; the release happens at the current time.
    void Click(juce::Component& target, juce::Point<int> at, int extraFlags = 0, bool right = false)
    {
        // Three events follow with one time stamp: a move without buttons, the press, and the
        // release.
        mMouse.Warp(target, at);
        const juce::ModifierKeys keys(extraFlags);
        Send(target, at, keys);
        Send(target, at,
             keys.withFlags(right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier));
        Send(target, at, keys);
        // Cleared so that Ctrl or Shift from this click does not leak into later events.
        juce::ModifierKeys::currentModifiers = {};
    }
    void Move(juce::Component& target, juce::Point<int> at)
    {
        // Gives each move a later time than the event before it.
        mTime += 5;
        Send(target, at, {});
    }
    void Advance(int ms) { mTime += ms; }

    juce::Component& mWindow;
    FamilyTest::Mouse mMouse;
    // Starts at the real time and from then on changes only through Move and Advance.
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// Every attribute of the list style, as the tests' elements carry it.
inline std::string StyleAttributes()
{
    // Begins with a space so that it can be appended to an open tag. The optional font-title,
    // non-clickable-icon and display-title are left out for tests to add.
    return R"( title-color="FFF0C040" header-color="FF9098A0" bar-color="FF3A7BD5" font="Inter-Regular.ttf")"
           R"( fontsize-title="16" fontsize="12" scrollbar-width="6" row-height="20" bg-hover-color="FF2A3340")"
           R"( bg-active-color="FF3A7BD5" text-hover-color="FFFFE080" text-active-color="FFFFFFFF")"
           R"( text-color-grey="FF8890A0" padding-x="0.02")";
}
} // namespace ResultListTest
