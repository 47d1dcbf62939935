/*
 * Tests the argument lists that adapt a signal's arguments to a slot's parameters, from the
 * tokenizer up to the emitted call. The pair test generates a list for each combination of signal
 * and slot signature, works out the values the slot should get, and compares them with the
 * recorded call. Other tests pin down error messages, argument order, string identity, slot copies
 * and allocations. Most of them connect first, then emit, then compare a vector of call texts that
 * the Widget objects share by reference, so that vector is declared before the widgets.
 */
#include "basictools/testing/AllocationCounter.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/SignalTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SignalTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// Adds no creation on demand, so it has just the slots a test registers itself. It also serves as
// the slot side for handmade entries.
struct Owner : UI::Slots, UI::Signals
{};

// Channel, level and function as LogLines::All renders them, with the line number already removed;
// the tests append the rest of the message.
const std::string kTokenizer = "description error [SignalConnector::TokenizeAdapterArgs] Bad argument list: ";

// Signal argument k (from 1) of each type, as the pair test emits them.
template <class T>
T SignalValue(int k)
{
    // The value depends on the position, so two swapped arguments of one type show up in the call
    // text: ints 1 and 2 give 11 and 21. The fractions are exact in binary, which keeps the
    // comparison free of rounding.
    if constexpr (std::is_same_v<T, int>)
        return 10 * k + 1;
    else if constexpr (std::is_same_v<T, float>)
        return 0.5f * static_cast<float>(k);
    else if constexpr (std::is_same_v<T, double>)
        return 1.25 * k;
    else
        return logtest::Numbered("s", k);
}

// A constant of each type for slot argument i (from 0): its token and value.
template <class T>
std::pair<std::string, T> Constant(int i)
{
    // The ints start at 100 and so cannot be mistaken for signal values such as 11 or 21. The
    // string holds a comma and spaces inside its quotes, so it arrives whole only if the tokenizer
    // respects quoting; the double covers a sign and an exponent.
    if constexpr (std::is_same_v<T, int>)
        return {std::to_string(100 + i), 100 + i};
    else if constexpr (std::is_same_v<T, float>)
        return {"0.75", 0.75f};
    else if constexpr (std::is_same_v<T, double>)
        return {"-2.5e1", -25.0};
    else
        return {"'c " + std::to_string(i) + ", x'", "c " + std::to_string(i) + ", x"};
}

template <std::size_t K, class Tuple, class T>
void TakeIfChosen(const Tuple& values, int chosen, T& target)
{
    // The position is known only at run time, so the code for every K is compiled; this test drops
    // the assignments between unlike types, such as a string to an int.
    if constexpr (std::is_same_v<std::tuple_element_t<K, Tuple>, T>)
    {
        // K counts from 0, while chosen counts from 1 like the $ tokens.
        if (static_cast<int>(K) + 1 == chosen)
            target = std::get<K>(values);
    }
}

// Tries each tuple index in turn, and at most one matches chosen. For a signal without arguments
// the pack is empty and the parameters go unused, hence the attributes.
template <class Tuple, class T, std::size_t... K>
void TakeSignalValue([[maybe_unused]] const Tuple& values, [[maybe_unused]] int chosen, [[maybe_unused]] T& target,
                     std::index_sequence<K...>)
{
    (TakeIfChosen<K>(values, chosen, target), ...);
}

