// The recording fakes of the platform operations, made from the table (KSPlatformOperations.def):
// each records its call, then answers from its script or passes the call on to the build's real
// operation.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "FakePlatform.h"
#include "KSErrorCodes.h"
#include "Platform.h"

// The build's real operations, renamed when they are linked here (CMakeLists.txt).
#define KS_SERVICE(result, name, parameters)
// Each operation row becomes a prototype under the ksreal_ name, while service rows expand to
// nothing. The fakes below can then call the real operation although they carry its usual name
// themselves.
#define KS_OPERATION(result, name, label, parameters, arguments, recorded) result ksreal_##name parameters;
#include "KSPlatformOperations.def"
#undef KS_SERVICE
#undef KS_OPERATION

namespace fake {

// ---- Inputs as texts: pointers (and texts held through them) as whether they are given

static std::wstring Text(const std::wstring& text)
{
    return text;
}

static std::wstring Text(const std::string& text)
{
    // Each byte becomes one wide character without any decoding, so an ASCII text is recorded as
    // it reads.
    return std::wstring(text.begin(), text.end());
}

static std::wstring Text(const WStringPtr& text)
{
    // A null pointer and an empty text are both recorded as an empty text, so a test cannot tell
    // them apart here.
    return text ? *text : std::wstring();
}

static std::wstring Text(const StringPtr& text)
{
    return text ? Text(*text) : std::wstring();
}

static std::wstring Text(const boost::filesystem::path& path)
{
    return path.wstring();
}

static std::wstring Text(const boost::filesystem::directory_entry& entry)
{
    return entry.path().wstring();
}

static std::wstring Text(const CommandOutputPtr& output)
{
    // The comparison gives a bool, which selects Text(bool) and records "true" or "false" instead
    // of the output's content.
    return Text(output != nullptr);
}

template <class T>
std::wstring Text(T* pointer)
{
    return Text(pointer != nullptr);
}

// Takes integers and enums that have no overload of their own. Without it an int could convert
// equally well to bool or int64_t and the call would be ambiguous. Bool is left out so that flags
// keep their words.
template <class T, std::enable_if_t<(std::is_integral<T>::value && !std::is_same<T, bool>::value) ||
                                         std::is_enum<T>::value,
                                     int> = 0>
std::wstring Text(T number)
{
    // The cast leads to the plain Text(int64_t) function, which is preferred over this template,
    // so the call does not recurse. A short of 3 is recorded as "3".
    return Text(static_cast<int64_t>(number));
}

// Chosen for raw pointers, being more specialised than the overload below. That one accepts the
// remaining arguments, smart pointers included, and adds nothing.
template <class T>
void AddAddress(std::vector<const void*>& addresses, T* pointer)
{
    addresses.push_back(pointer);
}

template <class T>
void AddAddress(std::vector<const void*>&, const T&)
{
}

// The two lists do not run in step: a text followed by a raw pointer gives two texts but one
// address, so the pointer is addresses[0] and not addresses[1].
struct Inputs {
    std::vector<std::wstring> texts;
    std::vector<const void*> addresses;
};

template <class... Argument>
Inputs InputsOf(const Argument&... arguments)
{
    // Both folds run from left to right, so texts and addresses keep the order of the recorded
    // inputs.
    Inputs inputs;
    (inputs.texts.push_back(Text(arguments)), ...);
    (AddAddress(inputs.addresses, arguments), ...);
    return inputs;
}

// ---- Out values of a scripted call

// a code given out (as CreateOutputDescriptor's) is the call's
static void GiveOut(const Script&, short code, short& out)
{
    out = code;
}

static void GiveOut(const Script& script, short, std::wstring& out)
{
    // Without a scripted text the caller's variable keeps its value. The overloads for flags,
    // numbers and bytes follow the same rule.
    if (script.text)
        out = *script.text;
}

static void GiveOut(const Script& script, short, bool& out)
{
    if (script.flag)
        out = *script.flag;
}

static void GiveOut(const Script& script, short, int64_t& out)
{
    if (script.number)
        out = *script.number;
}

static void GiveOut(const Script& script, short, uint64_t& out)
{
    if (script.number)
        out = static_cast<uint64_t>(*script.number);
}

static void GiveOut(const Script& script, short, std::vector<unsigned char>& out)
{
    if (script.bytes)
        out = *script.bytes;
}

static void GiveOut(const Script& script, short, std::vector<std::wstring>& out)
{
    // Appends to the caller's list, so entries already there stay in front.
    if (script.texts)
        out.insert(out.end(), script.texts->begin(), script.texts->end());
}

static void GiveOut(const Script& script, short code, int64_t* out)
{
    // A null out pointer is skipped, otherwise the call goes to the reference overload. The other
    // pointer overloads do the same.
    if (out)
        GiveOut(script, code, *out);
}

static void GiveOut(const Script& script, short code, bool* out)
{
    if (out)
        GiveOut(script, code, *out);
}

static void GiveOut(const Script& script, short code, std::wstring* out)
{
    if (out)
        GiveOut(script, code, *out);
}

// the layout is not scrolled
static void GiveOut(const Script&, short, Point& out)
{
    out = Point();
}

// a folder read fails with the standard error (errc) of that number, and gives no entries
static void GiveOut(const Script&, short code, boost::system::error_code& out)
{
    if (code == 0)
        out.clear();
    else
        out.assign(code, boost::system::generic_category());
}

// an input
template <class T>
void GiveOut(const Script&, short, const T&)
{
}

// Offers each argument of the fake to GiveOut and lets overload resolution sort them: a changeable
// argument of a listed type is written, and a const one falls to the empty template. A by-value
// parameter of a listed type is overwritten too, but that touches only the fake's own copy.
struct Outs {
    const Script& script;
    short code;
    template <class... Argument>
    void operator()(Argument&... arguments) const
    {
        (GiveOut(script, code, arguments), ...);
    }
};

// ---- The result of a scripted call

template <class Result>
struct Answer;

// The general template has no body, so an operation with a result type not listed here stops the
// build instead of answering something arbitrary.
template <>
struct Answer<short> {
    static short Of(short code, const Script&) { return code; }
};

template <>
struct Answer<bool> {
    // The code is ignored for a bool result: a script with answer 0 and no flag returns false.
    static bool Of(short, const Script& script) { return script.flag.value_or(false); }
};

template <>
struct Answer<void> {
    static void Of(short, const Script&) {}
};

template <>
struct Answer<WStringPtr> {
    // The pointer is built even without a scripted text and then holds an empty one.
    static WStringPtr Of(short, const Script& script) { return MakeWStringPtr(script.text.value_or(L"")); }
};

template <>
struct Answer<int> {
    // The scripted code does not reach the caller: a scripted int result is -1 whatever the
    // answer.
    static int Of(short, const Script&) { return -1; }
};

// the scripted number of bytes read or written, none without one
template <>
struct Answer<size_t> {
    static size_t Of(short, const Script& script) { return static_cast<size_t>(script.number.value_or(0)); }
};

template <>
struct Answer<KSLinkStatus> {
    // The code is cast unchecked, so a script must give the numeric value of the wanted status.
    static KSLinkStatus Of(short code, const Script&) { return static_cast<KSLinkStatus>(code); }
};

template <>
struct Answer<std::shared_ptr<void>> {
    // A scripted call hands out no resource, so the caller takes its path for a null result. The
    // file and command output answers below work alike.
    static std::shared_ptr<void> Of(short, const Script&) { return nullptr; }
};

template <>
struct Answer<std::FILE*> {
    static std::FILE* Of(short, const Script&) { return nullptr; }
};

template <>
struct Answer<CommandOutputPtr> {
    static CommandOutputPtr Of(short, const Script&) { return nullptr; }
};

template <>
struct Answer<LaunchOutcome> {
    static LaunchOutcome Of(short code, const Script& script)
    {
        LaunchOutcome outcome;
        outcome.code = code;
        outcome.status = static_cast<long>(script.number.value_or(0));
        outcome.refused = script.flag.value_or(false);
        return outcome;
    }
};

template <>
struct Answer<CommandStatus> {
    static CommandStatus Of(short code, const Script&)
    {
        CommandStatus status;
        status.status = status.code = code;
        return status;
    }
};

// ---- The real operation, given the fake's arguments as it declares them

template <class Function>
struct Real;

// Splits a function type into result and parameters, so that each argument can be passed on in
// exactly the declared form.
template <class Result, class... Parameter>
struct Real<Result(Parameter...)> {
    Result (*function)(Parameter...);
    template <class... Argument>
    Result operator()(Argument&... arguments) const
    {
        // For a by-value parameter the cast makes an rvalue, so the fake's copy is moved on and
        // move-only types work. For a reference parameter the && collapses and the same object is
        // passed, so the real operation writes to the caller's variable.
        return function(static_cast<Parameter&&>(arguments)...);
    }
};

// The macro names the function type explicitly, which picks the right overload where several real
// operations share a name.
template <class Function>
Real<Function> Pass(Function* function)
{
    return Real<Function>{function};
}

}  // namespace fake

