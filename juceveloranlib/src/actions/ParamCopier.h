#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Copies and pastes blocks of consecutive parameters ("param_copier"): S
// blocks of N parameters, each with a selector; the copied values (or bytes)
// stay in a buffer that can be pasted many times, as one undo transaction
// when the GUI XML asks for it.
class ParamCopier : public UI::IViewControlled, public NonVisualAction, public UI::Signals, public UI::Slots
{
public:
    // A copied data value holds at most this many bytes.
    static constexpr std::size_t kMaxDataSize = 1280;
    // Copiers whose blocks would bind more parameters are refused.
    static constexpr std::int64_t kMaxBoundParameters = 65536;

    struct Settings
    {
        int mSelectors = 0;
        int mBlockSize = 0;
        bool mIsData = false;
        bool mReset = false;
        bool mPasteInSelected = false;
        bool mNotEmpty = false;
        std::string mTransactionName;
    };

    ParamCopier(UI::UIBuilder& builder, const std::string& title, const std::vector<std::uint32_t>& ids,
                Settings settings);
    ~ParamCopier() override;

    static std::unique_ptr<ParamCopier> Create(const XmlTools::Node* node, const std::string& title,
                                               UI::UIBuilder& builder);
    // The bound list: the selectors, every block's parameters, the index parameter.
    static std::vector<std::uint32_t> BoundIds(const std::vector<std::uint32_t>& listed, int selectors, int jump,
                                               int& blockSize, const std::string& title);

    void UpdateViewFromModel(std::uint32_t) override {}

    void Copy(bool reset);
    void CopyAtIndex(int block, bool reset);
    void Paste();
    void PasteAtIndex(int first);
    void PasteFirst();
    void PasteLast();

    std::uint32_t ParamOf(int block, int k) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool CopyBlock(int block, bool reset, bool emitVoid);
    void PasteFrom(int first, bool emitVoid);
    int IndexStep();

    UI::UIBuilder& mBuilder;
    std::vector<std::uint32_t> mIds;
    Settings mSettings;
    std::size_t mCopiedCount = 0;
    std::vector<float> mValues;
    std::vector<std::vector<std::uint8_t>> mData;
    UI::SignalType<UI::e_void_int> mCopySignal;
    UI::SignalType<UI::e_void_int> mPasteSignal;
    UI::SignalType<UI::e_void_void> mCopySignalVoid;
    UI::SignalType<UI::e_void_void> mPasteSignalVoid;
};
} // namespace Veloran::JuceVeloranLib
