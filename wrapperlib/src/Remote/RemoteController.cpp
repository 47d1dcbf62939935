/*
 * Turns text lines from a message server into actions on the instrument and answers each with a
 * text reply. A line reaches OnMessage on a server thread, is handed over to the message thread
 * and split into words by Execute, then goes to Complete if it holds --complete and otherwise to
 * ExecuteWords, which picks a handler by the first word. The handlers reach parameters, presets,
 * MIDI output and the editor through the host interface and describe failures in the reply. A
 * Liveness object shared with queued commands lets the destructor cut them off from a console that
 * is going away.
 */
#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NoteNames.h"
#include "basictools/NumberText.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/Midi/StandaloneHost.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <boost/tokenizer.hpp>

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <unordered_set>

namespace Veloran::WrapperLib
{

namespace
{
constexpr const char* kNoMessageManagerText = "Error: Can't execute command: message manager not created.";
constexpr const char* kNoControllerText = "Error: no access to controller.";
constexpr const char* kCompletionErrorText = "Error: internal autocompletion error.";
constexpr const char* kStoppingText = "Error: console stopping";
// The two time-out replies tell the peer different things: after this one the command won't run,
// so it can be sent again; after the next one it still takes effect, and sending it again would do
// it twice.
constexpr const char* kTimedOutText = "Error: command timed out; it was not run";
constexpr const char* kTimedOutWhileRunningText = "Error: command timed out while running; it still runs to its end";
constexpr const char* kNoStandaloneText = "Error: midi commands only available in standalone.";
constexpr const char* kEditorNotReadyText = "Error: BaseController or UIBuilder not ready yet";
// The instrument in which ShowMacro looks up a name that carries no slot of 1 or above.
constexpr std::uint32_t kOwnInstrumentId = 84;
// LoadPreset refuses presets with this instrument key for slots 1 and 2; slot 0 takes them.
constexpr std::uint32_t kPresetHostInstrumentKey = 60;
constexpr int kChangeSourceRemote = 2;
constexpr int kLoadSourceRemote = 3;
// A mapping list longer than this is taken as broken.
constexpr std::uint32_t kMaxMappedParams = 100000;
// Mapping trees that share parameters grow fast with depth: the printout stops here.
constexpr size_t kMaxTreeOutput = 1024 * 1024;

std::string NotFoundText(const std::string& word)
{
    return "Error: command '" + word + "' not found. Type 'help' for a list of commands.";
}

std::string F6(double value)
{
    return FormatFixed6(value);
}

std::string Join(const std::vector<std::string>& items, const char* separator)
{
    return stlutils::join(separator, items.begin(), items.end());
}

// An empty prefix matches any text, since nothing is compared. The casts to unsigned char are
// needed because tolower is undefined for negative values, which the bytes of UTF-8 letters have
// where char is signed.
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

std::string ToLower(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The C conversion of a leading number, in the "C" locale whatever the host's.
bool ParseLeadingNumber(const std::string& text, double& value)
{
    // Created on the first call and kept. strtod_l takes the locale as an argument, so the host's
    // own setting is left alone; under a locale with a decimal comma, plain strtod would read
    // "0.5" as 0.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const char* begin = text.c_str();
    char* end = nullptr;
    value = strtod_l(begin, &end, cLocale);
    // strtod leaves end at the start when it read no number, which tells a failure from a real
    // zero. Text after the number is accepted: "0.5n" gives 0.5, and SetParam looks at the n
    // itself.
    return end != begin;
}

// A leading decimal integer (white space and a sign allowed, the rest ignored);
// saturates instead of overflowing.
bool ParseLeadingInteger(const std::string& text, long long& value)
{
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const size_t digitsStart = pos;
    long long result = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
    {
        // Digits are no longer added once the result has reached the int maximum, so it stays
        // below 2.2e10 and can't overflow long long. The remaining digits are still skipped.
        if (result < std::numeric_limits<int>::max())
            result = result * 10 + (text[pos] - '0');
        ++pos;
    }
    // White space or a sign alone is no number; value then stays as the caller set it.
    if (pos == digitsStart)
        return false;
    value = negative ? -result : result;
    return true;
}

// A completion index: decimal digits only.
bool ParseIndex(const std::string& text, size_t& index)
{
    // Nine digits keep the result at 999999999 or below, which fits size_t even with 32 bits.
    // index is written on success alone.
    if (text.empty() || text.size() > 9)
        return false;
    size_t result = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + static_cast<size_t>(c - '0');
    }
    index = result;
    return true;
}

// Takes the slot from the last character: "set1" gives 1, "load2" gives 2 and "get" gives 0. The
// word itself isn't checked here, so callers compare it with the known commands first.
int SlotOfWord(const std::string& word)
{
    if (!word.empty() && word.back() == '1')
        return 1;
    if (!word.empty() && word.back() == '2')
        return 2;
    return 0;
}

// The details text shared by set, set1 and set2, with the command word put into each example.
// GetDetails and LoadDetails do the same for their families.
std::string SetDetails(const std::string& word)
{
    return "    By default, sets the mapped value.\n"
           "    If the values ends with a 'n', set the normalized value instead.\n"
           "    This command accepts as many pairs name/value as you want.\n"
           "    Ex: " +
           word +
           " Cutoff 1234.5\n"
           "    Ex: " +
           word +
           " Cutoff 0.5n\n"
           "    Ex: " +
           word + " Cutoff 0.5n \"Master Volume\" -6\n";
}

std::string GetDetails(const std::string& word)
{
    return "    This command accepts as many parameter names as you want.\n"
           "    Returns for each parameter on a separated line:\n"
           "    name: mapped_value (normalized_value)\n"
           "    Ex: " +
           word +
           " Cutoff \n"
           "    > Cutoff: 441.00 (0.4321)\n"
           "    Ex: " +
           word +
           " Cutoff \"Master Volume\"\n"
           "    > Cutoff: 441.00 (0.4321)\n"
           "    > Master Volume: -6 (0.0000)\n";
}

std::string LoadDetails(const std::string& word)
{
    return "    Usually you can give only the preset name,\n"
           "    but for presets that have the same name,\n"
           "    you will need to specify the instrument and/or bank.\n"
           "    Ex: " +
           word +
           " \"Mystic Pluck\" // instrument and bank are deduced\n"
           "    Ex: " +
           word +
           " Saw Factory Brenn // Saw exists also in Ostrel and TK-31\n"
           "    Ex: " +
           word + " Saw \"\" Brenn // the bank is deduced\n";
}

// The keys also serve as the word list for completion, and mUsage is reused in usage errors. A
// command that ExecuteWords handles without an entry here, such as click, mouse, signal or
// deletebank, therefore appears neither in the help nor among the completed command words.
std::map<std::string, CommandHelp> BuildHelp()
{
    std::map<std::string, CommandHelp> help;
    help["help"] = {"help [command] :", "this help. Type 'help <command>' for more info on a specific commmand.", ""};
    help["cc"] = {"cc channel number value [number value ...] :", "send one or more MIDI CCs on a channel.",
                  "    channel: 0..15, number: 0..127, value: 0..127\n"
                  "    This command accepts as many pairs number/value as you want.\n"
                  "    Ex: cc 0 64 127 // activate Sustain\n"
                  "    Ex: cc 0 74 64 71 0 // sets cc 74 to 64 and cc 71 to 0.\n"
                  "    Ex: cc 1 74 64 71 0 // same thing on channel 1\n"};
    help["note"] = {"note on|off channel note velo [note velo ...] :\nnote off channel all :",
                    "Press or release MIDI notes on a channel.",
                    "    channel: 0..15, note: 0..127 or A0..C8, velo: 0..127\n"
                    "    Ex: note on 0 C3 100\n"
                    "    Ex: note on 0 60 100 // same as above\n"
                    "    Ex: note on 0 C3 127 E3 127 G3 127\n"
                    "    Ex: note off 0 C3 0 E3 0 G3 0\n"
                    "    Ex: note off 0 all // All Notes Off\n"};
    help["midi"] = {"midi message :", "Send any kind of MIDI message.",
                    "    message : any list of hex digits. spaces are removed.\n"
                    "    See also the 'note' and 'cc' commands for simpler midi messages.\n"
                    "    Ex: midi 90 3c 40 // note on C3 velo 64\n"
                    "    Ex: midi b0007f // CC 0 (mod wheel) to 127\n"
                    "    Ex: midi f0 ... f7 // sysex \n"};
    help["set"] = {"set param value [param value ...] :", "set a parameter's value in the main slot.",
                   SetDetails("set")};
    help["set1"] = {"set1 param value [param value ...] :", "set a parameter's value in Part 1.", SetDetails("set1")};
    help["set2"] = {"set2 param value [param value ...] :", "set a parameter's value in Part 2.", SetDetails("set2")};
    help["get"] = {"get param [param ...] :", "get a parameter's value in the main slot.", GetDetails("get")};
    help["get1"] = {"get1 param [param ...] :", "get a parameter's value in Part 1.", GetDetails("get1")};
    help["get2"] = {"get2 param [param ...] :", "get a parameter's value in Part 2.", GetDetails("get2")};
    help["next"] = {"next :", "load the next preset in the main slot.", ""};
    help["prev"] = {"prev :", "load the previous preset in the main slot.", ""};
    help["load"] = {"load preset [bank] [instrument] :", "load a preset in the main slot.", LoadDetails("load")};
    help["load1"] = {"load1 preset [bank] [instrument] :", "load a preset in Part 1.", LoadDetails("load1")};
    help["load2"] = {"load2 preset [bank] [instrument] :", "load a preset in Part 2.", LoadDetails("load2")};
    help["import"] = {"import path_to_file :", "Import a preset/bank.",
                      "    path_to_file must be an absolute path to an exported file on the disk.\n"
                      "    Ex: import /root/.config/MyBank.ondx // Import ZFV preset or bank\n"};
    help["show_macro"] = {"show_macro param_name [depth] :",
                          "Display the mappings of a macro or mirrored param from the ParamMappingMgr.",
                          "    depth controls the number of nested levels of mappings displayed.\n"
                          "    Ex: show_macro __Macro1 \n"
                          "     __Macro1 \n"
                          "       |-> _Slot1___Macro1\n"
                          "       |-> _Slot2___Macro1\n"
                          "    Ex: show_macro __Macro1 2\n"
                          "     __Macro1 \n"
                          "       |-> _Slot1___Macro1\n"
                          "       |     |-> _Slot1_Cutoff\n"
                          "       |-> _Slot2___Macro1\n"
                          "             |-> _Slot2_Brightness\n"};
    return help;
}

// The command word of a line, for a log line that must not carry its arguments.
std::string CommandWordOf(const std::string& line)
{
    const size_t begin = line.find_first_not_of(' ');
    if (begin == std::string::npos)
        return std::string();
    const size_t end = line.find(' ', begin);
    // A line without a second space runs to its end, and 32 bytes is the most that is taken, so
    // one long word can't fill the log. "  set Cutoff 1" gives "set".
    return line.substr(begin, std::min<size_t>(end == std::string::npos ? line.size() - begin : end - begin, 32));
}

std::string FirstLineOf(const std::string& text)
{
    // For a text of one line find gives npos, and the limit of 200 bytes applies alone.
    return text.substr(0, std::min<size_t>(text.find('\n'), 200));
}

std::vector<std::string> CommandWords()
{
    std::vector<std::string> words;
    for (const auto& entry : RemoteController::GetHelp())
        words.push_back(entry.first);
    return words;
}
} // namespace

// Lets a command queued for the message thread find out whether its console still exists.
struct RemoteController::Liveness
{
    // Guards mConsole and is held for the whole run of a queued command, so the destructor, which
    // takes it too, can't go on while such a command runs on another thread.
    std::mutex mMutex;
    // Set by the constructor and null once the destructor has passed its locked block; a queued
    // call must look at it under mMutex before using the console.
    RemoteController* mConsole = nullptr;
    // Atomic because the waiting thread in OnMessage reads it without holding mMutex.
    std::atomic<bool> mStopping{false};
};

RemoteController::RemoteController(IRemoteControllerHost* host, const std::string& serverName)
    : RemoteController(host, std::make_unique<IPC::IPCServer>(serverName))
{}

// An empty server pointer is accepted: such a console receives no messages but still answers
// direct calls to Execute.
RemoteController::RemoteController(IRemoteControllerHost* host, std::unique_ptr<IPC::IMessageServer> server)
    : mController(host), mServer(std::move(server)), mLiveness(std::make_shared<Liveness>())
{
    // Set before the server starts, because from then on messages can come in on another thread
    // and their queued commands look for the console here.
    mLiveness->mConsole = this;
    // A console whose server did not start simply receives nothing.
    if (mServer)
        mServer->Start([this](std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& message,
                              bool replyExpected) { OnMessage(std::move(session), message, replyExpected); });
}

RemoteController::~RemoteController()
{
    // A dispatch thread stops waiting for a command in flight, and a command still
    // queued for the message thread finds no console and does nothing.
    mLiveness->mStopping = true;
    {
        // mStopping is set before this lock is taken, so a waiting thread can give up at its next
        // look at the flag even while a running command still holds the mutex.
        std::lock_guard<std::mutex> lock(mLiveness->mMutex);
        mLiveness->mConsole = nullptr;
    }
    // Released here and not with the other members, so that the server goes away while everything
    // its callback uses still exists.
    mServer.reset();
}

// Blocks the calling thread until the command has answered, timed out or been stopped by the
// destructor. When the caller already is the message thread, the command runs directly: waiting
// there for a queued call would block the very thread that has to run it.
void RemoteController::OnMessage(std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& message,
                                 bool replyExpected)
{
    if (!mController)
        return;
    std::string reply;
    if (!mController->HasMessageThread())
    {
        reply = kNoMessageManagerText;
    }
    else if (mController->IsMessageThread())
    {
        reply = Execute(message);
    }
    else
    {
        // Shared by the waiting dispatch thread and the message thread; a
        // waiter that gives up decides, under the mutex, what becomes of the command.
        struct Job
        {
            std::mutex mMutex;
            std::condition_variable mDone;
            bool mStarted = false;
            bool mFinished = false;
            // Given up before it began: it never runs, so a retried command is not done twice.
            bool mCancelled = false;
            // Given up while it ran: its end is logged.
            bool mAbandoned = false;
            std::string mReply;
        };
        // Owned by both sides, because after a time-out this function returns while the queued
        // call may still have to use the job.
        auto job = std::make_shared<Job>();
        // Held weakly, so a call left in the queue doesn't keep the Liveness object alive after
        // its console. The message is captured by value for a similar reason: the caller's string
        // may be gone when the call runs.
        std::weak_ptr<Liveness> weakLiveness = mLiveness;
        const bool posted = mController->PostToMessageThread([job, weakLiveness, message] {
            {
                // The look at mCancelled and the setting of mStarted share one lock, so a waiter
                // that gives up finds the command either not begun, and cancels it, or begun, and
                // abandons it.
                std::lock_guard<std::mutex> lock(job->mMutex);
                if (job->mCancelled)
                    return;
                job->mStarted = true;
            }
            // This stays the result when the console is gone or stopping by the time the call gets
            // its turn.
            std::string result = kStoppingText;
            if (auto liveness = weakLiveness.lock())
            {
                // The job's mutex is free during Execute, so the waiter can still check its
                // deadline and give up while a long command runs.
                std::lock_guard<std::mutex> lock(liveness->mMutex);
                if (liveness->mConsole && !liveness->mStopping)
                    result = liveness->mConsole->Execute(message);
            }
            std::lock_guard<std::mutex> lock(job->mMutex);
            // With the waiter gone, the reply stored below reaches nobody, so its first line goes
            // to the log.
            if (job->mAbandoned)
                VLOG("internal", kLogWarning, "Console command '", CommandWordOf(message),
                     "' ran to its end after its time-out; it replied: ", FirstLineOf(result));
            job->mReply = std::move(result);
            job->mFinished = true;
            job->mDone.notify_all();
        });
        // A call that wasn't queued would never set mFinished, so there is nothing to wait for.
        if (!posted)
        {
            reply = kNoMessageManagerText;
        }
        else
        {
            // Measured on the steady clock, so a change of the system time neither shortens nor
            // stretches the wait.
            const auto deadline = std::chrono::steady_clock::now() + mCommandTimeout;
            std::unique_lock<std::mutex> lock(job->mMutex);
            while (!job->mFinished)
            {
                // Read once per round, so that the decision to give up and the choice of the reply
                // text agree even if the destructor sets the flag in between.
                const bool stopping = mLiveness->mStopping;
                if (stopping || std::chrono::steady_clock::now() >= deadline)
                {
                    if (job->mStarted)
                        job->mAbandoned = true;
                    else
                        job->mCancelled = true;
                    job->mReply = stopping ? kStoppingText : job->mStarted ? kTimedOutWhileRunningText : kTimedOutText;
                    break;
                }
                // Waits in slices of at most 50 ms because the destructor sets mStopping without
                // notifying this condition variable. The wait also releases the mutex, without
                // which the queued call could mark neither its start nor its end.
                job->mDone.wait_for(lock, std::chrono::milliseconds(50));
            }
            reply = job->mReply;
        }
    }
    // A message that expects no reply is carried out and waited for in the same way; its answer is
    // then dropped.
    if (replyExpected && session)
        session->SendMessage(reply);
}

// Provides the one signal that SendSignal fires. A key other than kPreActionKey is refused with
// false; a repeated call for the known key reuses the object and still answers true.
bool RemoteController::CreateSignal(const std::string& key)
{
    if (key != kPreActionKey)
        return false;
    // The registry keeps the first signal of a key: the signal object stays and
    // loses its connections, so the registry never points at a deleted one.
    if (mPreActionSignal)
    {
        mPreActionSignal->disconnect_all_slots();
        return true;
    }
    mPreActionSignal = std::make_unique<boost::signals2::signal<void()>>();
    RegisterSignal(key, mPreActionSignal.get());
    return true;
}

// Built on the first call and then shared by the help command, completion and the usage errors.
const std::map<std::string, CommandHelp>& RemoteController::GetHelp()
{
    static const std::map<std::string, CommandHelp> help = BuildHelp();
    return help;
}

// With a word, the reply is that command's full entry with its details; without one, it lists
// usage and short help of each entry in name order. An unknown word gets the same answer as an
// unknown command.
std::string RemoteController::FormatHelp(const std::optional<std::string>& word)
{
    const auto& help = GetHelp();
    if (word)
    {
        const auto it = help.find(*word);
        if (it == help.end())
            return NotFoundText(*word);
        return it->second.mUsage + "\n    " + it->second.mShortHelp + "\n" + it->second.mDetails;
    }
    std::vector<std::string> blocks;
    for (const auto& entry : help)
        blocks.push_back(entry.second.mUsage + "\n        " + entry.second.mShortHelp);
    return "Available commands: (type 'help <command>' for more info)\n    " + Join(blocks, "\n    ");
}

// Keeps the candidates that begin with the partial word, ignoring case, in the order given. With
// fallBack, a word that fits none brings the whole list instead of nothing: "x" after note offers
// both on and off.
std::string RemoteController::FilterCompletions(const std::string& partial, const std::vector<std::string>& candidates,
                                                bool fallBack)
{
    std::vector<std::string> kept;
    for (const auto& candidate : candidates)
    {
        if (partial.empty() || StartsWithNoCase(candidate, partial))
            kept.push_back(candidate);
    }
    if (kept.empty() && fallBack)
        kept = candidates;
    return Join(kept, "\n");
}

// Splits at spaces, with double quotes for grouping and the backslash as escape: set "Master
// Volume" -6 gives the three words set, Master Volume and -6. Boost throws escaped_list_error for
// an escape it doesn't know, and Execute makes a reply of it.
std::vector<std::string> RemoteController::Tokenize(const std::string& commandLine)
{
    std::string line = commandLine;
    const size_t first = line.find_first_not_of(' ');
    // Spaces at both ends are cut because this separator doesn't merge neighbours: each one ends a
    // word, so outer spaces would add empty words. Two spaces inside a line do leave an empty word
    // between them.
    if (first != std::string::npos)
    {
        const size_t last = line.find_last_not_of(' ');
        line = line.substr(first, last - first + 1);
    }
    using Separator = boost::escaped_list_separator<char>;
    boost::tokenizer<Separator> tokens(line, Separator('\\', ' ', '"'));
    return std::vector<std::string>(tokens.begin(), tokens.end());
}

// Takes one whole line and is the last stop for exceptions: whatever a handler or the host throws
// becomes reply text and doesn't escape into the message loop or the server's thread.
std::string RemoteController::Execute(const std::string& commandLine)
{
    try
    {
        // Tested before the split, so that an oversized line costs no parsing.
        if (commandLine.size() > kMaxLineLength)
            return "Error: command line too long (more than " + std::to_string(kMaxLineLength) + " bytes).";
        std::vector<std::string> words;
        try
        {
            words = Tokenize(commandLine);
        }
        catch (const boost::escaped_list_error& e)
        {
            return std::string("Error: bad command line: ") + e.what();
        }

        // The option may stand anywhere in the line. It is removed together with its number, which
        // then counts the words that are left: "get Cut --complete 1" leaves get and Cut, and word
        // 1, Cut, is completed.
        const auto complete = std::find(words.begin(), words.end(), "--complete");
        if (complete != words.end())
        {
            const auto indexWord = complete + 1;
            if (indexWord == words.end())
                return kCompletionErrorText;
            size_t index = 0;
            // The number has to be read before the erase, which invalidates indexWord.
            const bool valid = ParseIndex(*indexWord, index);
            words.erase(complete, indexWord + 1);
            // An index equal to the word count is valid and stands for a new, still empty word at
            // the end; anything beyond it is refused.
            if (!valid || index > words.size())
                return kCompletionErrorText;
            return Complete(words, index);
        }

        if (words.empty())
            return "Error: empty command";
        return ExecuteWords(words);
    }
    catch (const std::exception& e)
    {
        return std::string("Error: ") + e.what();
    }
    catch (...)
    {
        return "Error: the command failed.";
    }
}

// Answers the suggestions for the word at index, one per line, or an empty text when there are
// none. The words must already be free of the --complete option, and index may be at most their
// count.
std::string RemoteController::Complete(std::vector<std::string>& words, size_t index)
{
    const std::string partial = index < words.size() ? words[index] : std::string();
    auto word = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };
    // An empty list of words can come here with index 0 alone, so this return is taken before
    // words[0] is read.
    if (index == 0 || (index == 1 && words[0] == "help"))
        return FilterCompletions(partial, CommandWords(), false);