// Slot argument I takes a signal argument of its type when there is one
// (rotated, so that several of one type are swapped), else a constant.
template <SignalSignature Signal, SignalSignature Slot, std::size_t I>
void BindSlotArgument(const UI::SignatureValues<Signal>& signalValues, UI::SignatureValues<Slot>& expected,
                      std::vector<std::string>& tokens)
{
    using T = std::tuple_element_t<I, UI::SignatureValues<Slot>>;
    // Collects the 1-based signal positions whose type is T. For a (string, int, int) signal and T
    // = int that is {2, 3}.
    std::vector<int> positions;
    for (int k = 1; k <= UI::kArity<Signal>; ++k)
        if (UI::ArgumentIs<Signal, T>(k))
            positions.push_back(k);
    // This case has to leave the function here, because the modulo below would divide by zero on
    // an empty vector.
    if (positions.empty())
    {
        auto [token, value] = Constant<T>(static_cast<int>(I));
        tokens.push_back(token);
        std::get<I>(expected) = value;
        return;
    }
    // With positions {2, 3}, slot argument 0 takes positions[1], which is $3, and argument 1 takes
    // positions[0], which is $2. With a single match the same signal argument is repeated.
    const int chosen = positions[(I + 1) % positions.size()];
    tokens.push_back("$" + std::to_string(chosen));
    TakeSignalValue(signalValues, chosen, std::get<I>(expected), std::make_index_sequence<UI::kArity<Signal>>());
}

// Values are numbered from 1: a (double, int) signal gets 1.25 and 21.
template <class Tuple, std::size_t... K>
void FillSignalValues(Tuple& values, std::index_sequence<K...>)
{
    ((std::get<K>(values) = SignalValue<std::tuple_element_t<K, Tuple>>(static_cast<int>(K) + 1)), ...);
}

// The comma fold runs from left to right, so the tokens are pushed in the order of the slot's
// parameters.
template <SignalSignature Signal, SignalSignature Slot, std::size_t... I>
void BindSlotArguments(const UI::SignatureValues<Signal>& signalValues, UI::SignatureValues<Slot>& expected,
                       std::vector<std::string>& tokens, std::index_sequence<I...>)
{
    (BindSlotArgument<Signal, Slot, I>(signalValues, expected, tokens), ...);
}

// The argument list of one pair, the values the signal is emitted with and
// the values the slot must get.
template <SignalSignature Signal, SignalSignature Slot>
std::string ArgumentList(UI::SignatureValues<Signal>& signalValues, UI::SignatureValues<Slot>& expected)
{
    // The signal values have to be filled first, since binding copies them into expected.
    FillSignalValues(signalValues, std::make_index_sequence<UI::kArity<Signal>>());
    std::vector<std::string> tokens;
    BindSlotArguments<Signal, Slot>(signalValues, expected, tokens, std::make_index_sequence<UI::kArity<Slot>>());
    std::string list;
    // The uneven spaces around the comma make the tokenizer trim both ends of a token. A slot
    // without parameters leaves the list empty.
    for (const std::string& token : tokens)
        list += (list.empty() ? "" : " ,  ") + token;
    return list;
}

template <SignalSignature Signal, SignalSignature Slot>
void CheckPair()
{
    SCOPED_TRACE(std::string(UI::SignatureName(Signal)) + " -> " + std::string(UI::SignatureName(Slot)));
    LogLines log;
    std::vector<std::string> calls;
    Widget source(calls);
    Owner owner;
    UI::SignatureValues<Signal> signalValues;
    UI::SignatureValues<Slot> expected;
    const std::string list = ArgumentList<Signal, Slot>(signalValues, expected);

    // Both branches emit inside their own scope. In the first one this is required: the destructor
    // of target ends the connections to its slots.
    if constexpr (UI::IsSlotSignature(Slot))
    {
        Widget target(calls);
        ASSERT_TRUE(UI::SignalConnector(source, target).Connect(SignalName(Signal), SlotName(Slot) + "(" + list + ")"));
        std::apply([&](const auto&... values) { UI::EmitSignal(source.Signal<Signal>(), values...); }, signalValues);
    }
    else
    {
        // No such slot can be registered; the adapter connection exists all the same.
        UI::SignalSlotEntry signalEntry;
        // Asking for the entry also creates the signal on demand; until then source.Signal returns
        // null.
        ASSERT_TRUE(source.GetSignal(SignalName(Signal), signalEntry));
        // boost::any remembers the exact type put into it, so it matters that Recorder returns the
        // slot type of the signature and not a bare lambda.
        const UI::SignalSlotEntry slotEntry{SlotName(Slot), Slot, boost::any(Recorder<Slot>(calls, SlotName(Slot)))};
        ASSERT_TRUE(
            UI::SignalConnector::ConnectAdaptersFrom<Signal>(source, owner, signalEntry, slotEntry, std::string(list)));
        std::apply([&](const auto&... values) { UI::EmitSignal(source.Signal<Signal>(), values...); }, signalValues);
    }
    // Rendering the expected values with the same CallText as the recorder makes the comparison
    // depend on the values alone, not on formatting.
    const std::string call =
        std::apply([&](const auto&... values) { return CallText(SlotName(Slot), values...); }, expected);
    // ElementsAre also requires that there was exactly one call. The list is printed on failure,
    // to show which tokens were used.
    EXPECT_THAT(calls, ElementsAre(call)) << list;
    EXPECT_THAT(log.All(), IsEmpty());
}

