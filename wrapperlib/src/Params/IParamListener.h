#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <memory>
#include <unordered_map>

namespace Veloran::WrapperLib
{
class ParameterNotifier;

// Whoever reacts to parameter changes. A listener remembers the notifier of
// every identifier it was registered for and unregisters itself everywhere
// when destroyed, so a notifier never keeps a destroyed listener.
class IParamListener
{
public:
    IParamListener();
    // Registrations belong to one object; they are not copied.
    IParamListener(const IParamListener&) = delete;
    IParamListener& operator=(const IParamListener&) = delete;
    virtual ~IParamListener();

    virtual void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) = 0;

    // Forgets every identifier registered with the notifier (unless this
    // listener is being destroyed).
    void RemoveNotifier(const ParameterNotifier* notifier);
    // The notifier the identifier was registered with, null when none.
    ParameterNotifier* FindNotifier(ParamId id) const;
    bool IsDestroying() const { return mDestroying; }

    // Shared with the notifier's tables: false once the listener is gone, so
    // that a notification in progress skips a listener destroyed meanwhile.
    const std::shared_ptr<const bool>& GetAliveToken() const { return mAliveToken; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class ParameterNotifier;
    void RecordNotifier(ParamId id, ParameterNotifier* notifier);
    void ForgetNotifier(ParamId id);

    std::unordered_map<ParamId, ParameterNotifier*> mRegistry;
    bool mDestroying = false;
    std::shared_ptr<bool> mAlive;
    std::shared_ptr<const bool> mAliveToken;
};
} // namespace Veloran::WrapperLib
