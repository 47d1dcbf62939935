#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The undo history as the editor and the other subsystems use it. Every
// operation runs on the message thread.
class IUndoSystem
{
public:
    class Listener
    {
    public:
        // Called after every change of the history or of the current index.
        virtual void UndoSystemChanged() = 0;

    protected:
        ~Listener() = default;
    };

    // Records a change made of two functions; each answers false when its
    // work could not be completed now and must be asked again later.
    virtual void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                 const std::string& name) = 0;
    virtual bool IsEnabled() const = 0;
    // A disabled system records nothing.
    virtual void SetEnabled(bool enabled) = 0;
    // The number of transactions applied; 0 is the initial state.
    virtual int GetCurrentIndex() const = 0;
    virtual std::size_t GetNbTransactions() const = 0;
    // 0 is "Initial State"; k is transaction k (1-based).
    virtual std::string GetTransactionName(std::size_t index) const = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual bool CanRedo() const = 0;
    // True while history is being replayed or cleared.
    virtual bool IsBusy() const = 0;
    virtual void Clear() = 0;
    virtual void GoToTransaction(unsigned index) = 0;
    virtual void BeginTransaction(const std::string& name, bool undoNewestFirst) = 0;
    virtual void EndTransaction(bool allowMerge) = 0;
    virtual void SetPendingTransactionName(const std::string& name) = 0;
    virtual void HoldTransaction() = 0;
    virtual void TouchLastChangeTime() = 0;
    virtual bool IsInTransaction() const = 0;
    virtual bool IsPendingTransactionOpen() const = 0;
    virtual bool ShouldCloseTransaction() const = 0;
    virtual void SetUndoNewestFirst(bool undoNewestFirst) = 0;

protected:
    // The owner destroys the concrete object.
    ~IUndoSystem() = default;
};
} // namespace Veloran::JuceVeloranLib