    const std::string& command = words[0];
    if (command == "help")
        return {};
    if (command == "set" || command == "set1" || command == "set2")
    {
        if (!mController)
            return kNoControllerText;
        const auto slot = static_cast<uint32_t>(SlotOfWord(command));
        // Names stand at odd positions and values at even ones, so the position decides what is
        // completed. In "set Cutoff 0.5" index 1 completes the name, and index 2 describes the
        // values of words[1], Cutoff.
        return index % 2 == 1 ? CompleteParamName(slot, partial) : CompleteParamValue(slot, words[index - 1]);
    }
    if (command == "get" || command == "get1" || command == "get2")
    {
        if (!mController)
            return kNoControllerText;
        return CompleteParamName(static_cast<uint32_t>(SlotOfWord(command)), partial);
    }
    // There are no suggestions for these; the reply is empty unless the controller is missing.
    if (command == "next" || command == "prev" || command == "import" || command == "mouse" || command == "signal")
        return mController ? std::string() : std::string(kNoControllerText);
    // click answers a missing component or GUI alike, completion included.
    if (command == "click")
        return GetEditor() != nullptr ? std::string() : std::string(kEditorNotReadyText);
    if (command == "load" || command == "load1" || command == "load2")
    {
        if (!mController)
            return kNoControllerText;
        // The other arguments narrow the list even when they come after the completed word, so a
        // preset name can be completed against a bank already typed behind it.
        if (index == 1)
            return CompletePresetName(partial, word(2), word(3));
        if (index == 2)
            return CompleteBankName(partial, word(1), word(3));
        if (index == 3)
            return CompleteInstrumentName(partial, word(1), word(2));
        return {};
    }
    if (command == "show_macro")
    {
        if (!mController)
            return kNoControllerText;
        return index == 1 ? CompleteMappedParamName(partial) : std::string();
    }
    if (command == "midi")
        return {};
    if (command == "note" || command == "cc")
    {
        if (!mController)
            return kNoControllerText;
        static const std::vector<std::string> channels = [] {
            std::vector<std::string> all;
            for (int channel = 0; channel < 16; ++channel)
                all.push_back(std::to_string(channel));
            return all;
        }();
        if (command == "note" && index == 1)
            return FilterCompletions(partial, {"on", "off"}, true);
        if ((command == "note" && index == 2) || (command == "cc" && index == 1))
            return FilterCompletions(partial, channels, true);
        return {};
    }
    return {};
}

