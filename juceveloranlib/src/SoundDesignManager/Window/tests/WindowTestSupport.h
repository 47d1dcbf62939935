#pragma once
// The sound-design window over a presets folder with its database, the
// toolkit's message loop as the instrument's message thread, and the menu
// and file choosers answered by the test.
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SoundDesignerWindow.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabPresetValidator.h"
#include "juceveloranlib/src/SoundDesignManager/Window/tests/Inside.h"
#include "juceveloranlib/src/SoundDesignManager/tests/PackTestFixture.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
class ToolkitMessageThread : public IMessageThread
{
public:
    bool IsMessageThread() const override { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }
    bool Post(std::function<void()> work) override { return juce::MessageManager::callAsync(std::move(work)); }
};

// The file choosers answer with what the test queued (empty: cancelled).
class ChooserAnswers
{
public:
    ChooserAnswers()
    {
        mFiles = GetFileChooserRunner();
        mFolders = GetFolderChooserRunner();
        GetFileChooserRunner() = [this](const std::string& title, const std::string&, const std::string& pattern,
                                        bool save, std::function<void(std::string)> done) {
            mAsked.push_back(title + "|" + pattern + (save ? "|save" : "|open"));
            done(Next());
        };
        GetFolderChooserRunner() = [this](const std::string& title, const std::string&,
                                          std::function<void(std::string)> done) {
            mAsked.push_back(title + "|folder");
            done(Next());
        };
    }
    ~ChooserAnswers()
    {
        GetFileChooserRunner() = mFiles;
        GetFolderChooserRunner() = mFolders;
    }
    ChooserAnswers(const ChooserAnswers&) = delete;
    ChooserAnswers& operator=(const ChooserAnswers&) = delete;

    std::vector<std::string> mAnswers;
    std::vector<std::string> mAsked;

private:
    std::string Next()
    {
        if (mAnswers.empty())
            return {};
        std::string answer = mAnswers.front();
        mAnswers.erase(mAnswers.begin());
        return answer;
    }
    FileChooserRunner mFiles;
    FolderChooserRunner mFolders;
};

class WindowTest : public PackTest
{
protected:
    void TearDown() override
    {
        mContent.reset();
        PackTest::TearDown();
    }

    // The browser over the presets written so far and the window's content on the desktop.
    void OpenWindow(int width = 1000, int height = 640)
    {
        Open(false);
        mDesigner.reset();
        mManager.SetMessageThread(std::make_shared<ToolkitMessageThread>());
        mContent = std::make_unique<ContentWindow>(&mManager, static_cast<float>(width), static_cast<float>(height));
        Inside(Inside(*mContent).GetController()).SetSpellChecker(MakeSpellChecker());
        mContent->setSize(width, height);
        mContent->addToDesktop(0);
        mContent->setVisible(true);
        ComponentsTest::Pump(2000, [this] { return mContent->getPeer() != nullptr && mContent->isShowing(); });
    }

    ControllerSoundDesigner& Controller() { return Inside(*mContent).GetController(); }
    TabPresetValidator& Validator() { return *mContent->GetTabs().GetValidator(); }

    // A press and a release of the left button at the middle of the component.
    void Click(juce::Component& target, juce::ModifierKeys extra = {})
    {
        const juce::Point<int> at = target.getLocalBounds().getCentre();
        ComponentsTest::SendMouse(*mContent, target, at,
                                  juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | extra.getRawFlags()),
                                  mClock);
        ComponentsTest::SendMouse(*mContent, target, at, extra, mClock + 10);
        mClock += 1000;
    }
    void DoubleClick(juce::Component& target)
    {
        const juce::Point<int> at = target.getLocalBounds().getCentre();
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        ComponentsTest::SendMouse(*mContent, target, at, left, mClock);
        ComponentsTest::SendMouse(*mContent, target, at, {}, mClock + 10);
        ComponentsTest::SendMouse(*mContent, target, at, left, mClock + 60);
        ComponentsTest::SendMouse(*mContent, target, at, {}, mClock + 70);
        mClock += 1000;
    }
    void MoveTo(juce::Component& target)
    {
        ComponentsTest::SendMouse(*mContent, target, target.getLocalBounds().getCentre(), {}, mClock);
        mClock += 100;
    }

    // Waits until the task is over and the status bar has told the tabs.
    bool WaitForIdle(int milliseconds = 20000)
    {
        // The tabs rebuild once the handler that told them has returned.
        ComponentsTest::Pump(milliseconds,
                             [this] { return Controller().IsIdle() && !Inside(Validator()).IsRebuildPending(); });
        return Controller().IsIdle() && !Inside(Validator()).IsRebuildPending();
    }

    // Picks the pack in the pack selector as the user does.
    void ChoosePack(ButtonsTest::MenuRecorder& menus, const std::string& pack)
    {
        Click(Inside(mContent->GetToolbar()).GetPackSelector());
        ASSERT_TRUE(menus.IsOpen());
        int id = 0;
        for (const ButtonsTest::MenuEntry& entry : menus.mMenus.back())
            if (entry.mText == pack)
                id = entry.mId;
        ASSERT_NE(id, 0) << pack;
        menus.Answer(id);
    }

    std::unique_ptr<ContentWindow> mContent;
    juce::int64 mClock = juce::Time::currentTimeMillis();
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
