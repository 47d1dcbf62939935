/*
 * Tests the registry that maps names to signals and slots, together with the NameKey text keys and
 * the signature table it relies on. Base and Derived log each hook call in mAsked and each slot
 * call in mCalls, so a test can check who was asked and in what order, not only the result. A
 * lookup goes through GetSignal or GetSlot, which use a registered name directly and otherwise ask
 * the CreateSignal or CreateSlot hook. LogLines captures the messages that failed lookups and
 * repeated registrations produce.
 */
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/SignalTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SignalTest;
using testing::ElementsAre;
using testing::IsEmpty;
using Veloran::Inside;

namespace
{
// A class with hooks over two levels: the derived class's names first.
class Base : public UI::Slots, public UI::Signals
{
public:
    // Logs the request before deciding, so names that are refused show up in mAsked too. Returning
    // true claims that the name is now registered; other names go on to UI::Signals.
    bool CreateSignal(const std::string& name) override
    {
        mAsked.push_back("base signal " + name);
        if (name == "Shared" || name == "BaseOnly")
        {
            mBaseSignal = std::make_unique<UI::SignalType<UI::e_void_int>>();
            // The registry is handed a raw pointer, and GetSignal gives the same pointer out, so
            // mBaseSignal has to keep the signal alive while entries are in use.
            RegisterSignal(name, mBaseSignal.get());
            return true;
        }
        return UI::Signals::CreateSignal(name);
    }
    bool CreateSlot(const std::string& name) override
    {
        mAsked.push_back("base slot " + name);
        if (name == "Shared")
        {
            // The lambda captures this, so a copy of the slot function must not be called after
            // the object is gone.
            RegisterSlot<void(int)>(name, [this](int value) { mCalls.push_back("base " + std::to_string(value)); });
            return true;
        }
        // Claims a name it never registers.
        if (name == "Liar")
            return true;
        return UI::Slots::CreateSlot(name);
    }

    std::vector<std::string> mAsked;
    std::vector<std::string> mCalls;
    std::unique_ptr<UI::SignalType<UI::e_void_int>> mBaseSignal;
};

class Derived : public Base
{
public:
    // Answers "Shared" itself and returns before Base is asked, which puts the derived level
    // first. "BaseOnly" falls through and leaves two lines in mAsked, the derived one and then the
    // base one.
    bool CreateSignal(const std::string& name) override
    {
        mAsked.push_back("derived signal " + name);
        if (name == "Shared")
        {
            // The signature differs from the e_void_int signal in Base, so the entry alone shows
            // which level created it.
            mDerivedSignal = std::make_unique<UI::SignalType<UI::e_void_string>>();
            RegisterSignal(name, mDerivedSignal.get());
            return true;
        }
        return Base::CreateSignal(name);
    }
    bool CreateSlot(const std::string& name) override
    {
        mAsked.push_back("derived slot " + name);
        if (name == "Shared")
        {
            // Takes a double where the Base slot of this name takes an int, again to tell the two
            // levels apart.
            RegisterSlot<void(double)>(name, [this](double) { mCalls.push_back("derived"); });
            return true;
        }
        return Base::CreateSlot(name);
    }

    std::unique_ptr<UI::SignalType<UI::e_void_string>> mDerivedSignal;
};
} // namespace

TEST(NameKeyTest, StoredKeysOwnTheirTextAcrossCopiesAndMoves)
{
    // Long and short texts: a short one lives inside the string object.
    for (const std::string& text : {std::string("ab"), std::string(100, 'x')})
    {
        std::string source = text;
        UI::NameKey stored = UI::NameKey::Stored(source);
        // Overwrites the caller's text in place with the same length; a key that merely viewed
        // source would now read question marks.
        source.assign(source.size(), '?');
        UI::NameKey copied(stored);
        UI::NameKey moved(std::move(stored));
        // Starts as a viewing key, so the assignment has to change it into one that owns its text.
        UI::NameKey assigned(std::string_view("other"));
        assigned = copied;
        UI::NameKey moveAssigned(std::string_view("other"));
        moveAssigned = std::move(copied);
        for (const UI::NameKey* key : {&moved, &assigned, &moveAssigned})
        {
            EXPECT_EQ(key->Text(), text);
            EXPECT_TRUE(Inside(*key).IsStored());
        }
        // Equal text in two different buffers shows that the copy did not share storage with the
        // moved key.
        EXPECT_NE(moved.Text().data(), assigned.Text().data());
    }
}

