// Browsing modes and the browsing tree over the demo presets: the tree's
// nodes, the hardware walk through types, favourites and back, the type
// shortcuts and the display texts.
#include "juceveloranlib/src/Preset/tests/QueueMessageThread.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/NavigationTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
// The names come back in child order, so comparing them with a list checks the order of the
// entries as well as their presence.
std::vector<std::string> ChildNames(const BrowsingNode& node)
{
    std::vector<std::string> names;
    for (const auto& child : node.children)
        names.push_back(child->name);
    return names;
}

// The fixture opens the browser on a controller with an unfiltered list but leaves the view
// unattached. A test that needs view signals or buttons calls setBrowserComponent itself, which
// also lets the tree be checked first without any view.
class ControllerBrowsingTest : public DemoPresetsRoot
{
protected:
    // The base SetUp has to run first, because the controller is made over the presets root that
    // the base class prepares.
    void SetUp() override
    {
        DemoPresetsRoot::SetUp();
        mView = MakeView();
        mController = MakeController(false);
        mController->SetBrowserOpen(true);
        mController->UpdatePresetList(true, false);
        // Twelve rows is the unfiltered baseline. Later tests compare against the same 12 to show
        // that filters were dropped, so adding a demo preset means changing those numbers too. A
        // failed assertion here makes GoogleTest skip the test body.
        ASSERT_EQ(mController->GetModel().mResults.size(), 12u);
    }

    // The entry names are lookup keys: the tree test expects the nodes for types and sound banks
    // to hold the views registered here as "Types Filter Button" and "Packs Filter Button".
    // Changing a string here breaks that match.
    static std::unique_ptr<NavigationView> MakeView()
    {
        auto view = std::make_unique<NavigationView>();
        for (const char* name : {"List Packs Filter", "List Types Filter", "List Subtypes Filter"})
            view->AddPanel(name);
        for (const char* name : {"Types Filter Button", "Packs Filter Button", "All Sounds Button"})
            view->mEntries[name] = std::make_unique<RecordingEntryView>();
        return view;
    }

    // The set folds repeated types together, so equality with a one-element set proves that no row
    // of another type is in the results. An empty result list gives an empty set.
    std::set<std::string> ResultTypes()
    {
        std::set<std::string> types;
        for (const PresetResultRow& row : mController->GetModel().mResults)
            types.insert(row.mId.mType);
        return types;
    }

    std::unique_ptr<NavigationView> mView;
};

// Covers the node on its own, without a controller: index clamping, lookup by name and kind,
// out-of-range access and the level that stands for values supplied by a filter.
TEST(BrowsingNodeTest, StepsClampAndChildrenAreFound)
{
    BrowsingNode root;
    // A node without children yields 0 rather than -1, although 0 is not a usable index there, so
    // callers still have to check for a child.
    EXPECT_EQ(root.StepIndex(0, 1), 0);
    root.AddChild("a", BrowsingNode::kTypes, nullptr, nullptr);
    root.AddChild("b", BrowsingNode::kFavorites, nullptr, nullptr);
    root.AddChild("c", BrowsingNode::kSoundBanks, nullptr, nullptr);
    struct Case
    {
        std::int32_t index;
        std::int32_t step;
        std::int32_t expected;
    };
    // With three children the valid indices are 0 to 2. From 1 a step of 5 would reach 6 and is
    // held at 2, from 0 a step of -1 is held at 0, and from -1 a step of 1 lands on 0 without any
    // clamping.
    for (const Case& c : std::vector<Case>{{0, 1, 1}, {2, 1, 2}, {0, -1, 0}, {1, 5, 2}, {-1, 1, 0}})
        EXPECT_EQ(root.StepIndex(c.index, c.step), c.expected) << c.index << " " << c.step;
    // Lookup needs both name and kind to match. "b" as kFavorites finds the existing second child,
    // while "b" as kPlaylists differs in kind and is appended, which brings the count from 3 to 4.
    EXPECT_EQ(root.FindOrAddChild("b", BrowsingNode::kFavorites), root.children[1].get());
    EXPECT_EQ(root.FindOrAddChild("b", BrowsingNode::kPlaylists)->parent, &root);
    EXPECT_EQ(root.children.size(), 4u);
    // An index past the end gives an empty name instead of reading outside the children.
    EXPECT_EQ(root.EntryName(7), "");
    // highlight is a plain index that can be set to anything, so HighlightedChild has to check the
    // range itself: 9 with four children yields null.
    root.highlight = 9;
    EXPECT_EQ(root.HighlightedChild(), nullptr);
    // A value level is one child that serves whichever value is highlighted. Adding it flags the
    // parent as taking its entries from a filter, and the 2 is stored on the parent, not on the
    // new level.
    BrowsingNode* level = root.children[0]->AddValueLevel(BrowsingNode::kValueLevel, 2, nullptr, nullptr);
    EXPECT_TRUE(root.children[0]->valuesFromController);
    EXPECT_EQ(root.children[0]->autoDescend, 2);
    EXPECT_EQ(root.children[0]->HighlightedChild(), level);
    // Clearing has to reset the flag along with the children, or the node would still claim filter
    // values with no level beneath them.
    root.children[0]->ClearChildren();
    EXPECT_FALSE(root.children[0]->valuesFromController);
}