// Services get no fake, so calls to them reach the real platform services.
#define KS_SERVICE(result, name, parameters)
// Defines one fake for each operation row. The inputs are turned into texts first, before an out
// value can overwrite an argument, and the call is recorded even when it goes on to the real
// operation. With neither an applicable code nor a scripted value the real operation answers.
// Otherwise the out values are filled in before the result is made. A script holding only the text
// "x" therefore answers code 0 and gives out "x".
#define KS_OPERATION(result, name, label, parameters, arguments, recorded)                                           \
    result name parameters                                                                                           \
    {                                                                                                                \
        const fake::Inputs fakeInputs = fake::InputsOf recorded;                                                     \
        const std::optional<short> fakeCode = fake::Record(label, fakeInputs.texts, fakeInputs.addresses);           \
        const fake::Script& fakeScript = fake::ScriptOf(label);                                                      \
        if (!fakeCode && !fakeScript.GivesValues())                                                                  \
            return fake::Pass<result parameters>(ksreal_##name) arguments;                                           \
        fake::Outs{fakeScript, fakeCode.value_or(kserr::kNoError)} arguments;                                        \
        return fake::Answer<result>::Of(fakeCode.value_or(kserr::kNoError), fakeScript);                             \
    }
#include "KSPlatformOperations.def"
#undef KS_SERVICE
#undef KS_OPERATION
