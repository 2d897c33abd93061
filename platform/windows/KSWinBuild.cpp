// Facts of the Windows build that shared code asks for by name.
#include <cstdlib>

#include "KSFuncString.h"
#include "KSFunctionTable.h"
#include "Platform.h"

const char* GetPlatformName()
{
    return "Windows";
}

const char* GetRegistryLineEnd()
{
    return "\r\n";
}

std::string GetHomeFolder()
{
    if (const char* profile = std::getenv("USERPROFILE"))
        return profile;
    const char* drive = std::getenv("HOMEDRIVE");
    const char* path = std::getenv("HOMEPATH");
    return std::string(drive ? drive : "") + (path ? path : "");
}

int HostProgramParentSteps(bool webPublishing)
{
    return webPublishing ? 4 : 2;
}

std::vector<KSFuncEntry> PlatformFuncEntries()
{
    return {
        {1121, "Kestr_ExecuteSQL", "Kestr_ExecuteSQL( sqlStatement {; columnSeparator; rowSeparator; database; parameters} )",
         "Performs SQL commands on the tables inside FileMaker.\n"
         "sqlStatement - the command to perform.\n"
         "columnSeparator - the column separator for the output data - single characters only.\n"
         "rowSeparator - the row separator for the output data - single characters only.\n"
         "database - allows you to specify an open database other than the current one.\n",
         KSFuncString::MakeScriptStep({"sqlStatement", "columnSeparator", "rowSeparator", "database", "parameters"},
                                      {0, 1, 2, 3, 5})},
    };
}

// Kestr_ExecuteSQL is registered once the SQL function exists; until then its row has no address.
std::vector<KSFunctionRow> PlatformFunctionRows()
{
    return {
        {1121, nullptr /* Kestr_ExecuteSQL */, 1, 15, false},
    };
}