// Connects an adapter between handmade entries (any slot signature).
template <SignalSignature Signal, SignalSignature Slot>
bool ConnectHandmade(Widget& source, Owner& owner, std::vector<std::string>& calls, std::string_view list)
{
    UI::SignalSlotEntry signalEntry;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns bool.
    EXPECT_TRUE(source.GetSignal(SignalName(Signal), signalEntry));
    const UI::SignalSlotEntry slotEntry{SlotName(Slot), Slot, boost::any(Recorder<Slot>(calls, SlotName(Slot)))};
    return UI::SignalConnector::ConnectAdaptersFrom<Signal>(source, owner, signalEntry, slotEntry, list);
}
} // namespace

TEST(SignalAdapterTest, EverySignalSignatureFeedsEverySlotSignature)
{
    int pairs = 0;
    ForEachSignature([&](auto signal) {
        ForEachSignature([&](auto slot) {
            CheckPair<decltype(signal)::value, decltype(slot)::value>();
            ++pairs;
        });
    });
    // 11 signal signatures times 11 slot signatures; adding a signature makes this fail until the
    // number is updated.
    EXPECT_EQ(pairs, 121);
}

// The count is compared with the slot's parameters, not the signal's arguments. The expected
// messages also name the adapter after the slot's signature.
TEST(SignalAdapterTest, TheTokenCountMustBeTheSlotsArity)
{
    struct Case
    {
        int signal;
        const char* slotText;
        const char* message;
    };
    // A list of spaces counts as zero tokens, as the Slot2 case shows. In the last case both $1
    // and $2 exist in the signal, yet two tokens are one too many for Slot8.
    const Case cases[] = {
        {0, "Slot1()",
         "[SignalAdapter<e_void_int>::ParseAdapterArgs] Bad number of arguments for slot Slot1. "
         "Expected 1, got 0."},
        {1, "Slot0($1)",
         "[SignalAdapter<e_void_void>::ParseAdapterArgs] Bad number of arguments for slot Slot0. "
         "Expected 0, got 1."},
        {2, "Slot2(   )",
         "[SignalAdapter<e_void_int_int>::ParseAdapterArgs] Bad number of arguments for slot Slot2. "
         "Expected 2, got 0."},
        {1, "Slot6($1)",
         "[SignalAdapter<e_void_string_int>::ParseAdapterArgs] Bad number of arguments for slot "
         "Slot6. Expected 2, got 1."},
        {9, "Slot8($1, $2)",
         "[SignalAdapter<e_void_double>::ParseAdapterArgs] Bad number of arguments for slot "
         "Slot8. Expected 1, got 2."},
    };
    for (const Case& c : cases)
    {
        // A new log and new widgets for each case keep lines and connections of one case from
        // counting in the next.
        LogLines log;
        std::vector<std::string> calls;
        Widget source(calls);
        Widget target(calls);
        EXPECT_FALSE(UI::SignalConnector(source, target).Connect(SignalName(c.signal), c.slotText));
        EXPECT_THAT(log.All(), ElementsAre(std::string("description error ") + c.message));
        EXPECT_THAT(UI::ConnectionsOf(source), IsEmpty());
    }
}

