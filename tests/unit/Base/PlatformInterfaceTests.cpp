// Every operation of Platform.h exists in this build: taking each one's address makes a missing
// one fail the link of this program.
#include <vector>

#include <gtest/gtest.h>

#include "Platform.h"

namespace {

using AnyFunction = void (*)();

struct Operations {
    template <class Function>
    void Add(Function* function)
    {
        all.push_back(reinterpret_cast<AnyFunction>(function));
    }
    std::vector<AnyFunction> all;
};

Operations EveryOperation()
{
    Operations o;
    // start-up, facts of the build, resources
    o.Add(InitialiseForPlatform);
    o.Add(GetUserName);
    o.Add(GetPlatformName);
    o.Add(GetRegistryLineEnd);
    o.Add(ProgressWindowKeepsCancelAfterSetup);
    o.Add(LoadResourceText);
    o.Add(PlatformResourceIds);
    o.Add(LoadHostString);
    o.Add(LoadHostEntryPoints);
    o.Add(FreeHostLibrary);
    o.Add(GetHomeFolder);
    o.Add(HostProgramParentSteps);
    o.Add(AliasFileExtension);
    // errors and texts
    o.Add(GetErrorFromSystemErrorCode);
    o.Add(utf8_to_wstring);
    o.Add(wstring_to_utf8);
    // folders
    o.Add(ReadFolderEntries);
    // host paths
    o.Add(HostPathStyle);
    o.Add(PathDisk);
    // host window
    o.Add(GetLayoutOffset);
    o.Add(DropReceptionInstalled);
    o.Add(InstallDropReception);
    o.Add(RemoveDropReception);
    // attributes
    o.Add(SetFileAttributeReadOnly);
    o.Add(SetFileAttributeHidden);
    o.Add(SetFileAttributeTag);
    o.Add(SetFileAttributeTagAdd);
    o.Add(SetFileAttributeDataTime);
    o.Add(SetFileAttributeArchive);
    o.Add(GetFileAttributeKind);
    o.Add(GetFileAttributeReadOnly);
    o.Add(GetFileAttributeWriteable);
    o.Add(GetFileAttributeHidden);
    o.Add(GetFileAttributeHiddenAndKind);
    o.Add(GetFileAttributeArchive);
    o.Add<short(WStringPtr, StringPtr, std::wstring&)>(GetFileAttributeDataTime);
    o.Add<short(WStringPtr, StringPtr, int64_t&)>(GetFileAttributeDataTime);
    o.Add(GetFileDataTimeFromTime);
    o.Add(GetFileAttributeIsNetwork);
    o.Add(GetFileAttributeVolumeFileSystem);
    o.Add(GetFileAttributeVolumeName);
    o.Add(HasArchiveAttribute);
    o.Add(HasTagAttribute);
    // files, icons, folders, volumes
    o.Add(FileCopy);
    o.Add(WriteNewFile);
    o.Add(FileDelete);
    o.Add(FileMoveToTrash);
    o.Add(GetFileIcon);
    o.Add(GetSystemFolder);
    o.Add(GetMountedDrives);
    o.Add(MountVolume);
    o.Add(UnMountVolume);
    o.Add(CreateAlias);
    o.Add(CreateOutputFile);
    // dialogs and progress
    o.Add(DisplayDialog);
    o.Add(ShowOpenDialogEx);
    o.Add(ShowSaveDialogEx);
    o.Add(SelectFolder_OLD);
    o.Add(SelectFileOrFolder_OLD);
    o.Add(SelectFileOrFolder);
    o.Add(SaveFileDialog);
    o.Add(DisplayInfoDialog);
    o.Add(DisplayProgressDialog);
    o.Add<short(long)>(UpdateProgressDialog);
    o.Add<short(long, const std::wstring&)>(UpdateProgressDialog);
    o.Add(HideProgressDialog);
    // launching and commands
    o.Add(LaunchItem);
    o.Add(CommandProcessorAvailable);
    o.Add(CreateCommandOutput);
    o.Add(RunCommand);
    o.Add(RunCommandDetached);
    return o;
}

}  // namespace

TEST(PlatformInterface, EveryOperationIsLinked)
{
    for (AnyFunction function : EveryOperation().all)
        EXPECT_NE(function, nullptr);
}
