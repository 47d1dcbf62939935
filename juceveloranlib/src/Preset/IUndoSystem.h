#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The instrument's undo history as the editor and the actions see it. The
// owner destroys the concrete object; nobody deletes through this interface.
class IUndoSystem
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After every change of the history or of the current index.
        virtual void UndoSystemChanged() = 0;
    };

    virtual void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual int GetCurrentIndex() const = 0;
    virtual std::size_t GetNbTransactions() const = 0;
    // Index 0 is "Initial State".
    virtual std::string GetTransactionName(unsigned index) const = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual bool CanRedo() const = 0;
    // True while history is being replayed.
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
    ~IUndoSystem() = default;
};
} // namespace Veloran::JuceVeloranLib