// Checks the number of arguments and dispatches on the first word; the list must not be empty,
// which Execute has checked. For set and get, the pairs or names are handled in order and their
// replies joined, so an error in one neither stops the later ones nor undoes the earlier ones.
std::string RemoteController::ExecuteWords(std::vector<std::string>& words)
{
    const std::string& command = words[0];
    const size_t count = words.size();
    auto word = [&](size_t i) { return i < count ? words[i] : std::string(); };
    // at() throws for a command without a help entry, so this may serve just commands that have
    // one, as the set and get families do.
    auto usageError = [&] {
        return "Error: incorrect number of arguments in command '" + command +
               "'.\nusage: " + GetHelp().at(command).mUsage;
    };

    if (command == "help")
        return FormatHelp(count >= 2 ? std::optional<std::string>(words[1]) : std::nullopt);
    if (command == "set" || command == "set1" || command == "set2")
    {
        if (!mController)
            return kNoControllerText;
        // The command word plus pairs makes an odd count of at least 3: "set Cutoff 0.5n Attack
        // 0.2n" has 5 words.
        if (count < 3 || count % 2 == 0)
            return usageError();
        std::string reply;
        for (size_t i = 1; i + 1 < count; i += 2)
            reply += SetParam(static_cast<uint32_t>(SlotOfWord(command)), words[i], words[i + 1]);
        return reply;
    }
    if (command == "get" || command == "get1" || command == "get2")
    {
        if (!mController)
            return kNoControllerText;
        if (count < 2)
            return usageError();
        std::string reply;
        for (size_t i = 1; i < count; ++i)
            reply += GetParam(static_cast<uint32_t>(SlotOfWord(command)), words[i]);
        return reply;
    }
    if (command == "next" || command == "prev")
    {
        if (!mController)
            return kNoControllerText;
        return NextPreset(command == "next" ? 1 : -1);
    }
    if (command == "load" || command == "load1" || command == "load2")
    {
        if (!mController)
            return kNoControllerText;
        if (count < 2 || count > 4)
            return "Error: incorrect number of arguments in command '" + command + "'.\nusage: " + command +
                   " preset [bank] [instrument]";
        return LoadPreset(static_cast<uint32_t>(SlotOfWord(command)), word(1), word(2), word(3));
    }
    if (command == "import")
    {
        if (!mController)
            return kNoControllerText;
        if (count != 2)
            return "Error: incorrect number of arguments in command 'import'.\nusage:\nimport path_to_file :";
        return ImportFile(words[1]);
    }
    if (command == "show_macro")
    {
        if (!mController)
            return kNoControllerText;
        // A missing argument arrives as an empty string, and ShowMacro takes an empty depth as one
        // level.
        return ShowMacro(word(1), word(2));
    }
    if (command == "deletebank")
    {
        if (count != 2)
            return "Error: incorrect number of arguments in command 'deletebank'.\n";
        return DeleteBank(words[1]);
    }
    // click has its own answer for a missing component: the one of a missing GUI.
    if (command == "click")
        return Click(words);
    if (command == "midi" || command == "note" || command == "cc" || command == "mouse" || command == "signal")
    {
        if (!mController)
            return kNoControllerText;
        if (command == "midi")
        {
            // The words are joined without spaces, so "90 3c 40" and "903c40" are the same
            // message.
            std::string hex;
            for (size_t i = 1; i < count; ++i)
                hex += words[i];
            return SendMidiHex(hex);
        }
        if (command == "note")
            return SendNotes(words);
        if (command == "cc")
            return SendControlChanges(words);
        if (command == "mouse")
            return SimulateMouse(words);
        if (count != 3)
            return "Error: incorrect number of arguments in command 'signal'.\n";
        return SendSignal(words[1], words[2]);
    }
    return NotFoundText(command);
}