TEST(NameKeyTest, LookupKeysViewTheCallersTextAndCompareBytes)
{
    const std::string name = "MouseDown";
    const UI::NameKey view(name);
    // The same data pointer means that no text was copied for the lookup, so the caller's string
    // must outlive the key.
    EXPECT_EQ(view.Text().data(), name.data());
    EXPECT_FALSE(Inside(view).IsStored());
    EXPECT_EQ(view, UI::NameKey::Stored("MouseDown"));
    EXPECT_FALSE(view == UI::NameKey(std::string_view("mousedown")));
    // The length of 10 includes the trailing null byte, so this text differs from the nine
    // characters of MouseDown.
    EXPECT_FALSE(view == UI::NameKey(std::string_view("MouseDown\0", 10)));
    // A lookup key and a stored key of equal text need the same hash, otherwise a hashed container
    // would search the wrong bucket.
    EXPECT_EQ(UI::NameKeyHash()(view), std::hash<std::string>()(name));
}

TEST(SignatureTableTest, CodesNamesAritiesAndSlotSignatures)
{
    struct Row
    {
        int code;
        const char* name;
        int arity;
        bool slot;
    };
    // Codes 5 and 7 are false in the last column: those signatures exist for signals but not for
    // slots.
    const Row rows[] = {{0, "e_void_void", 0, true},       {1, "e_void_int", 1, true},
                        {2, "e_void_int_int", 2, true},    {3, "e_void_int_float", 2, true},
                        {4, "e_void_string", 1, true},     {5, "e_void_string_string", 2, false},
                        {6, "e_void_string_int", 2, true}, {7, "e_void_string_int_int", 3, false},
                        {8, "e_void_double", 1, true},     {9, "e_void_double_double", 2, true},
                        {10, "e_void_double_int", 2, true}};
    std::vector<int> arities;
    // The results are indexed by code further down, so this relies on ForEachSignature visiting
    // the codes in ascending order from 0.
    ForEachSignature([&](auto code) { arities.push_back(UI::kArity<decltype(code)::value>); });
    for (const Row& row : rows)
    {
        EXPECT_EQ(UI::SignatureName(row.code), row.name);
        EXPECT_EQ(UI::SignalSignatureNames[static_cast<std::size_t>(row.code)].size(), std::string(row.name).size());
        EXPECT_EQ(arities[static_cast<std::size_t>(row.code)], row.arity) << row.name;
        EXPECT_EQ(UI::IsSlotSignature(row.code), row.slot) << row.name;
    }
    // 11 is one past the last code; codes outside the table give an empty name.
    EXPECT_EQ(UI::SignatureName(11), "");
    EXPECT_EQ(UI::SignatureName(-1), "");
    EXPECT_FALSE(UI::IsSlotSignature(11));
    // Argument positions count from 1, so argument 2 of e_void_int_float is the float.
    static_assert(std::is_same_v<UI::ArgumentType<UI::e_void_string_int_int, 1>, std::string>);
    static_assert(std::is_same_v<UI::ArgumentType<UI::e_void_int_float, 2>, float>);
    static_assert(UI::ArgumentIs<UI::e_void_double_int, int>(2) && !UI::ArgumentIs<UI::e_void_double_int, int>(1));
    // A position beyond the arity gives false instead of failing to compile.
    static_assert(!UI::ArgumentIs<UI::e_void_void, int>(1));
}