// Three calls, one click: the first finds the button off, the second finds it on, and the null
// pointer is ignored. mOn is set by hand so that the result does not depend on what a click does
// to the recording view.
TEST(BrowsingNodeTest, ClickButtonUnlessOn)
{
    RecordingEntryView button;
    ClickButtonUnlessOn(&button);
    button.mOn = true;
    ClickButtonUnlessOn(&button);
    ClickButtonUnlessOn(nullptr);
    EXPECT_EQ(button.mEvents, std::vector<std::string>{"click"});
}

// Checks the tree twice: first as built without a view or playlists, then after a view is attached
// with playlists present. The root reference stays in use throughout, while its children are
// looked up again after the second build.
TEST_F(ControllerBrowsingTest, TreeOfTheDemoInstrument)
{
    // No variations for this instrument, no playlists: the first level
    // starts with "Types" and has no "My Playlists".
    const BrowsingNode& root = mController->GetRootNode();
    EXPECT_EQ(root.name, "Root");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Types", "My Favorites", "Sound Banks"}));
    const BrowsingNode& types = *root.children[0];
    EXPECT_EQ(types.kind, BrowsingNode::kTypes);
    EXPECT_TRUE(types.valuesFromController);
    // There is a single child however many types exist, because the type names come from the
    // filter and this one level is shared by them.
    ASSERT_EQ(types.children.size(), 1u);
    const BrowsingNode& typeValues = *types.children[0];
    EXPECT_EQ(typeValues.kind, BrowsingNode::kTypeValues);
    // The level below a type takes its entries from the subtypes filter, so what it shows depends
    // on the type that was entered.
    EXPECT_EQ(typeValues.filterController, mController->GetSubtypesFilter());
    EXPECT_EQ(typeValues.autoDescend, 2);
    ASSERT_EQ(typeValues.children.size(), 1u);
    EXPECT_EQ(typeValues.children[0]->kind, BrowsingNode::kValueLevel);
    const BrowsingNode& favorites = *root.children[1];
    ASSERT_FALSE(favorites.children.empty());
    EXPECT_EQ(favorites.children[0]->name, "Liked Sounds");
    EXPECT_EQ(favorites.children[0]->kind, BrowsingNode::kLikedSounds);
    // The cast gives both sides of the comparison the same pointer type.
    EXPECT_EQ(root.children[2]->filterController, static_cast<SmartFilledController*>(mController->GetPacksFilter()));
    EXPECT_EQ(types.view, nullptr);

    // Views of a browser view that exists when the tree is built.
    RecordingPlaylists playlists;
    // The names and the playlists pointer must be in place before setBrowserComponent, since
    // attaching the view is what brings "My Playlists" into the first level. That entry goes in
    // front of "Sound Banks", which moves from index 2 to index 3.
    playlists.mNames = {"Gig", "Rehearsal"};
    Inside<PresetBrowserController>(*mController).SetPlaylists(&playlists);
    mController->setBrowserComponent(mView.get());
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Types", "My Favorites", "My Playlists", "Sound Banks"}));
    EXPECT_EQ(root.children[0]->view, mView->FindEntryView("Types Filter Button"));
    EXPECT_EQ(root.children[3]->view, mView->FindEntryView("Packs Filter Button"));
    EXPECT_EQ(ChildNames(*root.children[2]), (std::vector<std::string>{"Gig", "Rehearsal"}));

    // Without playlists the node stays as it was.
    playlists.mNames.clear();
    mController->AddPlaylistEntries();
    EXPECT_EQ(ChildNames(*root.children[2]), (std::vector<std::string>{"Gig", "Rehearsal"}));
}