// Turns a name into the identifier for a slot, or none when it is unknown. The host answers
// identifiers of slot 0, so for the other slots the result is moved by GetParamIdForSlot before
// anyone uses it.
std::optional<ParamId> RemoteController::LookUpParam(uint32_t slot, const std::string& name)
{
    if (!mController || slot >= kSlotCount)
        return std::nullopt;
    const std::uint32_t instrument = mController->GetSlotInstrumentId(slot);
    // In slot 0 a name may carry a slot of its own. Its plain part is then looked up in slot 0's
    // instrument and the identifier is moved to the slot named, so "set" can reach a part's
    // parameter too.
    if (slot == 0)
    {
        if (const std::optional<SlotParamName> split = SplitSlotParamName(name))
        {
            // An identifier of a slot that does not exist would address nothing.
            if (split->mSlot >= kSlotCount)
                return std::nullopt;
            const auto id = mController->FindParamId(instrument, split->mName);
            if (!id)
                return std::nullopt;
            return GetParamIdForSlot(*id, static_cast<std::uint32_t>(split->mSlot));
        }
        return mController->FindParamId(instrument, name);
    }
    const auto id = mController->FindParamId(instrument, name);
    if (!id)
        return std::nullopt;
    return GetParamIdForSlot(*id, slot);
}

