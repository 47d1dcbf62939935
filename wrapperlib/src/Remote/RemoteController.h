#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "wrapperlib/src/IPC/IPCServer.h"
#include "wrapperlib/src/Remote/IRemoteControllerHost.h"
#include "wrapperlib/src/Remote/IRemoteEditor.h"

#include <boost/signals2/signal.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{

struct CommandHelp
{
    std::string mUsage;
    std::string mShortHelp;
    std::string mDetails;
};

// One-line text commands from a local tool, received over the message transport;
// commands run on the message thread, one client's command at a time; the
// reply goes back through the server, whose dispatch thread waits for it.
class RemoteController : public JuceVeloranLib::DeclarativeUI::Signals
{
public:
    static constexpr const char* kServerName = "Corvane DORER.control";
    // Longer command lines are refused before they are tokenised.
    static constexpr size_t kMaxLineLength = 64 * 1024;
    // Deepest mapping tree that show_macro prints.
    static constexpr int kMaxMacroDepth = 32;

    // host may be null: the console then ignores every message.
    RemoteController(IRemoteControllerHost* host, const std::string& serverName);
    // With a server of the caller's (tests).
    RemoteController(IRemoteControllerHost* host, std::unique_ptr<IPC::IMessageServer> server);
    virtual ~RemoteController();

    RemoteController(const RemoteController&) = delete;
    RemoteController& operator=(const RemoteController&) = delete;

    // A dispatch thread of the server: runs the line on the message thread and
    // sends the reply. A command still waiting when the time-out ends is not
    // run any more; one that was running is reported as such, and its end logged.
    void OnMessage(std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& message,
                   bool replyExpected);

    // Message thread only.
    std::string Execute(const std::string& commandLine);

    // Creates the console's one signal for the key "__Internal_PreAction" + "void"
    // (name and signature) and registers it; a second creation ends the
    // signal's connections. False for any other key.
    bool CreateSignal(const std::string& key) override;
    static constexpr const char* kPreActionKey = "__Internal_PreActionvoid";

    static const std::map<std::string, CommandHelp>& GetHelp();
    // The help of one command word, or the list of all commands without one.
    static std::string FormatHelp(const std::optional<std::string>& word);
    static std::string FilterCompletions(const std::string& partial, const std::vector<std::string>& candidates,
                                         bool fallBack);

    // Splits a line as the console does; throws std::exception on a bad escape.
    static std::vector<std::string> Tokenize(const std::string& commandLine);

    std::string SetParam(uint32_t slot, const std::string& name, const std::string& value);
    std::string GetParam(uint32_t slot, const std::string& name);
    std::string LoadPreset(uint32_t slot, const std::string& preset, const std::string& bank,
                           const std::string& instrument);
    std::string ImportFile(const std::string& path);
    std::string DeleteBank(const std::string& bank);
    void PrintMappingTree(std::string& output, ParamId id, int depth, const std::string& prefix);

    std::string CompleteParamName(uint32_t slot, const std::string& partial);
    std::string CompleteParamValue(uint32_t slot, const std::string& name);
    std::string CompletePresetName(const std::string& partial, const std::string& bank, const std::string& instrument);
    std::string CompleteBankName(const std::string& partial, const std::string& preset, const std::string& instrument);
    std::string CompleteInstrumentName(const std::string& partial, const std::string& preset, const std::string& bank);
    std::string CompleteMappedParamName(const std::string& partial);

    // MIDI into the instrument through the standalone application.
    std::string SendMidiHex(const std::string& text);
    std::string SendNotes(const std::vector<std::string>& words);
    std::string SendControlChanges(const std::vector<std::string>& words);
    // Hands the bytes to the application message by message; empty when all were sent.
    std::string SendMidiBytes(const std::vector<std::uint8_t>& bytes);
    // A decimal number from 0 to min(limit, 127); throws std::invalid_argument or
    // std::out_of_range with the text of the reply.
    static int ParseMidiNumber(const std::string& text, int limit);
    // The MIDI note number of a note name ("C-2" 0 ... "G8" 127).
    std::optional<std::uint8_t> NoteNumberOf(const std::string& name);

    // Editor commands; the editor is the component's main GUI builder.
    std::string SimulateMouse(const std::vector<std::string>& words);
    std::string Click(const std::vector<std::string>& words);
    std::string SendSignal(const std::string& slotText, const std::string& target);

    // Display name of an identifier: "_Slot<n>_" before the name for slots 1 and 2.
    std::string GetParamName(ParamId id);

    static constexpr const char* kNoBrowserText = "The preset Browser Controller hasn't been created yet";

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Liveness;

    std::string ExecuteWords(std::vector<std::string>& words);
    std::string Complete(std::vector<std::string>& words, size_t index);
    IRemoteEditor* GetEditor();
    std::optional<ParamId> LookUpParam(uint32_t slot, const std::string& name);
    std::string NextPreset(int step);
    std::string ShowMacro(const std::string& name, const std::string& depthWord);
    void PrintMappingTreeImpl(std::string& output, ParamId id, int depth, const std::string& prefix,
                              std::vector<ParamId>& path);
    std::uint32_t InstrumentIdOf(const std::string& word, bool& known);

    IRemoteControllerHost* mController;
    std::unique_ptr<IPC::IMessageServer> mServer;
    std::shared_ptr<Liveness> mLiveness;
    std::unique_ptr<boost::signals2::signal<void()>> mPreActionSignal;
    std::array<std::set<std::string>, 3> mParamNames;
    std::array<bool, 3> mParamNamesFilled{false, false, false};
    std::unordered_map<std::string, std::uint8_t> mNoteNumbers;
    // Longest wait for one command.
    std::chrono::milliseconds mCommandTimeout{60000};
};

} // namespace Veloran::WrapperLib