// Moves between modes 0, 1 and 3 and checks what happens to a type selection made beforehand:
// entering or leaving mode 1 drops it, entering or leaving mode 3 keeps it.
TEST_F(ControllerBrowsingTest, BrowsingModes)
{
    mController->setBrowserComponent(mView.get());
    PresetBrowserModel& model = mController->GetModel();
    // Exactly one preset is flagged, so the liked mode has a single expected result.
    model.SetFavoriteFlag(model.GetPresetKeyId(PresetPath("Stage", "Growl Bass")), true);

    // The current mode: nothing at all.
    const int builds = mView->mBuildCount;
    mController->SetBrowsingMode(0, true);
    // An unchanged build count shows that asking for the mode already in use does not even refresh
    // the view, despite the true argument.
    EXPECT_EQ(mView->mBuildCount, builds);

    // Selecting "Lead" first makes the empty selection after the switch an effect of the mode
    // change rather than the starting state.
    mController->GetTypesFilter()->SetSelection({"Lead"}, false);
    mController->SetBrowsingMode(1, true);
    EXPECT_EQ(model.mBrowsingMode, 1);
    EXPECT_EQ(ResultNames(*mController), std::vector<std::string>{"Growl Bass"});
    EXPECT_TRUE(mController->GetTypesFilter()->GetSelectedNames().empty());
    // The signal is searched for in the whole list because its position among the other signals is
    // not part of the rule.
    EXPECT_NE(std::find(mView->mSignals.begin(), mView->mSignals.end(), "top"), mView->mSignals.end());

    // From mode 1 back to 0 clears the filters.
    mController->SetBrowsingMode(0, true);
    EXPECT_EQ(model.mResults.size(), 12u);

    // Mode 3 keeps them, and so does the way back from it.
    mController->GetTypesFilter()->SetSelection({"Lead"}, false);
    mController->SetBrowsingMode(3, true);
    // No rows match in mode 3 although the type selection is still there, so an empty list here
    // does not mean that the filters were lost.
    EXPECT_TRUE(model.mResults.empty());
    EXPECT_EQ(mController->GetTypesFilter()->GetSelectedNames(), std::vector<std::string>{"Lead"});
    mController->SetBrowsingMode(0, true);
    EXPECT_EQ(mController->GetTypesFilter()->GetSelectedNames(), std::vector<std::string>{"Lead"});
    // The kept selection is also applied again: the rows are reduced to "Lead", not merely the
    // filter's own state.
    EXPECT_EQ(ResultTypes(), std::set<std::string>{"Lead"});
}