TEST(RegistryTest, HooksCreateOnDemandDerivedNamesFirst)
{
    Derived object;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(object.GetSignal("Shared", entry));
    EXPECT_EQ(entry.mName, "Shared");
    EXPECT_EQ(entry.mSignature, UI::e_void_string);
    EXPECT_EQ(boost::any_cast<UI::SignalType<UI::e_void_string>*>(entry.mValue), object.mDerivedSignal.get());
    // Still null, so the hook in Base never got as far as creating its own "Shared" signal.
    EXPECT_EQ(object.mBaseSignal, nullptr);

    ASSERT_TRUE(object.GetSignal("BaseOnly", entry));
    EXPECT_EQ(entry.mSignature, UI::e_void_int);
    EXPECT_THAT(object.mAsked, ElementsAre("derived signal Shared", "derived signal BaseOnly", "base signal BaseOnly"));

    // Registered names are found without asking a hook again.
    object.mAsked.clear();
    ASSERT_TRUE(object.GetSignal("Shared", entry));
    ASSERT_TRUE(object.GetSignal("BaseOnly", entry));
    EXPECT_THAT(object.mAsked, IsEmpty());

    ASSERT_TRUE(object.GetSlot("Shared", entry));
    EXPECT_EQ(entry.mSignature, UI::e_void_double);
    // A slot entry holds the function object itself, while a signal entry holds a pointer, hence
    // the cast to a reference here.
    boost::any_cast<const UI::SlotType<UI::e_void_double>&>(entry.mValue)(1.0);
    EXPECT_THAT(object.mCalls, ElementsAre("derived"));
}

TEST(RegistryTest, UnknownNamesAreLoggedEachTimeAndNotStored)
{
    LogLines log;
    Derived object;
    UI::SignalSlotEntry entry;
    entry.mName = "untouched";
    EXPECT_FALSE(object.GetSignal("Nothing", entry));
    EXPECT_FALSE(object.GetSignal("Nothing", entry));
    // Lower case on purpose: names are compared by case, so the "Shared" slot does not match.
    EXPECT_FALSE(object.GetSlot("shared", entry));
    // A failed lookup leaves the caller's entry as it was.
    EXPECT_EQ(entry.mName, "untouched");
    EXPECT_THAT(log.All(),
                ElementsAre("internal warning [Signals::GetSignal] this signal has not been created: Nothing",
                            "internal warning [Signals::GetSignal] this signal has not been created: Nothing",
                            "internal warning [Slots::GetSlot] this slot has not been created: shared"));
    // Each miss asked the hooks again.
    EXPECT_EQ(std::count(object.mAsked.begin(), object.mAsked.end(), "derived signal Nothing"), 2);
}

TEST(RegistryTest, AHookThatClaimsWithoutRegisteringIsReported)
{
    LogLines log;
    Derived object;
    UI::SignalSlotEntry entry;
    // The hook returns true but registers nothing, so the lookup fails and logs an error instead
    // of the usual warning.
    EXPECT_FALSE(object.GetSlot("Liar", entry));
    EXPECT_THAT(log.All(), ElementsAre("internal error [Slots::GetSlot] SHOULD NEVER HAPPEN - this slot is not "
                                       "registered: Liar"));
}

