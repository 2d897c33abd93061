/*
 * Turns the table in KSFunctionRegistry.def into data by including it under different macro
 * definitions. RegistryRows expands the function entries once, and FunctionRows and
 * RegistryEntries filter that result by the same flag, so routines and texts cover the same ids.
 * RegisterFunctions then passes the rows that have a routine to the plug-in object, in table
 * order.
 */
#include "KSFunctionRegistry.h"

#include "KSExternalFunctions.h"
#include "KSFileMakerPlugin.h"
#include "KSFuncString.h"
#include "KSTexts.h"
#include "Platform.h"

namespace {

// The builds column of a row is pasted onto KS_OFFERED_ and KS_ROUTINE_. WINDOWS_PENDING, for
// example, gives OffersWindowsOnlyFunctions() and nullptr: the texts are listed where such
// functions are offered, but there is nothing to register.
#define KS_OFFERED_BOTH true
#define KS_OFFERED_PENDING true
#define KS_OFFERED_WINDOWS OffersWindowsOnlyFunctions()
#define KS_OFFERED_WINDOWS_PENDING OffersWindowsOnlyFunctions()
#define KS_ROUTINE_BOTH(routine) &routine
// Takes the address on every platform, so a Windows-only routine must still be defined in the
// other builds.
#define KS_ROUTINE_WINDOWS(routine) &routine
// Drops the routine's name, so a pending row compiles before its routine exists; the name survives
// only as text.
#define KS_ROUTINE_PENDING(routine) nullptr
#define KS_ROUTINE_WINDOWS_PENDING(routine) nullptr

#define KS_HIDDEN_SHOWN false
#define KS_HIDDEN_HIDDEN true

#define KS_MANUAL_WARNING "Please consult the manual before using this function.\n"
// The parentheses of LIST keep a list's commas within one macro argument; bare braces would not.
#define LIST(...) {__VA_ARGS__}
#define STEP(...) KSFuncString::MakeScriptStep({__VA_ARGS__})
#define STEP_WITH_IDS(parameters, ids) KSFuncString::MakeScriptStep(parameters, ids)

struct KSRegistryRow {
    bool offered;
    KSFunctionRow function;
    KSFuncEntry texts;
};

const std::vector<KSRegistryRow>& RegistryRows()
{
    // Built on the first call and shared afterwards, so the offered flags keep the values they had
    // then.
    static const std::vector<KSRegistryRow> rows = {
#define KS_FUNCTION(id, routine, minArgs, maxArgs, flags, builds, prototype, description, step)               \
    {KS_OFFERED_##builds,                                                                                   \
     {id, KS_ROUTINE_##builds(routine), minArgs, maxArgs, KS_HIDDEN_##flags},                               \
     {id, #routine, prototype, description, step}},
#include "KSFunctionRegistry.def"
    };
    return rows;
}

// Entries that carry a name only; nothing reads them.
std::vector<KSFuncEntry> NameEntries()
{
    const std::string option = std::string(KS_PLUGIN_ID) + "1nnYYnn";
    return {
        {1, option, "", "", ""},
        {131, option, "", "", ""},
        {128, KS_PRODUCT_NAME, "", "", ""},
        {129, std::string(KS_MAKER_NAME) + " " + KS_PRODUCT_NAME + " 2", "", "", ""},
        {132, "https://www.kestrune.example/manual/kestrune2/#step=", "", "", ""},
    };
}

}  // namespace

std::vector<KSFunctionRow> FunctionRows()
{
    std::vector<KSFunctionRow> rows;
    for (const KSRegistryRow& row : RegistryRows())
        if (row.offered)
            rows.push_back(row.function);
    return rows;
}

std::vector<KSFuncEntry> RegistryEntries()
{
    std::vector<KSFuncEntry> entries = NameEntries();
    for (const KSRegistryRow& row : RegistryRows())
        if (row.offered)
            entries.push_back(row.texts);
    return entries;
}

std::vector<KSUnregisteredFunction> UnregisteredFunctions()
{
    // A run-time test: the routines below are compiled in and must link even when the answer is an
    // empty list.
    if (!CarriesUnregisteredFunctions())
        return {};
    return {
#define KS_FUNCTION(...)
#define KS_UNREGISTERED_FUNCTION(routine) {#routine, &routine},
#include "KSFunctionRegistry.def"
    };
}

void RegisterFunctions(KSFileMakerPlugin& plugin)
{
    for (const KSFunctionRow& row : FunctionRows()) {
        // Pending rows are in FunctionRows with a null routine, so they have to be passed over
        // here.
        if (!row.function)
            continue;
        if (row.hidden)
            plugin.RegisterHiddenFunction(row.id, row.function, row.minArgs, row.maxArgs);
        else
            plugin.RegisterFunction(row.id, row.function, row.minArgs, row.maxArgs);
    }
}