TEST(SignalAdapterTest, EmptyListsConnectArgumentlessSlotsToAnySignal)
{
    std::vector<std::string> calls;
    Widget source(calls);
    Widget target(calls);
    // Even codes use a list of two spaces and odd codes an empty one, so both spellings are
    // covered.
    for (int code = 0; code < UI::kSignalSignatureCount; ++code)
        EXPECT_TRUE(UI::SignalConnector(source, target).Connect(SignalName(code), code % 2 ? "Slot0()" : "Slot0(  )"));
    UI::EmitSignal(source.Signal<UI::e_void_string_int_int>(), std::string("x"), 1, 2);
    UI::EmitSignal(source.Signal<UI::e_void_double_double>(), 1.0, 2.0);
    // All signals are connected to the same slot, but just the two emitted ones call it, and their
    // values are dropped.
    EXPECT_THAT(calls, ElementsAre("Slot0()", "Slot0()"));
}

TEST(SignalAdapterTest, SignalArgumentsAreSkippedReorderedAndRepeated)
{
    std::vector<std::string> calls;
    Widget source(calls);
    Widget target(calls);
    Owner owner;
    UI::SignalConnector connector(source, target);
    ASSERT_TRUE(connector.Connect("Sig2", "Slot2($2, $1)"));
    ASSERT_TRUE(connector.Connect("Sig7", "Slot1($3)"));
    ASSERT_TRUE(connector.Connect("Sig7", "Slot2($2,$3)"));
    ASSERT_TRUE(connector.Connect("Sig1", "Slot6('a', $1)"));
    // A slot taking two strings cannot be registered, so its entry is handmade. The extra
    // parentheses keep the comma between the template arguments from splitting the macro argument.
    ASSERT_TRUE((ConnectHandmade<UI::e_void_string, UI::e_void_string_string>(source, owner, calls, "$1, $1")));
    // The worked example: ($2, 0.5) from (double, int) to (int, float).
    ASSERT_TRUE(connector.Connect("Sig10", "Slot3($2, 0.5)"));

    UI::EmitSignal(source.Signal<UI::e_void_int_int>(), 1, 2);
    // Two connections hang on this signal and fire in the order they were made: $3 gives Slot1(6),
    // then $2,$3 gives Slot2(5,6).
    UI::EmitSignal(source.Signal<UI::e_void_string_int_int>(), std::string("t"), 5, 6);
    UI::EmitSignal(source.Signal<UI::e_void_int>(), 9);
    UI::EmitSignal(source.Signal<UI::e_void_string>(), std::string("twice"));
    UI::EmitSignal(source.Signal<UI::e_void_double_int>(), 0.25, 7);
    EXPECT_THAT(calls, ElementsAre("Slot2(2,1)", "Slot1(6)", "Slot2(5,6)", "Slot6(\"a\",9)",
                                   "Slot5(\"twice\",\"twice\")", "Slot3(7,0.5)"));
}

// Compares addresses rather than text, because a copy would have equal contents.
TEST(SignalAdapterTest, StringsArePassedOnWithoutCopies)
{
    std::vector<const std::string*> seen;
    Owner target;
    target.RegisterSlot<void(const std::string&, int)>("Take",
                                                       [&](const std::string& text, int) { seen.push_back(&text); });
    std::vector<std::string> calls;
    Widget source(calls);
    // The connector is a temporary; the connection it makes lives on and fires at the emits below.
    ASSERT_TRUE(UI::SignalConnector(source, target).Connect("Sig6", "Take($1, 3)"));
    ASSERT_TRUE(UI::SignalConnector(source, target).Connect("Sig0", "Take('kept', 3)"));
    const std::string text = "emitted";
    // A named string is emitted so that its address can be compared; a temporary or copy along the
    // way would give another one.
    UI::EmitSignal(source.Signal<UI::e_void_string_int>(), text, 1);
    UI::EmitSignal(source.Signal<UI::e_void_void>());
    UI::EmitSignal(source.Signal<UI::e_void_void>());
    // The size is asserted because the lines below index the vector and read through its pointers.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], &text);
    // The adapter's own constant, the same object each time.
    EXPECT_EQ(*seen[1], "kept");
    EXPECT_EQ(seen[1], seen[2]);
}