// Sets one parameter and answers a line with the result. A trailing n marks a normalized value;
// without it a discrete parameter takes an item index and any other a value within its mapped
// bounds. The checks all come before PerformEdit, so a refused value changes nothing. mController
// must not be null; ExecuteWords tests it.
std::string RemoteController::SetParam(uint32_t slot, const std::string& name, const std::string& value)
{
    if (name.empty() || value.empty())
        return "Error: empty argument.\n";
    double number = 0.0;
    // A negative infinity is out of every range below, and says so there.
    if (!ParseLeadingNumber(value, number) || std::isnan(number) || number == HUGE_VAL)
        return "Error: incorrect value for param " + name + ": " + value + "\n";
    // The number was read without regard to what follows it, so the unit shows in the last
    // character alone: "0.5n" is normalized, "0.5" is mapped or an index.
    const bool normalized = value.back() == 'n';
    if (normalized && (number < 0.0 || number > 1.0))
        return "Error: bad normalized value for param " + name + ": " + value + "\n";
    const auto id = LookUpParam(slot, name);
    const std::uint32_t instrument = mController->GetSlotInstrumentId(slot);
    // The descriptor is read with the instrument that LookUpParam searched, even when the name led
    // to another slot's identifier.
    const auto info = id ? mController->GetParamInfo(instrument, *id) : std::nullopt;
    if (!id || !info)
        return "Error: invalid parameter name: " + name + "\n";
    if (!info->mIsFloat)
        return "Error: " + name + " is a data parameter.";

    double normalizedValue = 0.0;
    if (normalized)
    {
        normalizedValue = number;
    }
    else if (info->mIsDiscrete)
    {
        // An integer index: -0.5 selects item 0, not "-0".
        const double index = std::trunc(number) + 0.0;
        const std::uint32_t itemCount = info->mItemCount;
        // An empty item list refuses each index here, so the division below isn't reached with a
        // count of 0.
        if (index < 0.0 || index >= static_cast<double>(itemCount))
            return "Error: bad discrete value for param " + name + ": " + value + ".\nParam has " +
                   std::to_string(itemCount) + " values.\n";
        // Spreads the items evenly over 0..1: with 5 items, index 2 gives 2 / 4 = 0.5 and index 4
        // gives 1.0. A single item would divide by 0 and therefore gets 0.0.
        normalizedValue = itemCount == 1 ? 0.0 : index / static_cast<double>(itemCount - 1);
    }
    else
    {
        // Both bounds are valid values. The test comes before the conversion, so
        // MappedToNormalized gets numbers inside the parameter's own range.
        if (number < info->mLower || number > info->mUpper)
            return "Error: bad mapped value for param " + name + ": " + value + ".\nShould be between " +
                   F6(info->mLower) + " and " + F6(info->mUpper) + ".\n";
        normalizedValue = mController->MappedToNormalized(instrument, *id, number);
    }

    // The edit carries float precision, while the reply below prints the double it came from.
    mController->PerformEdit(kChangeSourceRemote, *id, static_cast<float>(normalizedValue));

    if (normalized)
        return "\"" + name + "\" -> " + F6(normalizedValue) + "n";
    return "\"" + name + "\" -> " + F6(number) + " (" + F6(normalizedValue) + "n)\n";
}

// Answers the name with its mapped and its normalized value. For a discrete parameter the mapped
// value is the item index, the same number that SetParam takes. mController must not be null.
std::string RemoteController::GetParam(uint32_t slot, const std::string& name)
{
    if (name.empty())
        return "Error: empty argument.\n";
    const auto id = LookUpParam(slot, name);
    const std::uint32_t instrument = mController->GetSlotInstrumentId(slot);
    const auto info = id ? mController->GetParamInfo(instrument, *id) : std::nullopt;
    if (!id || !info)
        return "Error: invalid parameter name: " + name + "\n";
    if (!info->mIsFloat)
        return "Error: " + name + " is a data parameter.";
    // A parameter without a readable value is shown as -1, which lies outside the normalized range
    // 0..1.
    const double current = mController->GetNormalizedValue(*id).value_or(-1.0);
    double mapped = 0.0;
    if (info->mIsDiscrete)
    {
        const std::uint32_t itemCount = info->mItemCount;
        // Reverses the index conversion of SetParam: with 5 items, 0.5 gives trunc(2.5) = 2, while
        // 1.0 gives 5 and is clamped to 4. Without items the unsigned itemCount - 1 would wrap
        // around, so mapped then stays 0.
        if (itemCount > 0)
            mapped = std::clamp(std::trunc(static_cast<double>(itemCount) * current), 0.0,
                                static_cast<double>(itemCount - 1));
    }
    else
    {
        mapped = mController->NormalizedToMapped(instrument, *id, current);
    }
    return name + ": " + F6(mapped) + "(" + F6(current) + ")\n";
}

// Answers the names of the slot's instrument that begin with the partial word, or all of them for
// an empty word. They come from an ordered set per slot, which the first request fills.
std::string RemoteController::CompleteParamName(uint32_t slot, const std::string& partial)
{
    if (!mController || slot >= kSlotCount)
        return {};
    auto& names = mParamNames[slot];
    // A flag of its own, and not a test for an empty set, so that an instrument without names is
    // asked once and not on each request.
    if (!mParamNamesFilled[slot])
    {
        std::cout << "Creating param names set." << std::flush;
        for (auto& name : mController->GetParamNames(mController->GetSlotInstrumentId(slot)))
            names.insert(std::move(name));
        mParamNamesFilled[slot] = true;
    }
    if (partial.empty())
        return Join(std::vector<std::string>(names.begin(), names.end()), "\n");
    // In the ordered set the names with this prefix stand next to each other, so if the first
    // candidate lacks it there is no match at all.
    const auto first = names.lower_bound(partial);
    if (first == names.end() || !StartsWithNoCase(*first, partial))
        return {};
    // The run ends before the first name that isn't less than the prefix with its last byte raised
    // by one: for "Cut" that is "Cuu". A last byte of 0xFF can't be raised, and the search then
    // goes to the end of the set.
    std::string upperKey = partial;
    auto last = names.end();
    if (static_cast<unsigned char>(upperKey.back()) != 0xFF)
    {
        upperKey.back() = static_cast<char>(static_cast<unsigned char>(upperKey.back()) + 1);
        last = names.lower_bound(upperKey);
    }
    std::vector<std::string> found;
    for (auto it = first; it != last && it != names.end(); ++it)
        found.push_back(*it);
    return Join(found, "\n");
}

// Describes the range and the current value instead of listing candidates. An unknown name or a
// data parameter gives an empty text and no error, since it may be a word still being typed.
std::string RemoteController::CompleteParamValue(uint32_t slot, const std::string& name)
{
    const auto id = LookUpParam(slot, name);
    if (!id)
        return {};
    const std::uint32_t instrument = mController->GetSlotInstrumentId(slot);
    const auto info = mController->GetParamInfo(instrument, *id);
    if (!info || !info->mIsFloat)
        return {};
    const double current = mController->GetNormalizedValue(*id).value_or(-1.0);
    if (info->mIsDiscrete)
    {
        // Signed, so that a parameter without items shows -1 as the upper end of its range and not
        // a wrapped unsigned number.
        const std::int64_t itemCount = info->mItemCount;
        std::int64_t index = 0;
        if (itemCount > 0)
            index = static_cast<std::int64_t>(std::clamp(std::trunc(static_cast<double>(itemCount) * current), 0.0,
                                                         static_cast<double>(itemCount - 1)));
        return "Range:0..." + std::to_string(itemCount - 1) + "\nCurrent:" + std::to_string(index);
    }
    return "Range:" + F6(info->mLower) + "..." + F6(info->mUpper) +
           "\nCurrent:" + F6(mController->NormalizedToMapped(instrument, *id, current));
}

// Moves through the browser's result list by step, going round at both ends, and loads the row it
// lands on. mController must not be null.
std::string RemoteController::NextPreset(int step)
{
    IRemotePresetBrowser* browser = mController->GetPresetBrowser();
    if (!browser)
        return kNoBrowserText;
    const int count = browser->GetResultCount();
    if (count <= 0)
        return "Error: no preset in the result list.";
    const int current = browser->GetCurrentResultIndex();
    // Adding count before the remainder keeps a step back from the first row positive: with 10
    // rows, (0 - 1 + 10) % 10 = 9. With no current row, -1, a step forward gives row 0. The sum is
    // made in long long so that it can't overflow int.
    int index = static_cast<int>((static_cast<long long>(current) + step + count) % count);
    // A C++ remainder keeps the sign of the dividend, so a negative sum has to be brought back
    // into 0..count - 1.
    if (index < 0)
        index += count;
    if (!browser->SelectResultAt(index))
        return "Error: failed to load preset";
    return "Loaded preset: " + browser->GetCurrentPresetName();
}

