#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The look of the rows, read once from the element.
struct SampleMissingStyle
{
    juce::Colour mPathTextColour{0x00000000u};
    juce::Colour mPathBackgroundColour{0x00000000u};
    juce::Font mPathFont;
    juce::Colour mButtonTextColour{0x00000000u};
    juce::Colour mButtonBackgroundColour{0x00000000u};
    juce::Colour mButtonHoverColour{0x00000000u};
    juce::Font mButtonFont;
};

// Lists the sample files that the samples managers cannot find, one row per
// sample parameter with the missing path and a button to locate the file
// ("Locate") or to copy it back where it was expected ("Reimport"). It opens
// by itself when a missing sample is reported and closes when no row is left.
// Message thread only.
class SampleMissingPopup : public ZTopLevelComponent, public ISamplesManager::IListener, public juce::MessageListener
{
public:
    using ParamId = ISamplesManager::ParamIdType;
    // Asks the user for one existing file; done receives the chosen path, or
    // the empty text when the user cancelled. It may answer later.
    using FileChooser = std::function<void(const std::string& title, const std::string& initialPath,
                                           const std::string& patterns, std::function<void(std::string)> done)>;

    struct MissingSampleRow
    {
        ParamId mSampleId = 0;
        std::string mPath;
    };

    // One request to locate the sample of one row, posted to the pop-up itself
    // so that the file chooser never opens inside a mouse handler.
    class LocateMessage : public juce::Message
    {
    public:
        LocateMessage(ParamId id, std::string path) : mSampleId(id), mPath(std::move(path)) {}
        ParamId mSampleId;
        std::string mPath;
    };

    SampleMissingPopup(SampleMissingStyle style, bool copyNoRelocate);
    ~SampleMissingPopup() override;

    // The "sample-missing-popup" element; its title must be "SampleMissingPopup".
    static std::unique_ptr<SampleMissingPopup> Create(const XmlTools::Node* node,
                                                      DeclarativeUI::UIBuilderContext& context);

    void AddSamplesManager(ISamplesManager* manager);
    // Reports every sample of the manager to the pop-up (what the plug-in
    // component does once its editor is built).
    void ReportAllSamples(ISamplesManager& manager);

    // ---- ISamplesManager::IListener -------------------------------------------------
    void SampleChanged(ParamId sampleId, int status, const std::string& path) override;
    void SamplesManagerDestroyed(ISamplesManager* manager) override;
    void SamplesManagerReplaced(ISamplesManager* manager) override;

    void handleMessage(const juce::Message& message) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    void Locate(ParamId sampleId, const std::string& missingPath);
    void AddOrUpdateRow(ParamId sampleId, const std::string& path);
    void RemoveRow(ParamId sampleId);


    // The chooser of every pop-up (tests answer it without a dialog); the
    // default is the toolkit's asynchronous file chooser.
    static FileChooser& GetFileChooser();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Manager
    {
        ISamplesManager* mManager = nullptr;
        std::vector<ParamId> mIds;
    };

    void UpdateHeight();
    int WantedHeight() const;
    Manager* FindManagerOf(ParamId sampleId);
    void Relocate(ParamId sampleId, const std::string& missingPath, const std::string& chosen);
    std::string ReimportDestination(const Manager& manager, const std::string& missingPath,
                                    const std::string& chosen) const;

    bool mCopyNoRelocate = false;
    std::vector<MissingSampleRow> mRows;
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mRowButtons;
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mRowPathBoxes;
    std::vector<Manager> mManagers;
    float mTopRatio = 0.0f;
    float mBottomRatio = 0.0f;
    float mRowRatio = 0.0f;
    float mPathFontRatio = 0.0f;
    float mButtonFontRatio = 0.0f;
    DeclarativeUI::SmartComponent* mTop = nullptr;
    DeclarativeUI::SmartComponent* mBottom = nullptr;
    DeclarativeUI::SmartComponent* mOkButton = nullptr;
    bool mInResize = false;
    SampleMissingStyle mStyle;
    bool mStatusReported = false;
};
} // namespace Veloran::JuceVeloranLib
