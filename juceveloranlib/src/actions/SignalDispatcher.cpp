/*
 * Routes one incoming signal family to an ordered list of targets. Create reads an XML element,
 * gathers the targets, has BuildFamilySlots connect one outgoing signal per real target and
 * register the family's slots, and only then connects the source signal to the dispatcher. At run
 * time a registered slot works out which targets and arguments apply, and passes them through one
 * of the EmitTo helpers to Emit, which checks the enabled flag. The signals are stored without
 * their type, so a family has to connect and emit with the same signature code. Setup errors
 * throw, while a bad index at run time is logged and dropped.
 */
#include "juceveloranlib/src/actions/SignalDispatcher.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"

#include <cmath>
#include <functional>

namespace Veloran::JuceVeloranLib
{
namespace
{
using UI::SignalType;

// Accepts "_" or plain decimal digits, so "12" passes while "", "-1" and "+3" fail. Reindex relies
// on this check having been made at setup when it converts an entry to a number.
bool IsTableItem(const std::string& item)
{
    if (item == "_")
        return true;
    if (item.empty())
        return false;
    for (const char c : item)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The "arguments" text split at every ","; a "," at the very start is skipped.
std::vector<std::string> SplitArguments(const std::string& text)
{
    // Drops one leading comma at most: ",3,_" is split as "3,_", and ",,3" as ",3".
    const std::string rest = !text.empty() && text.front() == ',' ? text.substr(1) : text;
    return ActionSupport::Split(rest, ',');
}
} // namespace

SignalDispatcher::SignalDispatcher(const std::string& name, std::string family, int generatedSlots,
                                   std::vector<std::string> arguments, bool hasArguments)
    : NonVisualAction(name), mFamily(std::move(family)), mGeneratedSlots(generatedSlots),
      mArguments(std::move(arguments)), mHasArguments(hasArguments)
{
    // Registered whatever the family is. Zero and negative values disable, and a dispatcher starts
    // enabled.
    RegisterSlot("Enable", std::function<void(int)>([this](int v) { mEnabled = v > 0; }));
}

SignalDispatcher::~SignalDispatcher()
{
    // Called in the destructor's body, while the members still exist: the registered slots capture
    // this and read the targets, the tables and the stored values.
    EndSlotConnections();
}

// Builds a complete dispatcher or throws; on a throw the unique_ptr destroys the partly built
// object, so a caller never receives one. The order is fixed: targets first, then the slots that
// depend on them, then the source connection.
std::unique_ptr<SignalDispatcher> SignalDispatcher::Create(const XmlTools::Node* node, const std::string& title,
                                                           UI::UIBuilder& builder)
{
    UI::BuildContext& context = builder.GetBuildContext();
    const std::string slotText = ActionSupport::RequiredAttribute(node, "slot_transfered", builder);
    // The family is the text before the first "(" when the text ends with ")", and otherwise the
    // whole text. The full text is kept as well, because the source connection at the end uses it.
    std::string family = slotText;
    if (!slotText.empty() && slotText.back() == ')')
        family = slotText.substr(0, slotText.find('('));
    const std::string name = UI::SubstituteConstants(title, context.mStringConstants);

    int generated = 0;
    std::string text;
    if (ActionSupport::Attribute(node, "nb-generated-slots", text))
    {
        // The count may be an expression over the builder's numeric constants. The range is
        // checked on the double, before the cast, since converting NaN or a value too large for
        // int is undefined.
        const double value = ArithmeticExpression::evaluate(text, context.mNumericConstants);
        if (!std::isfinite(value) || value < 0.0 || value > kMaxGeneratedSlots)
            VELORAN_THROW("SignalDispatcher " + name + ": 'nb-generated-slots' must be between 0 and " +
                          std::to_string(kMaxGeneratedSlots) + ", not " + text);
        // Truncates toward zero: 2.7 gives 2 slots.
        generated = static_cast<int>(value);
    }
    std::vector<std::string> arguments;
    const bool hasArguments = ActionSupport::Attribute(node, "arguments", text);
    if (hasArguments)
        arguments = SplitArguments(text);

    auto dispatcher = std::make_unique<SignalDispatcher>(name, family, generated, std::move(arguments), hasArguments);
    UI::ForEachChildNode(node, context, [&](const XmlTools::Node* child) {
        const std::string element(UI::NameOf(child));
        if (element != "target")
            VELORAN_THROW("[SIGNAL DISPATCHER] Unknown node " + element);
        Target target;
        // A child without a title is a placeholder: it keeps its position in the list, so with
        // targets A, placeholder, B the index 2 still reaches B and index 1 emits nothing.
        if (!ActionSupport::SubstitutedAttribute(child, "title", builder, target.mTitle))
        {
            if (child->first_attribute() != nullptr)
                VELORAN_THROW("SignalDispatcher : a child with no title can't have any attributes");
            dispatcher->AddTarget(std::move(target));
            return;
        }
        // Components are looked up before actions, so a component wins when both carry the same
        // title.
        if (UI::SmartComponent* component = builder.FindComponent(target.mTitle))
            target.mReceiver = component;
        else if (UI::ISmartComponentListener* action = builder.FindAction(target.mTitle))
        {
            // A listener need not have slots, hence the checked cast and the separate error for an
            // action that was found but can't receive.
            target.mReceiver = dynamic_cast<UI::Slots*>(action);
            if (target.mReceiver == nullptr)
                VELORAN_THROW("The SignalDispatcher target component " + target.mTitle + " has no slots.");
        }
        else
            VELORAN_THROW("The SignalDispatcher target component " + target.mTitle + " has not been found.");
        target.mSlot = ActionSupport::RequiredAttribute(child, "slot", builder);
        dispatcher->AddTarget(std::move(target));
    });
    // Must follow the last AddTarget, as it connects only the targets present now, and precede the
    // source connection, which needs the slots to be registered.
    dispatcher->BuildFamilySlots();

    std::string signal;
    std::string source;
    // When no signal owner is found, the dispatcher is still returned, with its targets connected
    // but no source.
    if (UI::Signals* owner = UI::FindSignalsOwner(context, node, signal, source))
        UI::SignalConnector(*owner, *dispatcher).Connect(signal, slotText);
    return dispatcher;
}

void SignalDispatcher::CheckNoArguments() const
{
    // Tests the flag rather than the list, so an attribute that was found but produced no items is
    // refused too.
    if (mHasArguments)
        VELORAN_THROW("SignalDispatcher " + mName + ": \"arguments\" are useless for slot " + mFamily);
}

void SignalDispatcher::CheckAtMostOneTarget() const
{
    // Placeholders count here, since they occupy an entry in the list.
    if (mTargets.size() > 1)
        VELORAN_THROW("The SignalDispatcher " + mName + " cannot have more than one child for slot " + mFamily);
}

// Gives each real target its own signal object, which is what lets a family address one target
// without reaching the others. Code must match the one later given to Emit for this family.
template <UI::SignalSignature Code>
void SignalDispatcher::ConnectTargets()
{
    bool failed = false;
    int number = 1;
    for (Target& target : mTargets)
    {
        if (target.mReceiver == nullptr)
            continue;
        auto signal = std::make_shared<SignalType<Code>>();
        // Numbers start at 1 and skip placeholders, so they are not target indexes: for A,
        // placeholder, B the names are "__1" for A and "__2" for B, whose index is 2.
        const std::string signalName = "__" + std::to_string(number);
        // The registry is handed a raw pointer; mSignal in the target owns the object and keeps
        // its address stable even if the vector moves its elements.
        RegisterSignal(signalName, signal.get());
        target.mSignal = signal;
        if (!UI::SignalConnector(*this, *target.mReceiver).Connect(signalName, target.mSlot))
        {
            // The registry keeps the name; the object fails as a whole below.
            failed = true;
            VLOG("gui", 4,
                 "SignalDispatcher " + mName + ": Can't connect " + mFamily + " to slot " + target.mSlot +
                     " of component " + target.mTitle);
        }
        ++number;
    }
    // Thrown after the loop, so that the log holds a line for each target that failed and not just
    // the first.
    if (failed)
        VELORAN_THROW("SignalDispatcher " + mName + ": failed to connect to children slots.");
}

// The single point where a signal leaves, so disabling stops every family here. The cast from void
// is valid only if ConnectTargets ran with the same Code; the compiler can't check that pairing.
template <UI::SignalSignature Code, class... Args>
void SignalDispatcher::Emit(Target& target, Args... args)
{
    if (!mEnabled || !target.mSignal)
        return;
    // Held for the emission: a slot may take the dispatcher's targets apart.
    const std::shared_ptr<void> hold = target.mSignal;
    UI::EmitSignal(static_cast<SignalType<Code>*>(hold.get()), args...);
}

template <UI::SignalSignature Code, class... Args>
void SignalDispatcher::EmitToTarget(int index, Args... args)
{
    if (index < 0 || index >= static_cast<int>(mTargets.size()))
    {
        VLOG("gui", 4, "The SignalDispatcher " + mName + " doesnt have children index " + std::to_string(index));
        return;
    }
    // A placeholder's index is in range, so it passes without a log line and Emit drops it for
    // want of a signal.
    Emit<Code>(mTargets[static_cast<std::size_t>(index)], args...);
}

template <UI::SignalSignature Code, class... Args>
void SignalDispatcher::EmitToAll(Args... args)
{
    // Indexed, with the size read again on each pass, so no iterator is kept across an emission
    // whose slots might change the list.
    for (std::size_t i = 0; i < mTargets.size(); ++i)
        Emit<Code>(mTargets[i], args...);
}

template <UI::SignalSignature Code, class... Args>
void SignalDispatcher::EmitToFirst(Args... args)
{
    if (!mTargets.empty())
        Emit<Code>(mTargets.front(), args...);
}

// Registers two slots per input, such as "And_0" and "AndNot_0", both writing the same state
// entry, so the last call on either one decides that input.
void SignalDispatcher::RegisterLogicSlots(const std::string& prefix, bool isAnd, bool isVoid)
{
    CheckNoArguments();
    if (isVoid)
        ConnectTargets<UI::e_void_void>();
    else
        ConnectTargets<UI::e_void_int>();
    if (mGeneratedSlots == 0)
        VELORAN_THROW("SignalDispatcher " + mName + ": slot " + mFamily + " requires a 'nb-generated-slots' attribute");
    if (mTargets.empty())
        VELORAN_THROW("The SignalDispatcher " + mName + " must have at least one child for slot " + mFamily);
    for (int i = 0; i < mGeneratedSlots; ++i)
    {
        RegisterSlot(prefix + "_" + std::to_string(i),
                     std::function<void(int)>([this, i, isAnd, isVoid](int v) { UpdateLogic(i, v, isAnd, isVoid); }));
        RegisterSlot(prefix + "Not_" + std::to_string(i), std::function<void(int)>([this, i, isAnd, isVoid](int v) {
                         // Only zero turns the input on here. A negative value is off through this
                         // slot and through the plain one, which needs a value above zero.
                         UpdateLogic(i, v == 0 ? 1 : 0, isAnd, isVoid);
                     }));
    }
    // One entry per input, plus a last one for the previous output. That one starts as kNoOutput,
    // which equals neither 0 nor 1, so the first update is never mistaken for a repeat.
    mLogicStates.assign(static_cast<std::size_t>(mGeneratedSlots) + 1, 0);
    mLogicStates.back() = kNoOutput;
}

// Stores one input, recomputes the output over all of them and emits only on a change. With "And"
// and two inputs: And_0(1) gives states 1,0 and emits 0 as the first output; And_1(1) emits 1;
// And_1(5) stays on and emits nothing.
void SignalDispatcher::UpdateLogic(int input, std::int32_t value, bool isAnd, bool isVoid)
{
    const std::size_t inputs = mLogicStates.size() - 1;
    mLogicStates[static_cast<std::size_t>(input)] = value;
    // Starts from the neutral value, true for and, false for or, so that the first input alone
    // decides the first step.
    bool output = isAnd;
    for (std::size_t i = 0; i < inputs; ++i)
    {
        const bool on = mLogicStates[i] > 0;
        output = isAnd ? output && on : output || on;
    }
    std::int32_t& last = mLogicStates.back();
    if (last != kNoOutput && output == (last > 0))
        return;
    // Recorded before emitting, so a slot that calls back into an input compares with the new
    // output. It is recorded while disabled too: a change made then is not sent on enabling, and
    // the next emission waits for another change.
    last = output ? 1 : 0;
    // The void forms fire only when the output turns on; it must go off before they can fire
    // again. A first output of off is stored without a signal.
    if (!isVoid)
        EmitToAll<UI::e_void_int>(output ? 1 : 0);
    else if (output)
        EmitToAll<UI::e_void_void>();
}

// With the table "3,_,7", index 0 gives 3, index 1 is dropped silently, index 2 gives 7 and index
// 3 is reported. On false, number must not be used.
bool SignalDispatcher::Reindex(int index, int& number)
{
    const auto report = [&] {
        // Widened with its sign and then shown as unsigned, so -1 appears in the log as
        // 18446744073709551615.
        const auto shown = static_cast<std::uint64_t>(static_cast<std::int64_t>(index));
        VLOG("gui", 4,
             "Index " + std::to_string(shown) + " out of range for SignalDispatcher " + mName +
                 (mFamily == "ReindexInt1" ? " in Reindex_IdxFirst mode." : " in Reindex mode."));
    };
    if (index < 0 || index >= static_cast<int>(mArguments.size()))
    {
        report();
        return false;
    }
    const std::string& item = mArguments[static_cast<std::size_t>(index)];
    if (item == "_")
        return false;
    number = ActionSupport::PlainInt(item);
    // Having no target is reported with the same out-of-range text, even though the index was
    // found in the table.
    if (mTargets.empty())
    {
        report();
        return false;
    }
    return true;
}

// Meant to run once, after the targets are added. Each branch checks its own rules, connects with
// the signature its targets receive, then registers slots with the signature the source sends; the
// two often differ, as the index is consumed, added or replaced on the way.
void SignalDispatcher::BuildFamilySlots()
{
    using F = std::string;
    const F& f = mFamily;
    if (f == "TransfertVoidToChildren" || f == "TransfertIntToChildren" || f == "TransfertStringToChildren")
    {
        CheckNoArguments();
        if (f == "TransfertVoidToChildren")
        {
            ConnectTargets<UI::e_void_void>();
            RegisterSlot(f, std::function<void(int)>([this](int index) { EmitToTarget<UI::e_void_void>(index); }));
        }
        else if (f == "TransfertIntToChildren")
        {
            ConnectTargets<UI::e_void_int>();
            // The index comes second in the incoming call and is consumed here: (42, 1) sends 42
            // to the target at position 1.
            RegisterSlot(f, std::function<void(int, int)>(
                                [this](int value, int index) { EmitToTarget<UI::e_void_int>(index, value); }));
        }
        else
        {
            ConnectTargets<UI::e_void_string>();
            RegisterSlot(f, std::function<void(const std::string&, int)>([this](const std::string& value, int index) {
                             EmitToTarget<UI::e_void_string, const std::string&>(index, value);
                         }));
        }
        return;
    }
    if (f == "Void_AddIdx" || f == "String_AddIdx" || f == "Double_AddIdx")
    {
        CheckNoArguments();
        CheckAtMostOneTarget();
        if (f == "Void_AddIdx")
            ConnectTargets<UI::e_void_int>();
        else if (f == "String_AddIdx")
            ConnectTargets<UI::e_void_string_int>();
        else
            ConnectTargets<UI::e_void_double_int>();
        // Each slot carries its own number: with three generated slots, a call to "Void_AddIdx_2"
        // sends 2. A count of 0 registers none.
        for (int i = 0; i < mGeneratedSlots; ++i)
        {
            const std::string slot = f + "_" + std::to_string(i);
            if (f == "Void_AddIdx")
                RegisterSlot(slot, std::function<void()>([this, i] { EmitToFirst<UI::e_void_int>(i); }));
            else if (f == "String_AddIdx")
                RegisterSlot(slot, std::function<void(const std::string&)>([this, i](const std::string& s) {
                                 // The emission passes a reference, so a local copy keeps the text
                                 // unchanged if a slot modifies the caller's string meanwhile.
                                 const std::string copy = s;
                                 EmitToFirst<UI::e_void_string_int, const std::string&, int>(copy, i);
                             }));
            else
                RegisterSlot(slot, std::function<void(double)>(
                                       [this, i](double x) { EmitToFirst<UI::e_void_double_int>(x, i); }));
        }
        return;
    }
    if (f == "SignalAllVoid")
    {
        CheckNoArguments();
        ConnectTargets<UI::e_void_void>();
        RegisterSlot(f, std::function<void()>([this] { EmitToAll<UI::e_void_void>(); }));
        return;
    }
    if (f == "SignalAllInt")
    {
        CheckNoArguments();
        ConnectTargets<UI::e_void_int>();
        RegisterSlot(f, std::function<void(int)>([this](int v) {
                         // Stored before emitting, and even while disabled, so enabling and then
                         // calling "Reemit" delivers the latest value. Until a first value
                         // arrives, "Reemit" does nothing.
                         mStoredInt = v;
                         mValueStored = true;
                         EmitToAll<UI::e_void_int>(v);
                     }));
        RegisterSlot("Reemit", std::function<void()>([this] {
                         if (mValueStored)
                             EmitToAll<UI::e_void_int>(mStoredInt);
                     }));
        return;
    }
    if (f == "SignalAllString")
    {
        CheckNoArguments();
        ConnectTargets<UI::e_void_string>();
        RegisterSlot(f, std::function<void(const std::string&)>([this](const std::string& s) {
                         mStoredString = s;
                         mValueStored = true;
                         const std::string copy = s;
                         EmitToAll<UI::e_void_string, const std::string&>(copy);
                     }));
        RegisterSlot("Reemit", std::function<void()>([this] {
                         if (!mValueStored)
                             return;
                         // Emitting mStoredString itself would let a slot that sends a new string
                         // here change the text before the later targets have received it.
                         const std::string copy = mStoredString;
                         EmitToAll<UI::e_void_string, const std::string&>(copy);
                     }));
        return;
    }
    if (f == "SignalAllDoubleDouble")
    {
        CheckNoArguments();
        ConnectTargets<UI::e_void_double_double>();
        RegisterSlot(f, std::function<void(double, double)>([this](double a, double b) {
                         mStoredFirst = a;
                         mStoredSecond = b;
                         mValueStored = true;
                         EmitToAll<UI::e_void_double_double>(a, b);
                     }));
        RegisterSlot("Reemit", std::function<void()>([this] {
                         if (mValueStored)
                             EmitToAll<UI::e_void_double_double>(mStoredFirst, mStoredSecond);
                     }));
        return;
    }
    if (f == "SignalAllDouble")
    {
        CheckNoArguments();
        ConnectTargets<UI::e_void_double>();
        RegisterSlot(f, std::function<void(double)>([this](double x) {
                         mStoredDouble = x;
                         mValueStored = true;
                         EmitToAll<UI::e_void_double>(x);
                     }));
        RegisterSlot("Reemit", std::function<void()>([this] {
                         if (mValueStored)
                             EmitToAll<UI::e_void_double>(mStoredDouble);
                     }));
        return;
    }
    if (f == "And" || f == "AndVoid" || f == "Or" || f == "OrVoid")
    {
        const bool isAnd = f == "And" || f == "AndVoid";
        RegisterLogicSlots(isAnd ? "And" : "Or", isAnd, f == "AndVoid" || f == "OrVoid");
        return;
    }
    if (f == "ReindexVoid" || f == "ReindexInt1" || f == "ReindexInt2" || f == "ReindexString")
    {
        CheckAtMostOneTarget();
        if (!mHasArguments)
            VELORAN_THROW("SignalDispatcher " + mName + ": must have an \"arguments\" attribute for slot " + f);
        // Checked at setup, so that a bad table stops creation instead of surfacing when its index
        // is first used.
        for (const std::string& item : mArguments)
            if (!IsTableItem(item))
                VELORAN_THROW("SignalDispatcher " + mName + ": bad argument \"" + item + "\"  for " + f +
                              ". Expected integer or \"_\".");
        if (f == "ReindexVoid")
        {
            ConnectTargets<UI::e_void_int>();
            RegisterSlot(f, std::function<void(int)>([this](int index) {
                             int number = 0;
                             if (Reindex(index, number))
                                 EmitToFirst<UI::e_void_int>(number);
                         }));
        }
        else if (f == "ReindexInt1" || f == "ReindexInt2")
        {
            ConnectTargets<UI::e_void_int_int>();
            // Says which argument is looked up; the other passes unchanged. With the table
            // "3,_,7", ReindexInt1 turns (2, 9) into (7, 9), and ReindexInt2 turns (9, 2) into (9,
            // 7).
            const bool indexFirst = f == "ReindexInt1";
            RegisterSlot(f, std::function<void(int, int)>([this, indexFirst](int a, int b) {
                             int number = 0;
                             if (indexFirst && Reindex(a, number))
                                 EmitToFirst<UI::e_void_int_int>(number, b);
                             else if (!indexFirst && Reindex(b, number))
                                 EmitToFirst<UI::e_void_int_int>(a, number);
                         }));
        }
        else
        {
            ConnectTargets<UI::e_void_string_int>();
            RegisterSlot(f, std::function<void(const std::string&, int)>([this](const std::string& s, int index) {
                             int number = 0;
                             if (Reindex(index, number))
                             {
                                 const std::string copy = s;
                                 EmitToFirst<UI::e_void_string_int, const std::string&, int>(copy, number);
                             }
                         }));
        }
        return;
    }
    if (f == "DropInt" || f == "DropIntInt" || f == "DropString" || f == "DropStringInt")
    {
        CheckNoArguments();
        // A lone placeholder satisfies this count, and the slot then emits nothing.
        if (mTargets.size() != 1)
            VELORAN_THROW("The SignalDispatcher " + mName + " must have exactly one child for slot " + f);
        ConnectTargets<UI::e_void_void>();
        if (mGeneratedSlots != 0)
            VELORAN_THROW("SignalDispatcher " + mName + ": slot " + f + " doesn't use 'nb-generated-slots' attribute.");
        // Captures this by value, so the slots below can each keep a copy after this function
        // returns.
        const auto drop = [this] { EmitToFirst<UI::e_void_void>(); };
        if (f == "DropInt")
            RegisterSlot(f, std::function<void(int)>([drop](int) { drop(); }));
        else if (f == "DropIntInt")
            RegisterSlot(f, std::function<void(int, int)>([drop](int, int) { drop(); }));
        else if (f == "DropString")
            RegisterSlot(f, std::function<void(const std::string&)>([drop](const std::string&) { drop(); }));
        else
            RegisterSlot(f, std::function<void(const std::string&, int)>([drop](const std::string&, int) { drop(); }));
        return;
    }
    // Reached only when no branch above matched. Names are compared exactly, case included, so a
    // misspelt family fails at creation.
    VELORAN_THROW("The SignalDispatcher " + mName + " cannot handle slot " + f);
}
} // namespace Veloran::JuceVeloranLib