// Follows one session from StartBrowsing to StopBrowsing. In the returned row mPresetName holds
// the name of the level and mInstrumentName the highlighted entry, and the same position is sent
// to the manager as display text and announcement.
TEST_F(ControllerBrowsingTest, HardwareWalkThroughTheTypes)
{
    mController->setBrowserComponent(mView.get());
    mManager.mDisplayTexts.clear();
    SBrowserRow display = mController->StartBrowsing();
    EXPECT_TRUE(mController->IsTreeBrowsing());
    EXPECT_EQ(display.mPresetName, "Types");
    // The expected names are read from the filter, so the walk does not depend on how the demo
    // types are sorted. The size check guards the indexing that follows.
    const std::vector<std::string> types = mController->GetTypesFilter()->GetAvailableNames();
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(display.mInstrumentName, types[0]);
    // The browse level is 0 while the tree is being walked and 1 once browsing stops, as the end
    // of this test checks.
    EXPECT_EQ(mManager.mBrowseLevels.back(), 0.0f);
    // Starting announces the level together with the entry, while a step inside the same level
    // announces just the new entry.
    EXPECT_EQ(mManager.mAnnouncements.back(), "Browsing Types, " + types[0]);
    // The display shows the tree position with its entry marked.
    EXPECT_EQ(mManager.mDisplayTexts,
              std::vector<std::string>{FormatParameterDisplay(BrowseItemDisplayEntry(display), true, false, 0)});

    display = mController->BrowseTree({1, 0.0f});
    EXPECT_EQ(display.mInstrumentName, types[1]);
    EXPECT_EQ(mManager.mAnnouncements.back(), types[1]);

    // Entering a type applies it as the only filter.
    display = mController->EnterTreeNode(true);
    EXPECT_EQ(ResultTypes(), std::set<std::string>{types[1]});
    EXPECT_EQ(mController->GetTypesFilter()->GetSelectedNames(), std::vector<std::string>{types[1]});
    ASSERT_NE(mController->GetCurrentNode(), nullptr);
    // The exact kind is left open because a type with a single subtype passes through its subtype
    // level, while one with several stops there.
    EXPECT_NE(mController->GetCurrentNode()->kind, BrowsingNode::kTypes);

    // Back to the types, unfiltered.
    mManager.mDisplayTexts.clear();
    // Going back has to undo the filter that entering applied; otherwise the list below would
    // still be limited to one type.
    display = mController->BrowseBack();
    EXPECT_EQ(display.mPresetName, "Types");
    EXPECT_EQ(mManager.mDisplayTexts,
              std::vector<std::string>{FormatParameterDisplay(BrowseItemDisplayEntry(display), true, false, 0)});
    EXPECT_EQ(mController->GetModel().mResults.size(), 12u);
    EXPECT_EQ(mController->GetModel().mBrowsingMode, 0);

    // A backward step at the first type leaves the tree position; the next
    // move starts again at "Types".
    mController->GetCurrentNode()->highlight = mController->GetTypesFilter()->GetNextAvailableIndex(-1, 1);
    // GetNextAvailableIndex(-1, 1) searches forward from before index 0, so the highlight now
    // stands on the first selectable type and a step of -1 has nowhere to go within the level.
    mController->BrowseTree({-1, 0.0f});
    EXPECT_EQ(mController->GetCurrentNode(), nullptr);
    display = mController->BrowseTree({1, 0.0f});
    EXPECT_EQ(display.mPresetName, "Types");

    display = mController->StopBrowsing(true);
    EXPECT_FALSE(mController->IsTreeBrowsing());
    EXPECT_EQ(mController->GetCurrentNode(), nullptr);
    EXPECT_EQ(mManager.mBrowseLevels.back(), 1.0f);
    EXPECT_EQ(mView->mSignals.back(), "close");
    // Walking, entering and leaving the tree requested no preset load; the sound stays as it was.
    EXPECT_TRUE(mManager.mRequests.empty());
}

