#pragma once

#include "updatemanager/src/EventSource.h"
#include "updatemanager/src/HttpClient.h"
#include "updatemanager/src/ProductDescription.h"
#include "updatemanager/src/ProductTypes.h"
#include "updatemanager/src/UpdateManager.h"

#include <memory>
#include <string>

namespace Veloran::Updater
{
using UpdateManager::ProductChangedEvent;
using UpdateManager::ProductKey;
using UpdateManager::ProductState;

// What the window asks of the update manager for its one product. Every call
// is made on one thread, the session's (see UpdateSession).
class UpdateEngine
{
public:
    virtual ~UpdateEngine() = default;

    // Asks the resources server before it returns.
    virtual void AddProduct(const UpdateManager::LocalProductDescription& local) = 0;
    // Both throw std::out_of_range when the manager does not know the product.
    virtual ProductState GetState(const ProductKey& key) = 0;
    virtual double GetProgress(const ProductKey& key) = 0;
    virtual bool LaunchDownload(const ProductKey& key, int flags) = 0;
    virtual bool LaunchInstaller(const ProductKey& key, bool silent) = 0;
    virtual bool CancelDownload(const ProductKey& key) = 0;
    virtual bool RefreshProduct(const ProductKey& key) = 0;
    // The periodic steps, in this order.
    virtual void UpdateStates() = 0;
    virtual void OnInstallFinished() = 0;
    virtual void AddListener(IEventListener<ProductChangedEvent>* listener) = 0;
    virtual void RemoveListener(IEventListener<ProductChangedEvent>* listener) = 0;
};

// The engine over an update manager with no scanner definition, asking server
// with the given request headers.
std::unique_ptr<UpdateEngine> MakeManagerEngine(const std::string& server,
                                                const UpdateManager::HeaderMap& requestHeaders);
} // namespace Veloran::Updater