// Tries the word as an instrument name and then as a key. The result is 0 both for an empty word
// and for an unknown one, and known tells them apart: an empty word counts as known, because it
// just leaves the instrument open.
std::uint32_t RemoteController::InstrumentIdOf(const std::string& word, bool& known)
{
    known = true;
    if (word.empty())
        return 0;
    std::uint32_t id = mController->GetInstrumentIndexFromName(word);
    if (id == 0)
        id = mController->GetInstrumentIndexFromKey(word);
    known = id != 0;
    return id;
}

// Loads the one preset that fits the name, bank and instrument given. No match is an error, and so
// are several, whose paths are listed so that the peer can add what tells them apart. An empty
// reply means success.
std::string RemoteController::LoadPreset(uint32_t slot, const std::string& preset, const std::string& bank,
                                         const std::string& instrument)
{
    IRemotePresetBrowser* browser = mController->GetPresetBrowser();
    if (!browser)
        return kNoBrowserText;
    bool known = true;
    const std::uint32_t instrumentId = InstrumentIdOf(instrument, known);
    // A wrong instrument or bank is refused before the search, so that the reply names the word at
    // fault and doesn't merely say that no preset was found.
    if (!known)
        return "Error: unknown instrument " + instrument;
    if (!bank.empty() && !browser->PackNameExists(bank))
        return "Error: unknown bank " + bank;
    // For a part, an empty name without bank and instrument, as in load1 "", skips the search and
    // gives the browser an empty path. In the main slot the same words go on to the search.
    if (slot >= 1 && preset.empty() && bank.empty() && instrument.empty())
    {
        browser->LoadPresetFromPath(0, static_cast<int>(slot), std::string(), kLoadSourceRemote, false);
        return {};
    }
    const auto found = browser->FindPresets(preset, bank, instrumentId);
    if (found.empty())
        return "Error: preset not found.";
    if (found.size() > 1)
    {
        std::vector<std::string> paths;
        for (const auto& item : found)
            paths.push_back(item.mPath);
        return "Error: ambiguous preset. Could be:\n" + Join(paths, "\n");
    }
    if (slot >= 1 && found.front().mInstrumentKey == kPresetHostInstrumentKey)
        return "Error: can't load an Ondine preset in a part.";
    if (!browser->LoadPresetFromPath(0, static_cast<int>(slot), found.front().mPath, kLoadSourceRemote, false))
        return "Error: failed to load preset";
    return {};
}

// An unknown bank or instrument is treated here as if it had not been given, unlike in LoadPreset,
// so a half-typed later argument doesn't end the completion with an error.
std::string RemoteController::CompletePresetName(const std::string& partial, const std::string& bank,
                                                 const std::string& instrument)
{
    IRemotePresetBrowser* browser = mController->GetPresetBrowser();
    if (!browser)
        return kNoBrowserText;
    bool known = true;
    const std::uint32_t instrumentId = InstrumentIdOf(instrument, known);
    const std::string bankFilter = !bank.empty() && browser->PackNameExists(bank) ? bank : std::string();
    return Join(browser->FindPresetNames(partial, bankFilter, instrumentId), "\n");
}

// Works like CompletePresetName with the roles changed: the preset becomes the filter, and is left
// out when no preset has that name.
std::string RemoteController::CompleteBankName(const std::string& partial, const std::string& preset,
                                               const std::string& instrument)
{
    IRemotePresetBrowser* browser = mController->GetPresetBrowser();
    if (!browser)
        return kNoBrowserText;
    bool known = true;
    const std::uint32_t instrumentId = InstrumentIdOf(instrument, known);
    const std::string presetFilter = !preset.empty() && browser->PresetNameExists(preset) ? preset : std::string();
    return Join(browser->FindBankNames(partial, presetFilter, instrumentId), "\n");
}

std::string RemoteController::CompleteInstrumentName(const std::string& partial, const std::string& preset,
                                                     const std::string& bank)
{
    IRemotePresetBrowser* browser = mController->GetPresetBrowser();
    if (!browser)
        return kNoBrowserText;
    const std::string presetFilter = !preset.empty() && browser->PresetNameExists(preset) ? preset : std::string();
    const std::string bankFilter = !bank.empty() && browser->PackNameExists(bank) ? bank : std::string();
    return Join(browser->FindInstrumentNames(partial, presetFilter, bankFilter), "\n");
}

// Chooses the way by extension, ignoring case: .syx goes to the Sysex conversion, everything else
// to the bundle import. An empty reply means success; exceptions of either import end as its error
// text.
std::string RemoteController::ImportFile(const std::string& path)
{
    const size_t dot = path.rfind('.');
    // The last dot of the whole path counts, so "a.b/file" yields ".b/file". That isn't ".syx" and
    // takes the bundle way, like a path without a dot.
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    if (ToLower(extension) == ".syx")
    {
        std::vector<std::string> created;
        try
        {
            // With an error code the test doesn't throw for a path the system can't look up; the
            // file then counts as missing and created stays empty.
            std::error_code error;
            if (std::filesystem::exists(path, error))
            {
                mController->AddStatsEvent("Preset", "Import Sysex", 1);
                mController->ImportSysexFile(path, created, "User");
            }
        }
        catch (const std::exception&)
        {
            // A throw halfway can leave presets in the list, which would read as success below.
            created.clear();
        }
        return created.empty() ? std::string("Error: The Sysex file could not be converted.") : std::string();
    }
    // A path without an extension goes the bundle way: the import refuses what it cannot read.
    bool imported = false;
    try
    {
        mController->AddStatsEvent("Preset", "Import Files", 1);
        std::vector<std::string> presets;
        imported = mController->ImportPresetBundle(path, presets);
        // The database is updated after a successful import alone. If that update throws, the
        // command reports a failure although the import itself went through.
        if (imported)
            mController->AddPresetsToDataBase(presets, true);
    }
    catch (const std::exception&)
    {
        imported = false;
    }
    return imported ? std::string() : "Error: An error occured while importing " + path;
}

std::string RemoteController::DeleteBank(const std::string& bank)
{
    // ExecuteWords calls this without testing the controller, so the test is made here.
    if (!mController)
        return "Error: Controller is null";
    IRemotePresetBrowser* browser = mController->GetPresetBrowser();
    if (!browser)
        return kNoBrowserText;
    // A refusal (the factory bank, an unknown bank) is not reported as a deletion.
    if (!browser->DeleteBank(bank))
        return "Error: bank " + bank + " was not deleted.";
    return "Deleted bank " + bank;
}

// Combines the slot held in the identifier with the plain name found in that slot's instrument. An
// unknown slot or parameter isn't an error: the plain name is then empty, and the mapping tree
// still gets its line.
std::string RemoteController::GetParamName(ParamId id)
{
    const std::uint32_t slot = GetParamIdSlot(id);
    std::string name;
    if (slot < kSlotCount)
    {
        if (const auto info = mController->GetParamInfo(mController->GetSlotInstrumentId(slot), id))
            name = info->mName;
    }
    return GetSlotParamName(slot, name);
}

