#pragma once

#include <functional>
#include <string>
#include <utility>

namespace Veloran::WrapperLib
{
// One recorded edit of the undo history.
class UndoableChange
{
public:
    explicit UndoableChange(std::string name = {}) : mName(std::move(name)) {}
    virtual ~UndoableChange() = default;

    UndoableChange(const UndoableChange&) = delete;
    UndoableChange& operator=(const UndoableChange&) = delete;

    // Both answer false when the work could not be completed now; the history
    // then asks again later from the message loop.
    virtual bool Redo() = 0;
    virtual bool Undo() = 0;
    // Absorbs a later change; true when this change now covers it.
    virtual bool MergeWith(UndoableChange& /*other*/) { return false; }
    // True when the change no longer changes anything.
    virtual bool IsNoOp() const { return false; }

    const std::string& GetName() const { return mName; }

protected:
    std::string mName;
};

// A change made of two functions. An empty function throws
// std::bad_function_call when it is called.
class LambdaUndoableChange : public UndoableChange
{
public:
    LambdaUndoableChange(std::string name, std::function<bool()> redo, std::function<bool()> undo)
        : UndoableChange(std::move(name)), mRedo(std::move(redo)), mUndo(std::move(undo))
    {}

    bool Redo() override { return mRedo(); }
    bool Undo() override { return mUndo(); }

private:
    std::function<bool()> mRedo;
    std::function<bool()> mUndo;
};
} // namespace Veloran::WrapperLib
