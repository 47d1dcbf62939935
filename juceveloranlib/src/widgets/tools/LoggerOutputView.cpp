/*
 * Shows the logger's output in a code editor, coloured by level. WriteLine only queues a line
 * under a mutex and asks for an asynchronous update, while Flush moves the queued lines into the
 * document; both the queue and the document are bounded, and the oldest lines go first. The logger
 * holds a raw pointer to the view from Create until the destructor releases it.
 */
#include "juceveloranlib/src/widgets/tools/LoggerOutputView.h"

#include <array>

namespace Veloran::JuceVeloranLib
{
namespace
{
// The logger's level names, in level order: the token types.
constexpr std::array<const char*, 7> kLevelNames = {"debug", "info", "notice", "warning", "error", "except", "assert"};
// Matched to kLevelNames by index, so a new level needs an entry at the same place in both arrays.
constexpr std::array<std::uint32_t, 7> kLevelColours = {0xFF0000FFu, 0xFF000000u, 0xFF000000u, 0xFFFFA500u,
                                                        0xFFFF0000u, 0xFF800080u, 0xFFFF0000u};
} // namespace

// Turns each line into one token. Levels are found as case-sensitive substrings and the highest
// match wins: a line with both "info" (1) and "error" (4) yields 4. A line without a match keeps
// the previous type, so continuation lines share the colour of their message.
int LoggerOutputView::CodeTok::readNextToken(juce::CodeDocument::Iterator& source)
{
    juce::String text;
    while (!source.isEOF())
    {
        const juce::juce_wchar c = source.peekNextChar();
        if (c == '\n' || c == '\r')
            break;
        text += source.nextChar();
    }
    int type = -1;
    for (std::size_t i = 0; i < kLevelNames.size(); ++i)
        if (text.contains(kLevelNames[i]))
            type = static_cast<int>(i);
    source.skipToEndOfLine();
    if (type >= 0)
        mLastType = type;
    return mLastType;
}

juce::CodeEditorComponent::ColourScheme LoggerOutputView::CodeTok::getDefaultColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;
    // The scheme must be filled in level order, as the token type is an index into it.
    for (std::size_t i = 0; i < kLevelNames.size(); ++i)
        scheme.set(kLevelNames[i], juce::Colour(kLevelColours[i]));
    return scheme;
}

LoggerOutputView::LoggerOutputView(const std::string& name) : SmartComponent(name)
{
    mEditor = std::make_unique<juce::CodeEditorComponent>(mDocument, &mTokeniser);
    addAndMakeVisible(*mEditor);
}

LoggerOutputView::~LoggerOutputView()
{
    // Under the logger's output lock: a line being handed over finishes first.
    CSingleton<CLog>::GetInstance()->ReleaseOutput(this);
    // Cancelled only after the logger has let go, since a late WriteLine could trigger another
    // update. The editor refers to the document and tokeniser, so it goes before them.
    cancelPendingUpdate();
    removeChildComponent(mEditor.get());
    mEditor.reset();
}

std::unique_ptr<LoggerOutputView> LoggerOutputView::Create(const XmlTools::Node*, const std::string& name,
                                                           DeclarativeUI::UIBuilderContext&)
{
    auto view = std::make_unique<LoggerOutputView>(name);
    CSingleton<CLog>::GetInstance()->SetOutput(view.get());
    return view;
}

void LoggerOutputView::WriteLine(const std::string& line)
{
    {
        const std::lock_guard<std::mutex> lock(mQueueMutex);
        if (mQueue.size() >= kMaxPendingLines)
        {
            mQueue.pop_front();
            mDropped.fetch_add(1, std::memory_order_relaxed);
        }
        mQueue.push_back(line);
    }
    triggerAsyncUpdate();
}

void LoggerOutputView::Flush()
{
    std::deque<std::string> lines;
    {
        const std::lock_guard<std::mutex> lock(mQueueMutex);
        // Swapping keeps the lock short, so logging threads do not wait for the editor work below.
        lines.swap(mQueue);
    }
    if (lines.empty())
        return;
    juce::String text;
    for (const std::string& line : lines)
        text += juce::String::fromUTF8(line.data(), static_cast<int>(line.size()));
    mEditor->insertTextAtCaret(text);
    const int excess = mDocument.getNumLines() - kMaxDocumentLines;
    if (excess > 0)
        mDocument.deleteSection(juce::CodeDocument::Position(mDocument, 0, 0),
                                juce::CodeDocument::Position(mDocument, excess, 0));
    // The console is not edited: its undo history would only grow.
    mDocument.getUndoManager().clearUndoHistory();
}

void LoggerOutputView::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (mEditor != nullptr)
        mEditor->setBounds(0, 0, getWidth(), getHeight());
}
} // namespace Veloran::JuceVeloranLib
