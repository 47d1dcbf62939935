#pragma once

#include "basictools/Log.h"
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace Veloran::JuceVeloranLib
{
// "logger_output": a console that shows every line the logger writes, each
// coloured by its level. The logger's threads only queue their lines (a short
// lock of the queue, never the message thread); the message thread moves them
// into the document. Queue and document are bounded: the oldest lines go.
class LoggerOutputView : public DeclarativeUI::SmartComponent, public CLog::Output, private juce::AsyncUpdater
{
public:
    // Lines waiting for the message thread; more are dropped and counted.
    static constexpr std::size_t kMaxPendingLines = 2000;
    // Lines the document keeps.
    static constexpr int kMaxDocumentLines = 5000;

    // One token per line, its type the last level name the line holds; a line
    // without one keeps the type of the line before it.
    class CodeTok : public juce::CodeTokeniser
    {
    public:
        int readNextToken(juce::CodeDocument::Iterator& source) override;
        juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

    private:
        int mLastType = 0;
    };

    explicit LoggerOutputView(const std::string& name);
    ~LoggerOutputView() override;

    // Makes a view and hands it the logger's output (the latest console wins).
    static std::unique_ptr<LoggerOutputView> Create(const XmlTools::Node* node, const std::string& name,
                                                    DeclarativeUI::UIBuilderContext& context);

    // Any thread; never waits on the message thread.
    void Receive(const std::string& line) override { WriteLine(line); }
    void WriteLine(const std::string& line);

    // Moves the queued lines into the document now (message thread).
    void Flush();

    void UpdateChildrenBounds() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void handleAsyncUpdate() override { Flush(); }

    CodeTok mTokeniser;
    juce::CodeDocument mDocument;
    std::unique_ptr<juce::CodeEditorComponent> mEditor;
    std::mutex mQueueMutex;
    std::deque<std::string> mQueue;
    std::atomic<std::uint64_t> mDropped{0};
};
} // namespace Veloran::JuceVeloranLib