// Compares a type whose subtype level is skipped with one whose level stays, with capability 2
// switched on so that the "Back" entry is offered.
TEST_F(ControllerBrowsingTest, TypeLevelsPassThroughAndShowBack)
{
    mController->setBrowserComponent(mView.get());
    // The reference matters: a copy would leave the controller's own capabilities unchanged.
    auto& capabilities = mController->GetControllerCapabilities();
    capabilities[2] = true;

    // "Bass" has one subtype: its level is passed through to the presets.
    SBrowserRow display = mController->StartBrowsing();
    ASSERT_EQ(display.mInstrumentName, "Bass");
    // Signals from attaching and starting are dropped, so the "close" found below must come from
    // entering the type.
    mView->mSignals.clear();
    mController->EnterTreeNode(true);
    ASSERT_NE(mController->GetCurrentNode(), nullptr);
    // The walk ended on a level without children, which is the bottom of the tree; from there on
    // the presets themselves are browsed.
    EXPECT_EQ(mController->GetCurrentNode()->kind, BrowsingNode::kValueLevel);
    EXPECT_TRUE(mController->GetCurrentNode()->children.empty());
    EXPECT_EQ(ResultTypes(), std::set<std::string>{"Bass"});
    EXPECT_NE(std::find(mView->mSignals.begin(), mView->mSignals.end(), "close"), mView->mSignals.end());
    // The type button was clicked for the entered type.
    const auto& events = static_cast<RecordingEntryView*>(mView->FindEntryView("Types Filter Button"))->mEvents;
    EXPECT_NE(std::find(events.begin(), events.end(), "click"), events.end());

    // "Dorer & Winds" has four: its level stays, and a step back from its
    // first subtype shows "Back", which goes up one level when entered.
    display = mController->BrowseBack();
    // The bound of 8 lets a missing type fail in the assertion below instead of looping forever.
    for (int i = 0; i < 8 && display.mInstrumentName != "Dorer & Winds"; ++i)
        display = mController->BrowseTree({1, 0.0f});
    ASSERT_EQ(display.mInstrumentName, "Dorer & Winds");
    display = mController->EnterTreeNode(true);
    // The level is titled with the entered value, so the display names the chosen type rather than
    // a fixed node name.
    EXPECT_EQ(display.mPresetName, "Dorer & Winds");
    ASSERT_EQ(mController->GetCurrentNode()->kind, BrowsingNode::kTypeValues);
    // The subtype's name is merely required to be non-empty, which keeps the test independent of
    // the sorting of subtypes.
    const std::string firstSubtype = display.mInstrumentName;
    EXPECT_FALSE(firstSubtype.empty());
    display = mController->BrowseTree({-1, 0.0f});
    EXPECT_EQ(display.mInstrumentName, "Back");
    display = mController->EnterTreeNode(true);
    EXPECT_EQ(display.mPresetName, "Types");
}

// The playlists menu follows the tree: it marks the playlist the encoder
// stands on under "My Playlists" and drops the mark when browsing starts again.
TEST_F(ControllerBrowsingTest, ThePlaylistsMenuFollowsTheBrowsingHighlight)
{
    RecordingPlaylists playlists;
    // Both names are set before the view is attached, because the playlist entries are taken into
    // the tree at that point.
    playlists.mNames = {"Gig", "Rehearsal"};
    Inside<PresetBrowserController>(*mController).SetPlaylists(&playlists);
    mController->setBrowserComponent(mView.get());
    mController->StartBrowsing();
    ASSERT_FALSE(playlists.mHighlights.empty());
    // -1 stands for no marked playlist, which is right at the "Types" position where browsing
    // starts.
    EXPECT_EQ(playlists.mHighlights.back(), -1);

    // One move with the entry it must land on and the playlist index that must be marked last.
    struct Step
    {
        const char* what;
        std::function<SBrowserRow()> move;
        const char* entry;
        std::int32_t highlighted;
    };
    // The steps build on each other: each move continues from the position the previous one left,
    // so they cannot be reordered or run alone.
    const std::vector<Step> steps = {
        {"to My Favorites",
         [&] {
             // StepForward goes to the next first-level entry, unlike BrowseTree, which moves
             // within the current level. The new position is then read through GetBrowsingDisplay.
             mController->StepForward(false);
             return mController->GetBrowsingDisplay();
         },
         "Liked Sounds", -1},
        {"to My Playlists",
         [&] {
             mController->StepForward(false);
             return mController->GetBrowsingDisplay();
         },
         "Gig", 0},
        {"to the second playlist",
         [&] {
             return mController->BrowseTree({1, 0.0f});
         },
         "Rehearsal", 1},
    };
    for (const Step& step : steps)
    {
        // Emptying the record first ties front and back to this one move. For "Rehearsal" the
        // record must start with -1 and end with 1.
        playlists.mHighlights.clear();
        const SBrowserRow display = step.move();
        EXPECT_EQ(display.mInstrumentName, step.entry) << step.what;
        ASSERT_FALSE(playlists.mHighlights.empty()) << step.what;
        // Every refresh first drops the mark.
        EXPECT_EQ(playlists.mHighlights.front(), -1) << step.what;
        EXPECT_EQ(playlists.mHighlights.back(), step.highlighted) << step.what;
    }

    playlists.mHighlights.clear();
    mController->StartBrowsing();
    ASSERT_FALSE(playlists.mHighlights.empty());
    EXPECT_EQ(playlists.mHighlights.front(), -1);
    EXPECT_EQ(playlists.mHighlights.back(), -1);
    EXPECT_EQ(mController->GetBrowsingDisplay().mPresetName, "Types");
    // playlists is a local object and the controller outlives it, so the pointer is taken back
    // before the function ends.
    Inside<PresetBrowserController>(*mController).SetPlaylists(nullptr);
}

