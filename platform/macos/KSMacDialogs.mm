// The open, save and folder panels and the Finder's information window.
#import <AppKit/AppKit.h>

#include "KSAutoreleasePool.h"
#include "KSErrorCodes.h"
#include "KSFileTypeFilter.h"
#include "KSMacConversions.h"
#include "Platform.h"

namespace {

const NSInteger kPanelOK = 1;

// All patterns of all groups, in order; false when the filter does not parse.
bool AllowedFileTypes(const std::wstring& filter, NSMutableArray* types)
{
    std::vector<std::wstring> labels;
    std::vector<std::vector<std::wstring>> groups;
    if (!ParseFileTypeFilter(filter, labels, groups))
        return false;
    for (const auto& group : groups)
        for (const std::wstring& pattern : group)
            [types addObject:NSStringFromWString(pattern)];
    return true;
}

// Two or more patterns are set as they are; one restricts the panel unless it is empty.
void RestrictFileTypes(NSSavePanel* panel, NSArray* types)
{
    if ([types count] >= 2 || ([types count] == 1 && [[types objectAtIndex:0] length] > 0))
        [panel setAllowedFileTypes:types];
}

void SetDirectory(NSSavePanel* panel, const std::wstring& folder)
{
    if (!folder.empty())
        [panel setDirectoryURL:[NSURL fileURLWithPath:NSStringFromWString(folder)]];
}

// The open panel of the folder and file choosers.
NSOpenPanel* ChooserPanel(const std::wstring& title, const std::wstring& folder, bool files)
{
    NSOpenPanel* panel = [NSOpenPanel openPanel];
    [panel setMessage:NSStringFromWString(title)];
    SetDirectory(panel, folder);
    [panel setCanChooseFiles:files];
    [panel setCanChooseDirectories:!files];
    if (files)
        [panel setAllowsMultipleSelection:YES];
    else
        [panel setCanCreateDirectories:YES];
    return panel;
}

void AddPaths(NSArray* urls, std::vector<std::wstring>& paths)
{
    for (NSURL* url in urls)
        paths.push_back(WstringFromNSString([url path]));
}

}  // namespace

short ShowOpenDialogEx(const std::wstring& title, const std::wstring& filter, const std::wstring& initialFolder,
                       const std::wstring&, const std::wstring&, const std::wstring&, bool multiple, std::wstring&,
                       std::vector<std::wstring>& paths, bool)
{
    KSAutoreleasePool pool;
    NSMutableArray* types = [NSMutableArray array];
    if (!AllowedFileTypes(filter, types))
        return kserr::kInvalidFilter;
    NSOpenPanel* panel = [NSOpenPanel openPanel];
    [panel setMessage:NSStringFromWString(title)];
    SetDirectory(panel, initialFolder);
    [panel setCanChooseFiles:YES];
    [panel setCanChooseDirectories:NO];
    RestrictFileTypes(panel, types);
    [panel setAllowsMultipleSelection:multiple];
    if ([panel runModal] != kPanelOK)
        return kserr::kDialogCancelled;
    AddPaths([panel URLs], paths);
    return kserr::kNoError;
}

short ShowSaveDialogEx(const std::wstring& title, const std::wstring& filter, const std::wstring& initialFolder,
                       const std::wstring&, const std::wstring&, const std::wstring&, std::wstring& defaultFileName,
                       std::vector<std::wstring>& paths)
{
    KSAutoreleasePool pool;
    NSMutableArray* types = [NSMutableArray array];
    if (!AllowedFileTypes(filter, types))
        return kserr::kInvalidFilter;
    NSSavePanel* panel = [NSSavePanel savePanel];
    [panel setTitle:NSStringFromWString(title)];
    SetDirectory(panel, initialFolder);
    if (!defaultFileName.empty())
        [panel setNameFieldStringValue:NSStringFromWString(defaultFileName)];
    RestrictFileTypes(panel, types);
    if ([panel runModal] != kPanelOK)
        return kserr::kDialogCancelled;
    paths.push_back(WstringFromNSString([[panel URL] path]));
    return kserr::kNoError;
}

short SelectFolder_OLD(WStringPtr title, WStringPtr initialFolder, std::wstring& folder)
{
    return SelectFileOrFolder_OLD(std::move(title), std::move(initialFolder), false, folder);
}

short SelectFileOrFolder_OLD(WStringPtr title, WStringPtr initialFolder, bool files, std::wstring& paths)
{
    KSAutoreleasePool pool;
    NSOpenPanel* panel = ChooserPanel(title ? *title : std::wstring(), initialFolder ? *initialFolder : std::wstring(), files);
    if ([panel runModal] != kPanelOK)
        return kserr::kDialogCancelled;
    std::wstring chosen;
    for (NSURL* url in [panel URLs])
        chosen += (chosen.empty() ? L"" : L"\r") + WstringFromNSString([url path]);
    paths = chosen;
    return kserr::kNoError;
}

short SelectFileOrFolder(const std::wstring& title, const std::wstring& initialFolder, bool multiple, bool files,
                         std::vector<std::wstring>& paths)
{
    KSAutoreleasePool pool;
    NSOpenPanel* panel = ChooserPanel(title, initialFolder, files);
    [panel setAllowedFileTypes:[NSArray arrayWithObjects:@"pdf", @"PDF", nil]];
    if (files)
        [panel setAllowsMultipleSelection:multiple];
    if ([panel runModal] != kPanelOK)
        return kserr::kDialogCancelled;
    AddPaths([panel URLs], paths);
    return kserr::kNoError;
}

WStringPtr SaveFileDialog(WStringPtr title, WStringPtr fileName, WStringPtr initialFolder)
{
    KSAutoreleasePool pool;
    NSSavePanel* panel = [NSSavePanel savePanel];
    [panel setTitle:NSStringFromWStringAutoPtr(std::move(title))];
    [panel setNameFieldStringValue:NSStringFromWStringAutoPtr(std::move(fileName))];
    if (initialFolder)
        SetDirectory(panel, *initialFolder);
    [panel setCanCreateDirectories:YES];
    if ([panel runModal] != kPanelOK)
        return MakeWStringPtr(std::wstring());
    return MakeWStringPtr(WstringFromNSString([[panel URL] path]));
}

short DisplayInfoDialog(const std::wstring& path)
{
    KSAutoreleasePool pool;
    NSString* filePath = [[[NSURL fileURLWithPath:NSStringFromWString(path)] filePathURL] path];
    NSPasteboard* pasteboard = [NSPasteboard pasteboardWithUniqueName];
    [pasteboard declareTypes:[NSArray arrayWithObject:NSStringPboardType] owner:nil];
    [pasteboard setString:filePath forType:NSStringPboardType];
    BOOL performed = NSPerformService(@"Finder/Show Info", pasteboard);
    [pasteboard releaseGlobally];
    return performed ? kserr::kNoError : 112;
}
