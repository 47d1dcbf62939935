// The confirmation button in a window with the editor's message pop-up,
// clicked as the user clicks it: a press asks and changes nothing, "Cancel"
// keeps the parameter, "Ok" changes it exactly as an unconfirmed click of a
// bound toggle does; the missing pop-up and the disabled button.

#include "ButtonsTestSupport.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/ConfirmationButton.h"
#include "juceveloranlib/src/buttons/tests/Inside.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/WindowFactory.h"

using namespace ButtonsTest;
using JVL::ConfirmationButton;
using Veloran::Inside;

namespace
{
// The leading space lets the fragment follow the closing quote of the attribute before it, as in
// h="30" followed by font=.
const std::string kFont = R"( font="Inter-Regular.ttf" fontsize="14" text-color="FFE0E0E0")";

const std::string kPopup = R"(<message-popup title="MessagePopup" x="40" y="60" w="300" h="150" bg-color="FF2A2D33">
      <label title="MessagePopup Title" x="0" y="0" w="300" h="30")" +
                           kFont + R"(/>
      <label title="MessagePopup Message" x="10" y="40" w="280" h="40")" +
                           kFont + R"(/>
      <button title="MessagePopup Buttons 1" x="210" y="110" w="80" h="30" bg-color="FF404650")" +
                           kFont + R"(/>
      <button title="MessagePopup Buttons 2" x="120" y="110" w="80" h="30" bg-color="FF404650")" +
                           kFont + R"(/>
    </message-popup>)";

struct Confirmation : testing::Test
{
    Confirmation()
    {
        generator.mParams[1] = MakeParam("Reset all", 0.0f, 0.0f);
        generator.mParams[2] = MakeParam("Plain", 0.0f, 0.0f);
        builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
    }
    // The body runs before the members are destroyed, so the window closes and the root is emptied
    // while the builder and the generator still exist.
    ~Confirmation() override
    {
        screen.Close();
        root.ClearSmartChildren();
    }
    // Gives "built" or the builder's last error, so a test can compare either outcome. The window
    // is shown only after a build that worked.
    std::string Build(const std::string& components)
    {
        const std::string path =
            ScratchFile("confirmation.xml", R"(<rootnode><components x="0" y="0" w="400" h="300">)" + components +
                                                "</components></rootnode>");
        if (!builder.BuildUI(path))
            return builder.GetLastError();
        screen.Show(root, 400, 300);
        return "built";
    }
    template <class T>
    T& Find(const std::string& name)
    {
        // A missing name and a component of another type both end in a null pointer here, so one
        // check covers both and the tests can take a reference.
        auto* found = dynamic_cast<T*>(builder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    JVL::MessagePopup& Popup() { return Find<JVL::MessagePopup>("MessagePopup"); }
    // The index counts from 0: 0 is the button showing "Ok" and 1 the one showing "Cancel". A
    // failed ASSERT leaves this helper, not the calling test.
    void ClickAnswer(int index)
    {
        UI::SmartComponent* button = Popup().GetButton(index);
        ASSERT_NE(button, nullptr);
        screen.Click(*button, button->getLocalBounds().getCentre());
    }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        // The swap empties the generator's list, so a call returns what was recorded since the
        // call before it.
        calls.swap(generator.mCalls);
        return calls;
    }
    // The calls' parameter ids replaced by "#", to compare two buttons.
    static std::vector<std::string> Anonymous(std::vector<std::string> calls, const std::string& id)
    {
        // The id is looked for with a space before it, and the replacement starts after that
        // space. With id "2", "begin 2" becomes "begin #" and "value 2 1" becomes "value # 1".
        for (std::string& call : calls)
            if (const std::size_t at = call.find(" " + id); at != std::string::npos)
                call.replace(at + 1, id.size(), "#");
        return calls;
    }

    MemoryGenerator generator;
    UI::ViewComp root;
    // The builder is given the root and the generator, so both are declared before it and outlive
    // it.
    MemoryBuilder builder{&root, generator};
    Screen screen;
};

const char* const kButtons =
    R"(<confirmationbutton title="Reset" x="20" y="20" w="80" h="24" param="1" text="Reset" bg-color="FF404650"
         info-text="All settings go back to their defaults."/>
       <buttoncontrolled title="Plain" x="120" y="20" w="80" h="24" param="2" text="Plain" bg-color="FF404650"/>)";
} // namespace