// The tree moves up when two things hold together: the removal empties the active filter list, and
// the current node is a subtype level. Each of the first two cases breaks one of these conditions,
// the third meets both.
TEST_F(ControllerBrowsingTest, RemovingTheLastActiveFilterLeavesATypesSubtypeLevel)
{
    mView->mActive = std::make_unique<FakePanel>("Active Filters");
    mController->setBrowserComponent(mView.get());
    mController->GetControllerCapabilities()[2] = true;
    struct Case
    {
        // Both the entry to walk to and the name of the filter that is later removed.
        std::string type;
        // Filters left in the list beside the type's.
        std::vector<std::string> otherPacks;
        // The node reached depends on the number of subtypes: "Bass" has one and passes through to
        // kValueLevel, "Dorer & Winds" has several and stops at kTypeValues.
        std::int32_t enteredKind;
        bool movesUp;
    };
    // In tree order: each case walks forward from the first type.
    const std::vector<Case> cases = {
        {"Bass", {}, BrowsingNode::kValueLevel, false},
        {"Dorer & Winds", {"Unlisted Pack"}, BrowsingNode::kTypeValues, false},
        {"Dorer & Winds", {}, BrowsingNode::kTypeValues, true},
    };
    ActiveFilterList& list = mController->GetActiveFilters();
    for (const Case& c : cases)
    {
        // Starting again puts every case back on the first type, so a move up in one case does not
        // affect the next.
        SBrowserRow display = mController->StartBrowsing();
        for (int i = 0; i < 8 && display.mInstrumentName != c.type; ++i)
            display = mController->BrowseTree({1, 0.0f});
        ASSERT_EQ(display.mInstrumentName, c.type);
        mController->EnterTreeNode(true);
        BrowsingNode* entered = mController->GetCurrentNode();
        ASSERT_NE(entered, nullptr) << c.type;
        ASSERT_EQ(entered->kind, c.enteredKind) << c.type;

        // The list is rebuilt by hand so its contents are known. The type filter is added first
        // and therefore has index 0, the one removed below.
        list.Clear();
        ASSERT_TRUE(list.AddFilter(ActiveFilter(kFilterTypes, c.type, mController.get(), nullptr)));
        for (const std::string& pack : c.otherPacks)
            ASSERT_TRUE(list.AddFilter(ActiveFilter(kFilterPacks, pack, mController.get(), nullptr)));
        list.RemoveFilter(0, true);

        // With "Unlisted Pack" beside it, one filter is left after the removal and the node stays;
        // with no other pack the list is empty and the node may move.
        EXPECT_EQ(list.GetNames(), c.otherPacks) << c.type;
        ASSERT_NE(mController->GetCurrentNode(), nullptr) << c.type;
        if (c.movesUp)
        {
            // The expected target is the parent of the node that was entered, which is the list of
            // types again.
            EXPECT_EQ(mController->GetCurrentNode(), entered->parent) << c.type;
            EXPECT_EQ(mController->GetCurrentNode()->kind, BrowsingNode::kTypes) << c.type;
        }
        else
            EXPECT_EQ(mController->GetCurrentNode(), entered) << c.type;
    }
}

