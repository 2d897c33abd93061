/*
 * Lists the external functions and registers those that have an address. FunctionRows joins three
 * groups in a fixed order: the common rows, the rows of the platform, and the status dialog rows.
 * RegisterFunctions walks that list from front to back and picks the plug-in's hidden or shown
 * registration for each row. A row without an address stays in the table with its id and range but
 * is never passed to the plug-in.
 */
#include "KSFunctionTable.h"

#include "Functions/KSExternalFunctions.h"
#include "KSFileMakerPlugin.h"
#include "Platform.h"

std::vector<KSFunctionRow> FunctionRows()
{
    // Names for the last column, so that a row does not end in a bare true or false.
    const bool hidden = true, shown = false;
    // The columns are id, address, fewest and most parameters. A 0 in the last of these repeats
    // the one before: id 222 with 1, 0 takes exactly one parameter, while id 100 with 0, 1 takes
    // none or one. To bring in a function marked null, put its address in the row; its place and
    // range are already set.
    std::vector<KSFunctionRow> rows = {
        {100, Kestr_GetVersion, 0, 1, shown},
        {105, Kestr_GetLastError /* Kestr_GetLastResultCode */, 0, 0, shown},
        {223, Kestr_SetupLog, 1, 3, shown},
        {222, Kestr_SetupDebugMode, 1, 0, shown},
        {199, Kestr_WriteLog, 2, 0, hidden},
        {119, Kestr_GetSystemFolder, 1, 1, shown},
        {207, Kestr_GetVolumes, 0, 0, shown},
        {107, nullptr /* Kestr_GetAttribute */, 2, 2, shown},
        {104, nullptr /* Kestr_GetIcon */, 1, 2, shown},
        {113, Kestr_GetItemExistence, 1, 1, shown},
        {110, nullptr /* Kestr_ShowFileDialog */, 1, 6, shown},
        {111, nullptr /* Kestr_ShowFolderDialog */, 0, 2, shown},
        {112, Kestr_ConvertPath, 1, 2, shown},
        {103, Kestr_GetParentFolder, 1, 1, shown},
        {102, Kestr_GetItemName, 1, 1, shown},
        {108, nullptr /* Kestr_Launch */, 1, 2, shown},
        {227, Kestr_GetTextFile, 1, 2, shown},
        {228, Kestr_WriteTextFile, 2, 4, shown},
        {210, nullptr /* Kestr_SetAttribute */, 3, 3, shown},
        {226, nullptr /* Kestr_ShowInfoDialog */, 1, 1, shown},
        {201, nullptr /* Kestr_Copy */, 2, 4, shown},
        {202, nullptr /* Kestr_Move */, 2, 4, shown},
        {206, nullptr /* Kestr_Delete */, 2, 2, shown},
        {123, nullptr /* Kestr_GetFindResult */, 1, 2, shown},
        {209, Kestr_CreateFolder, 1, 1, shown},
        {218, Kestr_CreateAlias, 1, 2, shown},
        {106, nullptr /* Kestr_GetFolderItems */, 1, 5, shown},
        {229, nullptr /* Kestr_Zip */, 1, 5, shown},
        {230, nullptr /* Kestr_Unzip */, 1, 5, shown},
        {300, nullptr /* Kestr_ZipList */, 1, 1, shown},
        {307, Kestr_Mount, 1, 4, shown},
        {308, Kestr_Unmount, 1, 0, shown},
        {306, nullptr /* Kestr_ExecuteShell */, 1, 3, shown},
        {320, nullptr /* Kestr_ExecuteShellResult */, 1, 0, shown},
        {304, nullptr /* Kestr_CreateThumbnail */, 1, 2, shown},
        {301, nullptr /* Kestr_GetMetadata */, 1, 2, shown},
        {310, nullptr /* Kestr_CreateDropzone */, 2, 7, shown},
        {311, nullptr /* Kestr_ModifyDropzone */, 1, 7, shown},
        {312, nullptr /* Kestr_RemoveDropzone */, 1, 0, shown},
        {313, nullptr /* Kestr_CreateDropzoneHandler */, 0, 0, shown},
        {314, nullptr /* Kestr_RemoveDropzoneHandler */, 0, 0, shown},
    };
    // The platform's rows go in here, before the status dialog, and the order of this list is the
    // order of registration.
    for (const KSFunctionRow& row : PlatformFunctionRows())
        rows.push_back(row);
    // Kept as a separate list because these rows must follow the platform's, whose number is not
    // fixed here.
    std::vector<KSFunctionRow> statusDialog = {
        {221, nullptr /* Kestr_SetupStatusDialog */, 0, 6, shown},
        {224, nullptr /* Kestr_ShowStatusDialog */, 0, 0, shown},
        {225, nullptr /* Kestr_HideStatusDialog */, 0, 0, shown},
    };
    rows.insert(rows.end(), statusDialog.begin(), statusDialog.end());
    return rows;
}

void RegisterFunctions(KSFileMakerPlugin& plugin)
{
    // The table is built anew for this call and the loop keeps it alive until the last row is
    // done.
    for (const KSFunctionRow& row : FunctionRows()) {
        // A null address must not reach the plug-in, so the row is passed over and its id stays
        // unregistered by this loop.
        if (!row.function)
            continue;
        // Both calls pass the parameter range as stored; a 0 for the most parameters is not worked
        // out here.
        if (row.hidden)
            plugin.RegisterHiddenFunction(row.id, row.function, row.minArgs, row.maxArgs);
        else
            plugin.RegisterFunction(row.id, row.function, row.minArgs, row.maxArgs);
    }
}
