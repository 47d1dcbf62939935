/*
 * Plays the agent's side of the protocol with canned answers taken from the options. The server
 * hands each incoming text to OnMessage, which parses it, records the command under mMutex and
 * then answers on the session it came from. A download is the one command with a longer course: an
 * acknowledgement, the optional callback, progress notices and an end notice, in that order. The
 * envelope helpers at the top give answers and notices the same outer form.
 */
#include "wrapperlib/src/zentra/standin/StandinAgent.h"

#include "wrapperlib/src/zentra/CompanionProtocolKeys.h"
#include "wrapperlib/src/zentra/ZentraJson.h"
#include "wrapperlib/src/zentra/ZentraMessage.h"

namespace Veloran::Zentra
{

using boost::property_tree::ptree;

namespace
{
// Builds the members that success and error texts share. The time is taken anew for each text, so
// every notice of a download carries its own.
ptree Envelope(const std::string& name, const std::string& status)
{
    ptree tree;
    tree.put(kNameKey, name);
    tree.put(kTimeKey, std::to_string(ZentraNow()));
    tree.put(kStatusKey, status);
    return tree;
}

// An empty result tree is allowed and serves as a bare acknowledgement.
std::string OkText(const std::string& name, const ptree& result)
{
    ptree tree = Envelope(name, kStatusOkValue);
    tree.put_child(kResultKey, result);
    std::string text;
    WriteJsonText(tree, text);
    return text;
}

// Carries an error member and no result, so a reader that looks for a version or a list finds
// none.
std::string ErrorText(const std::string& name, const std::string& error)
{
    ptree tree = Envelope(name, kStatusErrorValue);
    tree.put(kErrorKey, error);
    std::string text;
    WriteJsonText(tree, text);
    return text;
}
} // namespace

StandinAgent::StandinAgent(StandinAgentOptions options, std::string serverName)
    : mOptions(std::move(options)), mServer(std::move(serverName))
{}

// Stopping has to come before the members go: mServer is declared ahead of mMutex and the recorded
// lists, so those are destroyed first, while OnMessage still needs them.
StandinAgent::~StandinAgent()
{
    Stop();
}

bool StandinAgent::Start()
{
    // The handler holds a plain this pointer, so the agent must stay at its address and alive
    // while the server runs.
    return mServer.Start([this](std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& text,
                                bool reply) { OnMessage(std::move(session), text, reply); });
}

void StandinAgent::Stop()
{
    mServer.Stop();
}

// Derives everything from the index, so tests can predict it: index 1 gives id 1001, "Pack 1",
// date 2024-03-02, preset_count 20, discount "20%" and ids 10 and 11.
ptree StandinAgent::MakeContentElement(int index)
{
    ptree element;
    element.put(kContentIdKey, std::to_string(1000 + index));
    element.put(kContentNameKey, "Pack " + std::to_string(index));
    ptree parents;
    ptree parent;
    parent.put(kContentIdKey, "584");
    parent.put(kContentNameKey, "Corvane DORER");
    // A property tree has no array type; children with empty keys are what the JSON writer turns
    // into an array.
    parents.push_back({"", parent});
    element.put_child(kParentsKey, parents);
    element.put(kBaselineKey, "Baseline " + std::to_string(index));
    element.put(kDescriptionKey, "Description " + std::to_string(index));
    // The remainder keeps the day to one digit after the fixed 0: index 8 gives 09 and index 9
    // starts again at 01.
    element.put(kIssuedOnKey, "2024-03-0" + std::to_string(1 + index % 9));
    element.put(kPriceKey, "9.99");
    element.put(kBasePriceKey, "19.99");
    element.put(kFreeFlagKey, index == 0 ? "true" : "false");
    element.put(kCurrentlyFreeFlagKey, "false");
    element.put(kKindKey, "preset_pack");
    ptree details;
    details.put("intro_phrase", "Intro " + std::to_string(index));
    details.put("sound_designer", "Designer");
    details.put("preset_count", std::to_string(10 * (index + 1)));
    details.put("previewable", "true");
    element.put_child(kDetailsKey, details);
    element.put(kIconsFolderKey, "/icons/" + std::to_string(index));
    element.put(kPlaceholderKey, "");
    element.put(kDiscountKey, index == 1 ? "20%" : "");
    ptree ids;
    for (int i = 0; i < 2; ++i)
    {
        ptree id;
        id.put_value(std::to_string(index * 10 + i));
        ids.push_back({"", id});
    }
    element.put_child(kIdListKey, ids);
    ptree sets;
    ptree tags;
    ptree tag;
    tag.put_value("warm");
    tags.push_back({"", tag});
    sets.put_child("tags", tags);
    element.put_child(kTextSetsKey, sets);
    return element;
}

// Runs the checks in a fixed order: readable JSON, valid envelope, recording, silence, forced
// errors, then the command itself.
void StandinAgent::OnMessage(std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& text, bool reply)
{
    ptree request;
    if (!ParseJsonText(text, request))
    {
        // Counted but neither recorded nor answered, since there is no command name to put into an
        // answer.
        ++mBadRequests;
        return;
    }
    const ZentraMessage envelope(request);
    if (!envelope.mValid)
    {
        ++mBadRequests;
        return;
    }
    const std::string& name = envelope.mName;
    {
        // Held for the recording alone, so sending and the download callback run without the lock
        // and a callback may itself lock mMutex.
        std::lock_guard<std::mutex> lock(mMutex);
        // Recorded before any answer is chosen, so silent and refusing agents still show what they
        // were sent, and a client that has its answer can rely on the entry being there.
        mCommands.push_back(name);
        if (name == ZentraCommandNames::kAddStatsCommandName)
        {
            // Missing arguments are stored as an empty tree, which keeps mStats and mStatsTimes
            // the same length and matched by index.
            mStats.push_back(request.get_child(kArgsKey, ptree()));
            mStatsTimes.push_back(envelope.mTime);
        }
    }
    if (mOptions.mSilent || !reply)
        return;
    // Comes ahead of the dispatch, so a refused download neither runs the callback nor sends
    // notices.
    if (mOptions.mErrorReplies)
    {
        session->SendMessage(ErrorText(name, "refused by the stand-in"));
        return;
    }

    if (name == ZentraCommandNames::kGetVersionCommandName)
    {
        ptree result;
        result.put(kVersionKey, mOptions.mVersionText);
        session->SendMessage(OkText(name, result));
    }
    else if (name == ZentraCommandNames::kGetResourcesCommandName)
    {
        ptree result;
        result.put(kResourcesText1Key, mOptions.mResourceTexts[0]);
        result.put(kResourcesText2Key, mOptions.mResourceTexts[1]);
        result.put(kResourcesText3Key, mOptions.mResourceTexts[2]);
        result.put(kResourcesText4Key, mOptions.mResourceTexts[3]);
        session->SendMessage(OkText(name, result));
    }
    else if (name == ZentraCommandNames::kGetPurchasableContentCommandName)
    {
        ptree list;
        for (const ptree& element : mOptions.mContentElements)
            list.push_back({"", element});
        // The emptiness test in the condition means made-up elements never mix with ones given in
        // the options.
        for (int i = 0; mOptions.mContentElements.empty() && i < mOptions.mContentCount; ++i)
            list.push_back({"", MakeContentElement(i)});
        ptree result;
        // An empty list goes out as an empty string, which clients must take as a list without
        // elements.
        if (!list.empty())
            result.put_child(kListKey, list);
        else
            result.put(kListKey, "");
        session->SendMessage(OkText(name, result));
    }
    else if (name == ZentraCommandNames::kDownloadCommandName)
    {
        const ptree args = request.get_child(kArgsKey, ptree());
        const std::string id = args.get<std::string>(kDownloadIdKey, "0");
        const std::string kind = args.get<std::string>(kDownloadKindKey, "soft");
        const std::string folder = args.get<std::string>(kDestinationFolderKey, "");
        // A store component asked for comes back in the end notice; anything else reads as its presets.
        std::string component = args.get<std::string>(kAuxTextKey, "");
        // "aux", for example, comes back as "presets", while "samples" is kept.
        if (component != "presets" && component != "samples")
            component = "presets";
        // The acknowledgement leaves before the callback runs, so a slow callback does not keep
        // the client's request waiting.
        session->SendMessage(OkText(name, ptree()));
        const bool success = !mOptions.mOnDownload || mOptions.mOnDownload(id, folder, component);
        // Four steps give 0.25, 0.5, 0.75 and 1.0. With zero steps the loop body, and so the
        // division, is not reached. The steps are sent even when the callback reported failure.
        for (int step = 1; step <= mOptions.mProgressSteps; ++step)
        {
            ptree progress;
            progress.put(kDownloadIdKey, id);
            progress.put(kDownloadKindKey, kind);
            progress.put(kProgressKey, std::to_string(float(step) / float(mOptions.mProgressSteps)));
            mServer.PostNotification(session, OkText(ZentraCommandNames::kDownloadProgressCommandName, progress));
        }
        ptree done;
        done.put(kDownloadIdKey, id);
        done.put(kDownloadKindKey, kind);
        // A failed download is told by this flag inside a notice whose status is still ok.
        done.put(kDownloadFlagKey, success ? "true" : "false");
        done.put(kDownloadVersionKey, "1.0.0");
        done.put(kDownloadFilePathKey, folder + "/pack_" + id + ".zip");
        done.put(kDownloadComponentKey, component);
        mServer.PostNotification(session, OkText(name, done));
    }
    else if (name == ZentraCommandNames::kOpenGuiCommandName || name == ZentraCommandNames::kResetConfigCommandName ||
             name == ZentraCommandNames::kAddStatsCommandName)
    {
        session->SendMessage(OkText(name, ptree()));
    }
    else
    {
        // The unknown name has already been recorded above, so a test can still find it.
        session->SendMessage(ErrorText(name, "unknown command"));
    }
}

} // namespace Veloran::Zentra