// Reaches mode 1 by walking the tree rather than by setting the mode, and checks that the way back
// restores the full list.
TEST_F(ControllerBrowsingTest, LikedSoundsThroughTheTree)
{
    PresetBrowserModel& model = mController->GetModel();
    // A single liked preset makes the result list after entering exactly predictable.
    model.SetFavoriteFlag(model.GetPresetKeyId(PresetPath("Studio", "Night Session")), true);
    mController->StartBrowsing();
    // The next first-level entry: "My Favorites", highlighting "Liked Sounds".
    mController->StepForward(false);
    SBrowserRow display = mController->GetBrowsingDisplay();
    EXPECT_EQ(display.mPresetName, "My Favorites");
    EXPECT_EQ(display.mInstrumentName, "Liked Sounds");

    mController->EnterTreeNode(true);
    EXPECT_EQ(model.mBrowsingMode, 1);
    EXPECT_EQ(ResultNames(*mController), std::vector<std::string>{"Night Session"});
    EXPECT_EQ(mController->GetCurrentNode()->kind, BrowsingNode::kLikedSounds);

    // Going back always returns to mode 0.
    mController->BrowseBack();
    EXPECT_EQ(model.mBrowsingMode, 0);
    EXPECT_EQ(model.mResults.size(), 12u);
}

// Tags appear as entries beside "Liked Sounds" and switch to mode 2 when entered. The test also
// pins down the order of the mode change and the rebuild of the tag list.
TEST_F(ControllerBrowsingTest, TagEntriesSwitchToTheTagMode)
{
    PresetBrowserModel& model = mController->GetModel();
    // The two tags differ in the flag before the colour: "Gig Set" has true and becomes an entry,
    // "Hidden" has false and is left out.
    model.AddTag("gig-set", "Gig Set", 0, true, "#FF0000");
    model.AddTag("hidden-tag", "Hidden", 1, false, "#00FF00");
    // The tree was built before these tags existed, so the entries have to be added explicitly.
    mController->AddLikedEntries();
    const BrowsingNode& favorites =
        *mController->GetRootNode()
             .children[static_cast<std::size_t>(mController->GetRootNode().IndexOfChild(BrowsingNode::kFavorites))];
    EXPECT_EQ(ChildNames(favorites), (std::vector<std::string>{"Liked Sounds", "Gig Set"}));

    mController->setBrowserComponent(mView.get());
    mController->StartBrowsing();
    mController->StepForward(false);
    SBrowserRow display = mController->BrowseTree({1, 0.0f});
    EXPECT_EQ(display.mPresetName, "My Favorites");
    EXPECT_EQ(display.mInstrumentName, "Gig Set");
    // The view's tag highlight follows a step in the tree, before anything is entered.
    EXPECT_EQ(mView->mHighlightedTag, "Gig Set");

    // The tag list is rebuilt on the message thread, after the mode changed.
    struct TagList : ITagsView
    {
        explicit TagList(const PresetBrowserModel& m) : model(m) {}
        // Records the mode in force at the moment of the rebuild, or -1 for a call without reset.
        // A recorded 2 thus proves both that reset was true and that the mode had already changed.
        void RebuildItems(bool reset) override { modes.push_back(reset ? model.mBrowsingMode : -1); }
        const PresetBrowserModel& model;
        std::vector<std::int32_t> modes;
    } tagList(model);
    mController->GetTagsController().SetView(&tagList);
    // The queue holds posted work until Pump is called, which makes the gap between the mode
    // change and the rebuild visible to the test.
    const auto queue = std::make_shared<QueueMessageThread>();
    mManager.mMessageThread = queue;
    mController->EnterTreeNode(true);
    EXPECT_EQ(model.mBrowsingMode, 2);
    EXPECT_EQ(mController->GetTagsController().mSelectedTag, "gig-set");
    // Still empty although the mode is already 2: entering the tag posted the rebuild instead of
    // running it directly.
    EXPECT_TRUE(tagList.modes.empty());
    queue->Pump();
    EXPECT_EQ(tagList.modes, std::vector<std::int32_t>{2});
    // tagList is a local object, so the controller must let go of it before the test returns.
    mController->GetTagsController().SetView(nullptr);
}

