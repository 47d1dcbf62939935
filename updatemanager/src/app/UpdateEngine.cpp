#include "updatemanager/src/app/UpdateEngine.h"

namespace Veloran::Updater
{
namespace
{
class ManagerEngine final : public UpdateEngine
{
public:
    ManagerEngine(const std::string& server, const UpdateManager::HeaderMap& requestHeaders) : mManager("", server)
    {
        mManager.requestHeaders = requestHeaders;
    }

    void AddProduct(const UpdateManager::LocalProductDescription& local) override { mManager.AddProduct(local); }
    ProductState GetState(const ProductKey& key) override { return mManager.GetProduct(key).installer.state; }
    double GetProgress(const ProductKey& key) override { return mManager.GetProduct(key).downloader->GetProgress(); }
    bool LaunchDownload(const ProductKey& key, int flags) override { return mManager.LaunchDownload(key, flags); }
    bool LaunchInstaller(const ProductKey& key, bool silent) override
    {
        return mManager.LaunchInstaller(key, silent, "", "", "");
    }
    bool CancelDownload(const ProductKey& key) override { return mManager.CancelDownload(key); }
    bool RefreshProduct(const ProductKey& key) override { return mManager.RefreshProduct(key); }
    void UpdateStates() override { mManager.UpdateStates(); }
    void OnInstallFinished() override { mManager.OnInstallFinished(); }
    void AddListener(IEventListener<ProductChangedEvent>* listener) override { mManager.AddListener(listener); }
    void RemoveListener(IEventListener<ProductChangedEvent>* listener) override { mManager.RemoveListener(listener); }

private:
    UpdateManager::UpdateManager mManager;
};
} // namespace

std::unique_ptr<UpdateEngine> MakeManagerEngine(const std::string& server,
                                                const UpdateManager::HeaderMap& requestHeaders)
{
    return std::make_unique<ManagerEngine>(server, requestHeaders);
}
} // namespace Veloran::Updater