// Finds the parameter and answers its mapping tree as text. An empty depth word means one level,
// the direct targets; a depth of 0 or less prints the line of the parameter alone. mController
// must not be null.
std::string RemoteController::ShowMacro(const std::string& name, const std::string& depthWord)
{
    long long depth = 1;
    if (!depthWord.empty() && !ParseLeadingInteger(depthWord, depth))
        return "Error: bad 'depth' argument in command 'show_macro'. Integer expected.";
    // The depth comes from the peer: a bounded tree keeps the stack safe.
    depth = std::min<long long>(depth, kMaxMacroDepth);

    std::optional<ParamId> id;
    const std::optional<SlotParamName> split = SplitSlotParamName(name);
    // A name with slot 1 or above is looked up by its plain part in that slot's instrument; any
    // other is looked up whole in kOwnInstrumentId. A slot past the last one leaves id empty and
    // ends in the error below.
    if (split && split->mSlot >= 1)
    {
        if (split->mSlot < kSlotCount)
        {
            const auto slot = static_cast<std::uint32_t>(split->mSlot);
            if (const auto found = mController->FindParamId(mController->GetSlotInstrumentId(slot), split->mName))
                id = GetParamIdForSlot(*found, slot);
        }
    }
    else
    {
        id = mController->FindParamId(kOwnInstrumentId, name);
    }
    if (!id)
        return "Error: failed to find parameter '" + name + "'";
    std::string output;
    PrintMappingTree(output, *id, static_cast<int>(depth), std::string());
    return output;
}

void RemoteController::PrintMappingTree(std::string& output, ParamId id, int depth, const std::string& prefix)
{
    std::vector<ParamId> path;
    // The depth is limited here as well, so the bound on the recursion doesn't rest on the caller.
    PrintMappingTreeImpl(output, id, std::min(depth, kMaxMacroDepth), prefix, path);
}

// Writes the line of one parameter and calls itself for each of its targets with one level less.
// path holds the parameters from the root down to this one, and prefix the lines drawn for the
// levels above. Since an entry leaves path again on return, a parameter reached over two branches
// is printed in full under both.
void RemoteController::PrintMappingTreeImpl(std::string& output, ParamId id, int depth, const std::string& prefix,
                                            std::vector<ParamId>& path)
{
    // Tested on entry to each node: no further names are looked up, though the connector that led
    // here is already in the text.
    if (output.size() > kMaxTreeOutput)
        return;
    output += GetParamName(id) + " (" + F6(mController->GetNormalizedValue(id).value_or(-1.0)) + "n)";
    // A parameter already on the path is a mapping cycle: it is shown, not followed.
    const bool cycle = std::find(path.begin(), path.end(), id) != path.end();
    if (depth <= 0 || cycle)
    {
        output += "\n";
        return;
    }
    std::vector<ParamId> mapped;
    ParamId target = 0;
    // The host is asked by rising index until it answers false; the limit ends the loop if it
    // doesn't.
    for (std::uint32_t index = 0; index < kMaxMappedParams && mController->GetMappedParam(id, target, index); ++index)
        mapped.push_back(target);
    if (mapped.empty())
        output += " -> empty";
    output += "\n";
    path.push_back(id);
    for (size_t i = 0; i < mapped.size(); ++i)
    {
        // Below the last target no sibling follows, so its own children are indented with blanks
        // where the others get a bar.
        const bool last = i + 1 == mapped.size();
        output += prefix + "  |-> ";
        PrintMappingTreeImpl(output, mapped[i], depth - 1, prefix + (last ? "      " : "  |   "), path);
    }
    path.pop_back();
}

std::string RemoteController::CompleteMappedParamName(const std::string& partial)
{
    std::unordered_set<ParamId> seen;
    std::vector<std::string> names;
    for (const ParamId id : mController->GetMappingGroupParamIds())
    {
        // A parameter can belong to several mapping groups; the first mention is kept and the
        // order stays the host's.
        if (seen.insert(id).second)
            names.push_back(GetParamName(id));
    }
    return FilterCompletions(partial, names, false);
}

// ---- MIDI --------------------------------------------------------------------------------------

int RemoteController::ParseMidiNumber(const std::string& text, int limit)
{
    // The standard conversion's rules: white space, a sign, digits, anything after.
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const size_t digitsStart = pos;
    // Saturates one past the integer range, which is out of range either way.
    constexpr long long kBeyond = static_cast<long long>(std::numeric_limits<int>::max()) + 2;
    long long value = 0;
    // Capped after each digit, so a number of any length stays small enough for the next
    // multiplication, and the digits are still read to their end.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        value = std::min(value * 10 + (text[pos++] - '0'), kBeyond);
    // Failures here are exceptions; SendNotes and SendControlChanges catch them and put the text
    // behind their own "Error: bad ..." words.
    if (pos == digitsStart)
        throw std::invalid_argument("invalid stoi argument");
    if (negative)
        value = -value;
    // kBeyond is the int maximum plus 2, so its negative, -2147483649, also lies just below the
    // int minimum. A cap one lower would let a long negative number pass this test.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw std::out_of_range("stoi argument out of range");
    // No MIDI data value goes above 127, whatever limit is passed. For a channel the limit is 15,
    // and "16" is answered with "must be between 0 and 15."
    const int highest = std::min(limit, 127);
    if (value < 0 || value > highest)
        throw std::out_of_range("must be between 0 and " + std::to_string(highest) + ".");
    return static_cast<int>(value);
}

std::optional<std::uint8_t> RemoteController::NoteNumberOf(const std::string& name)
{
    // The table of note names is turned round into a map on the first call; the position of a name
    // is its note number. A word that isn't a name gives none, and SendNotes then reads it as a
    // number.
    if (mNoteNumbers.empty())
    {
        const auto& names = GetMidiNoteNames();
        for (size_t note = 0; note < names.size(); ++note)
            mNoteNumbers.emplace(names[note], static_cast<std::uint8_t>(note));
    }
    const auto found = mNoteNumbers.find(name);
    if (found == mNoteNumbers.end())
        return std::nullopt;
    return found->second;
}

// Cuts the bytes into single messages by their status bytes and hands them over one by one. What
// was sent before an error stays sent: 90 3c 40 3c plays the note and then reports the last byte,
// which is no status byte.
std::string RemoteController::SendMidiBytes(const std::vector<std::uint8_t>& bytes)
{
    size_t start = 0;
    while (start < bytes.size())
    {
        const std::uint8_t status = bytes[start];
        // Running status isn't supported, so each message has to bring its own status byte.
        if (status < 0x80)
            return "Error: bad midi message : should start with a status byte";
        // Statuses 80 to BF, E0 to EF and F2 are followed by two data bytes, C0 to DF, F1 and F3
        // by one. SysEx has its end searched, and the rest keep the length 1.
        size_t length = 1;
        if (status == 0xF0)
        {
            const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start) + 1, bytes.end(), 0xF7);
            if (end == bytes.end())
                return "Error: Unfinished SysEx: missing F7.";
            // Counts both F0 and the first F7 after it: f0 01 02 f7 gives 3 - 0 + 1 = 4.
            length = static_cast<size_t>(end - bytes.begin()) - start + 1;
        }
        else if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
        {
            length = 3;
        }
        else if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        {
            length = 2;
        }
        if (length > bytes.size() - start)
            return "Error: bad midi message: length does not match status byte.";
        // Points into bytes without a copy, which is enough because the host interface promises
        // the data for the duration of the call alone.
        const JuceVeloranLib::StandaloneMidiMessage message{length, bytes.data() + start};
        mController->NotifyStandaloneHost(JuceVeloranLib::kStandaloneMidiMessage, &message);
        start += length;
    }
    return {};
}