TEST(SignalAdapterTest, TheFirstRefusedArgumentEndsTheAttempt)
{
    LogLines log;
    std::vector<std::string> calls;
    Widget source(calls);
    Owner owner;
    // Both x and y are unusable as ints, but the log must hold a single line, about argument 2.
    // The valid first argument does not leave a partial connection.
    EXPECT_FALSE((ConnectHandmade<UI::e_void_void, UI::e_void_string_int_int>(source, owner, calls, "'a', x, y")));
    EXPECT_THAT(log.All(), ElementsAre("description error Bad value 'x' for argument 2 of slot Slot7. Expected a "
                                       "int.\n(exception: invalid stoi argument)"));
    EXPECT_THAT(UI::ConnectionsOf(source), IsEmpty());
}

TEST(SignalAdapterTest, TheAdapterKeepsItsOwnCopyOfTheSlot)
{
    std::vector<std::string> calls;
    Widget source(calls);
    Owner target;
    target.RegisterSlot("Set", Recorder<UI::e_void_int>(calls, "first"));
    ASSERT_TRUE(UI::SignalConnector(source, target).Connect("Sig0", "Set(1)"));
    // A later registration of the name changes nothing of the connection.
    target.RegisterSlot("Set", Recorder<UI::e_void_int>(calls, "second"));
    // The adapter calls the function registered when the connection was made, hence first(1) and
    // not second(1).
    UI::EmitSignal(source.Signal<UI::e_void_void>());
    EXPECT_THAT(calls, ElementsAre("first(1)"));
}

TEST(AdapterTokenizerTest, ListsAndTheirTokens)
{
    struct Case
    {
        std::string list;
        std::vector<std::string> tokens;
        // The view after the call: trailing spaces are cut off, leading ones stay. A list of
        // nothing but spaces is left as it was.
        std::string shortened;
    };
    // A quote opens a quoted token only at the token's start, so a'b is plain text, and the other
    // kind of quote is ordinary inside a quoted token. Only spaces are trimmed; tabs stay part of
    // the token. Empty quotes make a token, unlike an empty list.
    const Case cases[] = {
        {"", {}, ""},
        {"   ", {}, "   "},
        {"$1", {"$1"}, "$1"},
        {" $1 , 0.5 ,'a b'   ", {"$1", "0.5", "'a b'"}, " $1 , 0.5 ,'a b'"},
        {"'a, b', `it's`", {"'a, b'", "`it's`"}, "'a, b', `it's`"},
        {"'x `y` z'", {"'x `y` z'"}, "'x `y` z'"},
        {"a'b, c", {"a'b", "c"}, "a'b, c"},
        {"1,\t2", {"1", "\t2"}, "1,\t2"},
        {"\t$1\t", {"\t$1\t"}, "\t$1\t"},
        {"a)b,'(c)'", {"a)b", "'(c)'"}, "a)b,'(c)'"},
        {"'',``", {"''", "``"}, "'',``"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("[" + c.list + "]");
        // The tokenizer changes this view and returns tokens that point into c.list, which
        // therefore has to outlive them.
        std::string_view view = c.list;
        std::vector<std::string_view> tokens;
        EXPECT_TRUE(UI::SignalConnector::TokenizeAdapterArgs(view, tokens, "Slot"));
        EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), c.tokens);
        EXPECT_EQ(view, c.shortened);
        // Shortening may move only the end of the view, never its start.
        EXPECT_EQ(view.data(), c.list.data());
        for (std::string_view token : tokens)
            EXPECT_TRUE(token.data() >= c.list.data() && token.data() + token.size() <= c.list.data() + c.list.size());
    }
}

