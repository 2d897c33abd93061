/*
 * Chooses the log file for the running host and attaches the log to it. Server and web hosts write
 * to a Logs folder above the host program, other hosts to the user's Documents folder. Name and
 * folder both depend on the host's type, so the host facts must be known before OpenPluginLog
 * runs.
 */
#include "KSLogFile.h"

#include <iostream>
#include <sstream>

#include <boost/dll/runtime_symbol_info.hpp>
#include <boost/filesystem/path.hpp>

#include "fmx/FMXExtern.h"
#include "KSHostFacts.h"
#include "KSLogger.h"
#include "KSTexts.h"
#include "Platform.h"

namespace {

std::string LogFileName()
{
    std::ostringstream name;
    name << KS_PRODUCT_NAME << "_FM" << HostMajorVersion();
    unsigned char app = HostApplicationType();
    if (app == kFMXT_Server)
        name << "Server";
    else if (app == kFMXT_Web)
        name << "Web";
    name << ".log";
    return name.str();
}

}  // namespace

std::string LogFilePath()
{
    std::string fileName = LogFileName();
    unsigned char app = HostApplicationType();
    if (app == kFMXT_Server || app == kFMXT_Web) {
        // The first step up only removes the program's file name: with two steps, /a/b/host
        // becomes /a and the log goes to /a/Logs.
        boost::filesystem::path folder = boost::dll::program_location();
        for (int i = HostProgramParentSteps(app == kFMXT_Web); i > 0; --i)
            folder = folder.parent_path();
        return (folder / "Logs" / fileName).string();
    }
    std::string home = GetHomeFolder();
    if (home.empty()) {
        std::cout << "Couldn't figure it out." << std::endl;
        return std::string();
    }
    std::cout << "Home directory is " << home << std::endl;
    return home + "/Documents/" + fileName;
}

void OpenPluginLog()
{
    AttachLogOutput(LogFilePath());
}