TEST(RegistryTest, ASecondRegistrationKeepsTheFirst)
{
    LogLines log;
    Base object;
    UI::SignalType<UI::e_void_void> first;
    UI::SignalType<UI::e_void_int> second;
    object.RegisterSignal("Changed", &first);
    // The second signal has another signature, so the entry read below shows which registration
    // survived.
    object.RegisterSignal("Changed", &second);
    std::vector<std::string> calls;
    object.RegisterSlot("Set", Recorder<UI::e_void_int>(calls, "first"));
    object.RegisterSlot("Set", Recorder<UI::e_void_string>(calls, "second"));

    UI::SignalSlotEntry entry;
    ASSERT_TRUE(object.GetSignal("Changed", entry));
    EXPECT_EQ(entry.mSignature, UI::e_void_void);
    EXPECT_EQ(boost::any_cast<UI::SignalType<UI::e_void_void>*>(entry.mValue), &first);
    ASSERT_TRUE(object.GetSlot("Set", entry));
    EXPECT_EQ(entry.mSignature, UI::e_void_int);
    EXPECT_THAT(log.All(),
                ElementsAre("internal warning [RegisterSignal] signal is registered for the second time : Changed",
                            "internal warning [RegisterSlot] slot is registered for the second time : Set"));
}

TEST(RegistryTest, SignalsAndSlotsOfOneNameAndNamesOfOtherCaseAreSeparate)
{
    std::vector<std::string> calls;
    Base object;
    UI::SignalType<UI::e_void_int> signal;
    object.RegisterSignal("Value", &signal);
    object.RegisterSlot("Value", Recorder<UI::e_void_string>(calls, "lower"));
    object.RegisterSlot("VALUE", Recorder<UI::e_void_int>(calls, "upper"));
    UI::SignalSlotEntry signalEntry;
    UI::SignalSlotEntry slotEntry;
    ASSERT_TRUE(object.GetSignal("Value", signalEntry));
    ASSERT_TRUE(object.GetSlot("Value", slotEntry));
    EXPECT_EQ(signalEntry.mSignature, UI::e_void_int);
    EXPECT_EQ(slotEntry.mSignature, UI::e_void_string);
    ASSERT_TRUE(object.GetSlot("VALUE", slotEntry));
    EXPECT_EQ(slotEntry.mSignature, UI::e_void_int);
}

TEST(RegistryTest, EntryCopiesShareSignalsAndOwnSlotFunctions)
{
    std::vector<std::string> calls;
    Base object;
    UI::SignalType<UI::e_void_int> signal;
    object.RegisterSignal("Value", &signal);
    object.RegisterSlot("Set", Recorder<UI::e_void_int>(calls, "Set"));

    UI::SignalSlotEntry signalEntry;
    ASSERT_TRUE(object.GetSignal("Value", signalEntry));
    const UI::SignalSlotEntry signalCopy = signalEntry;
    boost::signals2::scoped_connection connection =
        signal.connect([&calls](int value) { calls.push_back(CallText("direct", value)); });
    (*boost::any_cast<UI::SignalType<UI::e_void_int>*>(signalCopy.mValue))(3);

    {
        // This entry is destroyed before the next lookup, which must still deliver a working
        // function.
        UI::SignalSlotEntry slotCopy;
        ASSERT_TRUE(object.GetSlot("Set", slotCopy));
    }
    UI::SignalSlotEntry slotEntry;
    ASSERT_TRUE(object.GetSlot("Set", slotEntry));
    boost::any_cast<const UI::SlotType<UI::e_void_int>&>(slotEntry.mValue)(4);
    EXPECT_THAT(calls, ElementsAre("direct(3)", "Set(4)"));
    // boost::any_cast needs the exact stored type; asking for another signature's pointer throws.
    EXPECT_THROW((void)boost::any_cast<UI::SignalType<UI::e_void_void>*>(signalCopy.mValue), boost::bad_any_cast);
}

TEST(RegistryTest, FixedRegistrationsAreFoundWithoutAHook)
{
    std::vector<std::string> calls;
    Widget widget(calls);
    UI::SignalType<UI::e_void_void> rebuild;
    widget.RegisterSignal("GuiWillRebuild", &rebuild);
    UI::SignalSlotEntry entry;
    EXPECT_TRUE(widget.GetSignal("GuiWillRebuild", entry));
    EXPECT_EQ(widget.Signal<UI::e_void_void>(), nullptr);
}
