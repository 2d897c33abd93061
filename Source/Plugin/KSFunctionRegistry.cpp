/*
 * Turns KSFunctionRegistry.def into tables by including it several times, with KS_FUNCTION defined
 * differently for each use. RegistryRows holds routine and texts of a function side by side;
 * FunctionRows and RegistryEntries each hand out copies of one half, filtered by the same
 * `offered` flag, so the ids registered and the ids with texts agree.
 */
#include "KSFunctionRegistry.h"

#include "KSFunctionDeclarations.h"
#include "KSTexts.h"
#include "Platform.h"

namespace {

// The one place where the builds differ in what they offer: the build's own fact.
#define KS_OFFERED_BOTH true
// The registry's builds column is pasted onto KS_OFFERED_, so it may hold just BOTH or WINDOWS; a
// new word there needs a macro here. The flags column works the same way with KS_HIDDEN_.
#define KS_OFFERED_WINDOWS OffersWindowsOnlyFunctions()

#define KS_HIDDEN_SHOWN false
#define KS_HIDDEN_HIDDEN true

#define KS_MANUAL_WARNING "Please consult the manual before using this function.\n"
// Lets a braced list travel as one macro argument, because braces alone do not protect commas from
// the preprocessor.
#define LIST(...) {__VA_ARGS__}
#define STEP(...) MakeScriptStep({__VA_ARGS__})
#define STEP_WITH_IDS(parameters, ids) MakeScriptStep(parameters, ids)

// The definition of a script step with these calculation parameters; their ids count from 0 unless
// given.
std::string MakeScriptStep(const std::vector<std::string>& parameters, const std::vector<int>& ids = {})
{
    std::string s = "<PluginStep>\n<Parameter Type=\"target\" Label=\"Destination\" ShowInLine=\"true\"/>\n";
    for (size_t i = 0; i < parameters.size(); ++i) {
        // Parameters beyond the given ids fall back to their position: ids {5} with two parameters
        // give 5 and 1.
        int id = i < ids.size() ? ids[i] : static_cast<int>(i);
        s += "<Parameter Type=\"calc\" DataType=\"text\" ShowInline=\"true\" Label=\"" + parameters[i] + "\" ID=\"" +
             std::to_string(id) + (i == 0 ? "\" />\n" : "\"/>\n");
    }
    return s + "</PluginStep>";
}

struct KSRegistryRow {
    bool offered;
    KSFunctionRow function;
    KSFuncEntry texts;
};

const std::vector<KSRegistryRow>& RegistryRows()
{
    // Built at the first call and then kept, so what the build offers is asked once.
    static const std::vector<KSRegistryRow> rows = {
#define KS_FUNCTION(id, routine, minArgs, maxArgs, flags, builds, prototype, description, step) \
    {KS_OFFERED_##builds,                                                                     \
     {id, &routine, minArgs, maxArgs, KS_HIDDEN_##flags},                                     \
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
    // The name entries go first and KSFuncString keeps the first text for an id, so a function row
    // must not use 1, 128, 129, 131 or 132.
    std::vector<KSFuncEntry> entries = NameEntries();
    for (const KSRegistryRow& row : RegistryRows())
        if (row.offered)
            entries.push_back(row.texts);
    return entries;
}

std::vector<KSUnregisteredFunction> UnregisteredFunctions()
{
    if (!CarriesUnregisteredFunctions())
        return {};
    return {
#define KS_FUNCTION(...)
#define KS_UNREGISTERED_FUNCTION(routine) {#routine, &routine},
#include "KSFunctionRegistry.def"
    };
}