std::string RemoteController::SendMidiHex(const std::string& text)
{
    if (!mController->HasStandaloneHost())
        return kNoStandaloneText;
    const std::string hex = ToLower(text);
    if (hex.empty())
        return "Error: empty midi message.";
    // Checked ahead of the conversion, since stoi would also take signs and spaces and would throw
    // on other letters. After this and the test for an even length, each pair of digits is a byte
    // from 0 to 255.
    if (hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        return "Error: bad midi message: " + hex;
    if (hex.size() % 2 != 0)
        return "Error: bad midi message size (should be even): " + hex;
    std::vector<std::uint8_t> bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return SendMidiBytes(bytes);
}

// Collects the messages of all pairs and sends them at the end, so a bad note or velocity in a
// later pair means that none is sent.
std::string RemoteController::SendNotes(const std::vector<std::string>& words)
{
    if (!mController->HasStandaloneHost())
        return kNoStandaloneText;
    const std::string usage =
        "Error: incorrect number of arguments in command 'note'.\nusage:\n" + GetHelp().at("note").mUsage;
    if (words.size() < 4)
        return usage;
    if (words[1] != "on" && words[1] != "off")
        return "Error: expected 'on' or 'off' after 'note'";
    const bool on = words[1] == "on";
    int channel = 0;
    try
    {
        channel = ParseMidiNumber(words[2], 15);
    }
    catch (const std::exception& e)
    {
        return std::string("Error: bad channel: ") + e.what();
    }
    std::vector<std::uint8_t> bytes;
    if (words[3] == "all")
    {
        if (on)
            return "Error: can't use 'all' for note on. Only note off.";
        if (words.size() != 4)
            return usage;
        // Controller 123 with value 0 is the MIDI message All Notes Off: on channel 2 the bytes
        // are B2 7B 00.
        bytes = {static_cast<std::uint8_t>(0xB0 + channel), 123, 0};
        return SendMidiBytes(bytes);
    }
    // Three words come before the pairs, so a valid count is odd: "note on 0 C3 100" has 5 words.
    if (words.size() % 2 == 0)
        return usage;
    for (size_t i = 3; i + 1 < words.size(); i += 2)
    {
        int note = 0;
        int velocity = 0;
        try
        {
            const auto named = NoteNumberOf(words[i]);
            // The word is tried as a note name first and as a number from 0 to 127 after that.
            note = named ? *named : ParseMidiNumber(words[i], 127);
            velocity = ParseMidiNumber(words[i + 1], 127);
        }
        catch (const std::exception& e)
        {
            return std::string("Error: bad note/velo : ") + e.what();
        }
        // The channel fills the low four bits of the status byte: note on for channel 3 is 0x93.
        // Being limited to 15, it can't spill into the message type.
        bytes.push_back(static_cast<std::uint8_t>((on ? 0x90 : 0x80) + channel));
        bytes.push_back(static_cast<std::uint8_t>(note));
        bytes.push_back(static_cast<std::uint8_t>(velocity));
    }
    return SendMidiBytes(bytes);
}

// Works like SendNotes: all pairs are checked and collected before the first message goes out, so
// one bad value stops the whole command.
std::string RemoteController::SendControlChanges(const std::vector<std::string>& words)
{
    if (!mController->HasStandaloneHost())
        return kNoStandaloneText;
    // Here two words come before the pairs, so a valid count is even: "cc 0 74 64 71 0" has 6
    // words.
    if (words.size() < 4 || words.size() % 2 != 0)
        return "Error: incorrect number of arguments in command 'cc'.\nusage:\n" + GetHelp().at("cc").mUsage;
    int channel = 0;
    try
    {
        channel = ParseMidiNumber(words[1], 15);
    }
    catch (const std::exception& e)
    {
        return std::string("Error: bad channel: ") + e.what();
    }
    std::vector<std::uint8_t> bytes;
    for (size_t i = 2; i + 1 < words.size(); i += 2)
    {
        try
        {
            const int number = ParseMidiNumber(words[i], 127);
            const int value = ParseMidiNumber(words[i + 1], 127);
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(0xB0 + channel), static_cast<std::uint8_t>(number),
                                       static_cast<std::uint8_t>(value)});
        }
        catch (const std::exception& e)
        {
            return std::string("Error: bad cc/value: ") + e.what();
        }
    }
    return SendMidiBytes(bytes);
}

// ---- Editor ------------------------------------------------------------------------------------

IRemoteEditor* RemoteController::GetEditor()
{
    // Null stands for a missing controller as well as for a GUI that isn't built; the callers
    // answer both alike.
    return mController != nullptr ? mController->GetMainUIBuilder() : nullptr;
}

std::string RemoteController::SimulateMouse(const std::vector<std::string>& words)
{
    if (words.size() != 4)
        return "Error: incorrect number of arguments in command 'mouse'.\n";
    const std::string& action = words[1];
    // Hover names its component first and its state last; the other actions
    // name the component last.
    const bool hover = action == "hover";
    const std::string& title = hover ? words[2] : words[3];
    IRemoteEditor* editor = GetEditor();
    if (editor == nullptr)
        return "Error: Component doesn't exist " + title;
    // The state word has a meaning for hover alone, so the other actions pass an empty one.
    return editor->SimulateMouse(action, title, hover ? words[3] : std::string());
}

// The second word picks one of four special forms; any other word is taken as the title of the
// component to click. The form names are tested first, so a component with such a title can't be
// addressed this way.
std::string RemoteController::Click(const std::vector<std::string>& words)
{
    IRemoteEditor* editor = GetEditor();
    if (editor == nullptr)
        return kEditorNotReadyText;
    const size_t count = words.size();
    // For "click" alone the form stays empty, matches none of the names and ends at the count test
    // at the bottom.
    const std::string form = count >= 2 ? words[1] : std::string();
    if (form == "playlist")
    {
        if (count != 3)
            return "Error: incorrect number of arguments in command 'playlist'";
        // Just the length is tested here: "12" is refused, while "x" goes on to the editor, which
        // judges the character itself.
        if (words[2].size() > 1)
            return "Error, should be a number between 0-9";
        return editor->SelectPlaylist(words[2]);
    }
    if (form == "smartfilled")
    {
        if (count != 4)
            return "Error: incorrect number of arguments in command 'smartfilled'.\n";
        return editor->ClickFilledItem(words[2], words[3]);
    }
    if (form == "smartfilledchild")
    {
        if (count != 4)
            return "Error: incorrect number of arguments in command 'smartfilledchild'.\n";
        return editor->ClickFilledItemChild(words[2], words[3]);
    }
    if (form == "textbox")
    {
        if (count != 4)
            return "Error: incorrect number of arguments in command 'textbox'.\n";
        return editor->SetTextBoxText(words[2], words[3]);
    }
    if (count != 2)
        return "Error: incorrect number of arguments in command 'click'.\n";
    return editor->ClickComponent(form);
}

// Fires the pre-action signal once at one slot of a component or an action: finds the receiver,
// connects, emits and disconnects. The reply on success is the slot text followed directly by the
// target.
std::string RemoteController::SendSignal(const std::string& slotText, const std::string& target)
{
    IRemoteEditor* editor = GetEditor();
    if (editor == nullptr)
        return kEditorNotReadyText;
    JuceVeloranLib::DeclarativeUI::Slots* receiver = nullptr;
    try
    {
        // A target that doesn't exist is reported by CException, which gets its own reply here;
        // other exceptions go up to Execute.
        receiver = &editor->FindSlotsOwner(target);
    }
    catch (const CException& e)
    {
        std::cout << "Error while sending signal : " << target << " - " << e.what() << "\n" << std::flush;
        return "Error while sending signal : " + target;
    }
    JuceVeloranLib::DeclarativeUI::SignalConnector connector(*this, *receiver);
    // The emission further down dereferences mPreActionSignal, the object that CreateSignal makes,
    // so it must not be reached when the connection failed.
    if (!connector.Connect(kPreActionKey, slotText))
    {
        VLOG("gui", kLogError, "RemoteController - Couldn't connect signal ", slotText);
        VLOG("gui", kLogError, "RemoteController - Couldn't send signal to : ", target);
        return "Error";
    }
    (*mPreActionSignal)();
    // The signal is a member and outlives this call, so its connection is taken down again; left
    // in place, it could let a later emission reach this receiver too.
    connector.DisconnectByName(kPreActionKey, slotText);
    return slotText + target;
}

} // namespace Veloran::WrapperLib