TEST(AdapterTokenizerTest, MalformedLists)
{
    struct Case
    {
        std::string list;
        std::string message;
    };
    // The message quotes the list without its trailing spaces: "$1, " appears as S($1,). A comma
    // at the very end is reported before an open quote, as the second case shows. A space inside
    // an unquoted token counts as a missing comma.
    const Case cases[] = {
        {"$1, ", "S($1,): missing argument after last comma"},
        {"'abc, ", "S('abc,): missing argument after last comma"},
        {",", "S(,): missing argument after last comma"},
        {", 1", "S(, 1): missing argument before comma."},
        {"1, , 2", "S(1, , 2): missing argument before comma."},
        {"1,,2", "S(1,,2): missing argument before comma."},
        {"'abc", "S('abc): mismatched ' quote."},
        {"1, `abc  ", "S(1, `abc): mismatched ` quote."},
        {"$1 $2", "S($1 $2): missing comma after $1"},
        {"'a'b, 1", "S('a'b, 1): missing comma after 'a'"},
        {"'a' 'b'", "S('a' 'b'): missing comma after 'a'"},
        {"x, 'y'z", "S(x, 'y'z): missing comma after 'y'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("[" + c.list + "]");
        LogLines log;
        std::string_view view = c.list;
        std::vector<std::string_view> tokens;
        EXPECT_FALSE(UI::SignalConnector::TokenizeAdapterArgs(view, tokens, "S"));
        // One line is expected even where a list has more than one fault.
        EXPECT_THAT(log.All(), ElementsAre(kTokenizer + c.message));
    }
}

TEST(AdapterTokenizerTest, AMalformedListMakesNoConnection)
{
    LogLines log;
    std::vector<std::string> calls;
    Widget source(calls);
    Widget target(calls);
    // Slot2 takes two arguments, but the list already fails in the tokenizer, so no message about
    // the number of arguments follows.
    EXPECT_FALSE(UI::SignalConnector(source, target).Connect("Sig1", "Slot2($1 0)"));
    EXPECT_THAT(log.All(), ElementsAre(kTokenizer + "Slot2($1 0): missing comma after $1"));
    EXPECT_THAT(UI::ConnectionsOf(source), IsEmpty());
}

TEST(SignalAdapterTest, FiringAnAdapterAllocatesNothing)
{
    std::vector<std::string> calls;
    Widget source(calls);
    Owner target;
    double sum = 0;
    std::size_t length = 0;
    target.RegisterSlot<void(int, float)>("Numbers", [&](int i, float f) { sum += i + f; });
    // Adding to plain numbers keeps the slots themselves free of allocations, which recording call
    // texts would not.
    target.RegisterSlot<void(const std::string&, int)>(
        "Text", [&](const std::string& text, int i) { length += text.size() + i; });
    UI::SignalConnector connector(source, target);
    ASSERT_TRUE(connector.Connect("Sig10", "Numbers($2, 0.5)"));
    ASSERT_TRUE(connector.Connect("Sig4", "Text($1, 3)"));
    // The constant is made too long for the string's inline storage, so copying it on a call would
    // show up as an allocation.
    ASSERT_TRUE(connector.Connect("Sig0", "Text('a constant longer than any small-string buffer', 1)"));
    const std::string text(100, 'x');
    // Counting starts here, after the connections and the 100-character text have been made, so
    // their allocations are left out.
    Veloran::Testing::ScopedAllocationCount count;
    // The argumentless signal fires twice per round, once through EmitSignal and once by calling
    // the signal object directly.
    for (int i = 0; i < 100; ++i)
    {
        UI::EmitSignal(source.Signal<UI::e_void_double_int>(), 0.25, i);
        UI::EmitSignal(source.Signal<UI::e_void_string>(), text);
        UI::EmitSignal(source.Signal<UI::e_void_void>());
        (*source.Signal<UI::e_void_void>())();
    }
    // The count is stopped before the remaining checks, so that what they allocate cannot matter.
    EXPECT_EQ(count.Stop(), 0);
    // Each round adds i + 0.5: the numbers 0 to 99 sum to 4950 and the halves to 50, together
    // 5000.
    EXPECT_EQ(sum, 100 * 0.5 + 4950);
    // Per round the emitted text adds 100 + 3 = 103, and the constant of 46 characters adds 46 + 1
    // = 47 twice: 197 a round, 19700 in all.
    EXPECT_EQ(length, 100u * (103 + 2 * 47));
}
