#pragma once

#include "juceveloranlib/src/actions/ActionSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Copies a source parameter to other parameters when it changes
// ("data_dispatcher"): in value mode its value goes to one destination; in
// data mode its bytes are cut into blocks, each setting one destination, and
// optionally the source is rebuilt from the destinations when they change.
class DataDispatcher : public UI::IViewControlled, public NonVisualAction
{
public:
    struct DataBlock
    {
        // kNoParam for a skipped block.
        std::uint32_t mDestination = kNoParam;
        std::int32_t mSize = 4;
        std::uint8_t mCheckValue = 1;
    };

    DataDispatcher(UI::IParameterControllerGenerator* generator, const std::string& title, std::uint32_t source,
                   std::vector<DataBlock> blocks, bool dataMode, float ifDestEquals, float destOffset);

    static std::unique_ptr<DataDispatcher> Create(const XmlTools::Node* node, const std::string& title,
                                                  UI::UIBuilder& builder);
    static std::vector<DataBlock> GetDispatchDataBlocks(const XmlTools::Node* node, const std::string& title,
                                                        UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void UpdateViewWhenChildrenChange(std::uint32_t paramId);

    void SetBuildDataWhenChildrenChanged(bool on) { mBuildData = on; }

private:
    void DispatchValue();
    void DispatchData();

    std::uint32_t mSource;
    bool mDataMode;
    std::vector<DataBlock> mBlocks;
    float mIfDestEquals;
    float mDestOffset;
    bool mBuildData = false;
    bool mBusy = false;
};
} // namespace Veloran::JuceVeloranLib