TEST_F(Confirmation, OnlyOkActsAndItActsAsAnUnconfirmedClick)
{
    ASSERT_EQ(Build(kButtons + kPopup), "built");
    auto& reset = Find<ConfirmationButton>("Reset");
    EXPECT_TRUE(reset.IsToggle());
    // The same click on a bound toggle without confirmation, for reference.
    auto& plain = Find<JVL::ButtonControlled>("Plain");
    // Drops what the build recorded, so the next list holds the click alone.
    Calls();
    screen.Click(plain, {40, 12});
    const std::vector<std::string> unconfirmed = Anonymous(Calls(), "2");
    // The reference click must have worked itself. Otherwise two empty lists could compare equal
    // further down.
    ASSERT_EQ(generator.mParams[2].mValue, 1.0f);

    // (40, 12) is the middle of the 80 by 24 button.
    screen.Click(reset, {40, 12});
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetTitleComponent()->GetText(), "Warning");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "All settings go back to their defaults.");
    EXPECT_EQ(Popup().GetButton(0)->GetText(), "Ok");
    EXPECT_EQ(Popup().GetButton(1)->GetText(), "Cancel");
    EXPECT_TRUE(Calls().empty()) << "the press and its release only ask";
    EXPECT_FALSE(reset.GetToggleState());

    ClickAnswer(1);
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(generator.mParams[1].mValue, 0.0f);

    screen.Click(reset, {40, 12});
    ClickAnswer(0);
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_TRUE(reset.GetToggleState());
    EXPECT_EQ(generator.mParams[1].mValue, 1.0f);
    // The buttons are bound to parameters 1 and 2, so their calls can be compared only with the
    // ids replaced.
    EXPECT_EQ(Anonymous(Calls(), "1"), unconfirmed);
    EXPECT_FALSE(Inside(reset).HasSavedPress());
}

TEST_F(Confirmation, ASecondPressBeforeTheAnswerReplacesTheFirst)
{
    ASSERT_EQ(Build(kButtons + kPopup), "built");
    auto& reset = Find<ConfirmationButton>("Reset");
    const juce::MouseEvent press = UI::SmartComponent::MakeSyntheticMouseEvent(&reset);
    // Both presses go straight to the button, with no release and no answer between them.
    reset.mouseDown(press);
    reset.mouseDown(press);
    EXPECT_TRUE(Inside(reset).HasSavedPress());
    ClickAnswer(0);
    // Playing both presses would toggle the button on and off again, leaving the state false and
    // the parameter at 0. On and 1.0 prove a single one was played.
    EXPECT_TRUE(reset.GetToggleState()) << "one press played, not two";
    EXPECT_EQ(generator.mParams[1].mValue, 1.0f);
}

TEST_F(Confirmation, WithoutInfoTextThePopupShowsTheTitleAndButtonsOnly)
{
    ASSERT_EQ(
        Build(
            R"(<confirmationbutton title="Reset" x="20" y="20" w="80" h="24" param="1" text="Reset" bg-color="FF404650"/>)" +
            kPopup),
        "built");
    auto& reset = Find<ConfirmationButton>("Reset");
    screen.Click(reset, {40, 12});
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "");
    // Cancels, so that the pop-up does not stay open when the fixture is taken down.
    ClickAnswer(1);
}

TEST_F(Confirmation, ADisabledButtonAsksNothing)
{
    ASSERT_EQ(Build(kButtons + kPopup), "built");
    auto& reset = Find<ConfirmationButton>("Reset");
    reset.setEnabled(false);
    screen.Click(reset, {40, 12});
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_FALSE(Inside(reset).HasSavedPress());
    EXPECT_EQ(generator.mParams[1].mValue, 0.0f);
}

TEST_F(Confirmation, AnEditorWithoutTheMessagePopupIsAnError)
{
    // The buttons are built without the pop-up's XML, so Build returns an error text instead of
    // "built". The test searches in it because the builder may put more around the message.
    const std::string error = Build(kButtons);
    EXPECT_NE(error.find("Mandatory component MessagePopup not found"), std::string::npos) << error;
}