// A shortcut works as a toggle. The call with 0 and 4 selects type 4, while 4 and 4 means it is
// already active and clears it. Both calls return true and both load a preset.
TEST_F(ControllerBrowsingTest, TypeShortcuts)
{
    EXPECT_TRUE(mController->SelectTypeShortcut(0, 4));
    EXPECT_EQ(mController->GetTypesFilter()->GetSelectedNames(), std::vector<std::string>{"Pad"});
    EXPECT_EQ(ResultTypes(), std::set<std::string>{"Pad"});
    EXPECT_EQ(mManager.mAnnouncements.back(), "Select Pad");
    // The reported category is the shortcut number while its type is selected and 0 after it is
    // cleared.
    EXPECT_EQ(mManager.mCategories.back(), 4.0f);
    ASSERT_EQ(mManager.mRequests.size(), 1u);
    EXPECT_EQ(mManager.mBase.GetEditedIdentity().mType, "Pad");

    // The same shortcut again clears the type and loads from every result.
    EXPECT_TRUE(mController->SelectTypeShortcut(4, 4));
    EXPECT_TRUE(mController->GetTypesFilter()->GetSelectedNames().empty());
    EXPECT_EQ(mController->GetModel().mResults.size(), 12u);
    EXPECT_EQ(mManager.mCategories.back(), 0.0f);
    EXPECT_EQ(mManager.mRequests.size(), 2u);
}

// Compares the raw text byte for byte. The second line starts with a star when the row's name is
// that of the loaded preset and with a space otherwise.
TEST_F(ControllerBrowsingTest, DisplayTexts)
{
    // A preset has to be loaded first, as the star depends on there being a current one.
    ASSERT_TRUE(mController->LoadPresetFromPath(false, 0, PresetPath("Stage", "Growl Bass"), 1));
    // What the hardware display receives: per line its number, its text and
    // a zero byte, the second line cut to 15 characters when longer than 14.
    const auto bytes = [](std::initializer_list<std::string_view> parts) {
        std::string text;
        // The terminating zero belongs to each line, so it is added by hand; std::string keeps
        // such bytes and the comparison covers them.
        for (std::string_view part : parts)
            text.append(part.data(), part.size()).push_back('\0');
        return text;
    };
    // The literal is split because a hex escape takes as many hex digits as follow, and F is one:
    // written together, "\x04F" would be the single character 0x4F.
    const std::string liked = std::string("\x04") + "F ";
    struct Case
    {
        const char* mName;
        std::function<std::string()> mText;
        std::string mBytes;
    };
    // The row carries just a name, a type label and the liked flag, so the star in the second case
    // comes from the name alone.
    const auto rowText = [this](std::string name, bool favorite) {
        SBrowserRow row;
        row.mPresetName = std::move(name);
        row.mTypeLabel = "Hard Bass";
        row.mFavorite = favorite;
        return mController->GetDisplayTextFor(row);
    };
    const std::vector<Case> cases = {
        {"current preset", [this] { return mController->GetCurrentPresetDisplayText(); },
         bytes({"\x01Preset:", "\x02*Growl Bass", "\x03Hard Bass", "\x04"})},
        {"browsed row that is the current preset, liked", [&] { return rowText("Growl Bass", true); },
         bytes({"\x01Preset:", "\x02*Growl Bass", "\x03Hard Bass", liked})},
        {"another browsed row", [&] { return rowText("Other", false); },
         bytes({"\x01Preset:", "\x02 Other", "\x03Hard Bass", "\x04"})},
        {"long name", [&] { return rowText("Very Long Preset Name", false); },
         bytes({"\x01Preset:", "\x02 Very Long Pres", "\x03Hard Bass", "\x04"})},
    };
    // In the last case the marker and name exceed 14 characters, so the line is cut to " Very Long
    // Pres": one space plus 14 letters and blanks make 15.
    for (const Case& c : cases)
        EXPECT_EQ(c.mText(), c.mBytes) << c.mName;

    // A row with nothing filled in still gets a usable label.
    SBrowserRow row;
    EXPECT_EQ(mController->GetBrowsedItemLabel(row), "Preset");
}
} // namespace
} // namespace Veloran::JuceVeloranLib::Testing
