/*
 * Builds component trees and single components, links them with listeners and signal connections,
 * and checks that destruction undoes all of it. A static count in CountedComponent shows whether
 * each destructor ran, and the long-lived listener shows whether the components let go of it. The
 * tree is destroyed as a whole by leaving a block, the single components one per round.
 */
#include "ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"

// A thousand components built, connected and destroyed: every destructor
// runs, listeners and connections are let go on both sides, and the
// sanitizer build (VELORAN_SANITIZE=ON, leak detection on) finds nothing left.

using namespace ComponentsTest;

namespace
{
class CountedComponent : public SmartComponent
{
public:
    explicit CountedComponent(const std::string& name) : SmartComponent(name) { ++sLive; }
    ~CountedComponent() override { --sLive; }
    // Constructions minus destructions, so zero means that none is left.
    static inline int sLive = 0;
};
} // namespace

TEST(ComponentLifetime, AThousandComponentsBuiltConnectedAndDestroyed)
{
    Context context;
    // Declared outside the block so that it outlives the tree and can receive the "deleted"
    // events.
    RecordingListener listener("watcher");
    {
        auto root = std::make_unique<CountedComponent>("root");
        root->setSize(1000, 1000);
        std::vector<SmartComponent*> all;
        for (int panel = 0; panel < 10; ++panel)
        {
            auto owner = std::make_unique<CountedComponent>("panel" + std::to_string(panel));
            owner->setBounds(panel * 100, 0, 100, 1000);
            SmartComponent* raw = owner.get();
            root->addAndMakeVisible(raw);
            root->AddSmartChild(owner.release());
            for (int i = 0; i < 99; ++i)
            {
                auto child = std::make_unique<CountedComponent>("item" + std::to_string(panel * 100 + i));
                SmartComponent* item = child.get();
                raw->addAndMakeVisible(item);
                Xml xml(R"(<panel x="0" y="PYE" w="100" h="10" bg-color="FF202020" text="item" fx1="drop-shadow"
                  fx1-drop-shadow-radius="2"><graphics><drawable title="mark" x="1" y="1" w="3" h="3"
                  bg-color="white"/></graphics></panel>)");
                // Must be set before the attributes are read, as y="PYE" takes its value from
                // here. Item 98 gets y = 980 and ends at 990, inside the panel's 1000.
                context.mNumericConstants["PYE"] = i * 10.0;
                SmartComponent::GetSmartComponentAttribute(*xml.Root, *item, context);
                raw->AddSmartChild(child.release());
                item->AddListener(&listener);
                all.push_back(item);
            }
        }
        EXPECT_EQ(CountedComponent::sLive, 1 + 10 + 990);
        // Each item's clicks drive the next item's text; half of them the other way too.
        for (std::size_t i = 0; i + 1 < all.size(); ++i)
        {
            // The connector lives for one round only; the connection it makes has to last, as the
            // click below depends on it.
            UI::SignalConnector forward(*all[i], *all[i + 1]);
            ASSERT_TRUE(forward.Connect("MouseDown", "SetText"));
            if (i % 2 == 0)
            {
                UI::SignalConnector back(*all[i + 1], *all[i]);
                ASSERT_TRUE(back.Connect("TextChanged", "SetBackgroundImage"));
            }
        }
        // The click sets item 1's text to item 0's name. Index 0 is even, so item 1's text change
        // is connected back to item 0 as well.
        all.front()->mouseDown(SmartComponent::MakeSyntheticMouseEvent(all.front()));
        EXPECT_EQ(all[1]->GetText(), all[0]->GetName());
        // Only the 990 items were given the listener, not the root or the panels.
        EXPECT_EQ(listener.GetComponents().size(), 990u);
        root->setSize(500, 500);
    }
    EXPECT_EQ(CountedComponent::sLive, 0);
    EXPECT_TRUE(listener.GetComponents().empty());
    // "item0" is the first child of panel 0, and its deletion must be reported exactly once.
    EXPECT_EQ(std::count(listener.mEvents.begin(), listener.mEvents.end(), "deleted item0"), 1);

    // One at a time, each with a listener that outlives it and one that does not.
    for (int i = 0; i < 1000; ++i)
    {
        auto component = std::make_unique<CountedComponent>("single");
        auto shortLived = std::make_unique<RecordingListener>();
        component->AddListener(&listener);
        component->AddListener(shortLived.get());
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(component->GetSignal("MouseHover", entry));
        ASSERT_TRUE(component->GetSlot("SetText", entry));
        // Locals are destroyed in reverse order, so the short-lived listener goes before the
        // component in odd rounds too; even rounds end it earlier, while the entry still exists.
        if (i % 2 == 0)
            shortLived.reset();
    }
    EXPECT_EQ(CountedComponent::sLive, 0);
    EXPECT_TRUE(listener.GetComponents().empty());
}
