#pragma once

// What the updater program's tests share: the toolkit for the whole run with
// the updater's look as the default, a message pump, a scripted engine for
// the window's session, synthesised mouse clicks and picture comparison.

#include "tests/picture/PictureTesting.h"
#include "updatemanager/src/app/UpdateEngine.h"
#include "updatemanager/src/app/UpdateSession.h"
#include "updatemanager/src/app/tests/Inside.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace updaterapptest
{
using namespace Veloran::Updater;
using Veloran::Inside;
using Veloran::UpdateManager::ProductChangedEvent;
using Veloran::UpdateManager::ProductKey;
using Veloran::UpdateManager::ProductState;

// Runs the toolkit's pending messages (timers included) until done() holds;
// the limit only ends a test that hangs.
bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60));
// Runs the pending messages for a while.
void PumpFor(std::chrono::milliseconds duration);

// What the scripted engine does and records. Every engine call runs on the
// session's thread; a test reads this after UpdateSession::WaitUntilIdle.
struct EngineScript
{
    // The product's state after AddProduct.
    ProductState state = ProductState::UpdateNeeded;
    // GetState and GetProgress throw std::out_of_range while false.
    bool known = true;
    bool addProductThrows = false;
    double progress = 0.25;
    bool launchDownloadSucceeds = true;
    // The state LaunchDownload leaves, whatever it answers (nothing: download
    // in progress when it succeeds, unchanged when it refuses).
    std::optional<ProductState> stateAfterLaunchDownload;
    bool launchInstallerSucceeds = true;
    // The state RefreshProduct leaves (nothing: unchanged).
    std::optional<ProductState> stateAfterRefresh;
    // Each UpdateStates takes the next report: the product moves to it and
    // the listeners hear of it.
    std::deque<ProductState> reports;
    // "AddProduct", "LaunchDownload <flags>", "LaunchInstaller silent|interactive",
    // "CancelDownload", "RefreshProduct", in order.
    std::vector<std::string> calls;
    Veloran::IEventListener<ProductChangedEvent>* listener = nullptr;
    bool destroyed = false;

    int Count(const std::string& call) const;
};

// An engine that follows an EngineScript.
class ScriptedEngine : public UpdateEngine
{
public:
    explicit ScriptedEngine(std::shared_ptr<EngineScript> script) : mScript(std::move(script)) {}
    ~ScriptedEngine() override { mScript->destroyed = true; }

    void AddProduct(const Veloran::UpdateManager::LocalProductDescription& local) override;
    ProductState GetState(const ProductKey& key) override;
    double GetProgress(const ProductKey& key) override;
    bool LaunchDownload(const ProductKey& key, int flags) override;
    bool LaunchInstaller(const ProductKey& key, bool silent) override;
    bool CancelDownload(const ProductKey& key) override;
    bool RefreshProduct(const ProductKey& key) override;
    void UpdateStates() override;
    void OnInstallFinished() override {}
    void AddListener(Veloran::IEventListener<ProductChangedEvent>* listener) override { mScript->listener = listener; }
    void RemoveListener(Veloran::IEventListener<ProductChangedEvent>*) override { mScript->listener = nullptr; }

private:
    std::shared_ptr<EngineScript> mScript;
};

inline UpdateSession::EngineFactory ScriptedFactory(std::shared_ptr<EngineScript> script)
{
    return [script] { return std::make_unique<ScriptedEngine>(script); };
}

// Starts the session and checks that the start failed at once: nothing to
// tell the user and no relaunch of the product.
void ExpectTheStartToFail(UpdateSession& session);

// A press and release of the left button at the middle of the component,
// through its window's peer as the system's events arrive.
void Click(juce::Component& component);

// ---- Pictures ---------------------------------------------------------------

using PictureTesting::Snapshot;
using PictureTesting::Tolerance;

// Compares with the committed "golden/<name>.png" (see
// PictureTesting::MatchesGolden); mismatches go to the test's picture folder.
inline testing::AssertionResult MatchesGolden(const juce::Image& actual, const std::string& name,
                                              Tolerance tolerance = Tolerance())
{
    return PictureTesting::MatchesGolden(actual, name, {TEST_DATA_DIR "/golden", PICTURE_OUTPUT_DIR}, tolerance);
}
} // namespace updaterapptest
