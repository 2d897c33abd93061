// Starting host scripts through the host's start-script callback.
#pragma once

#include <string>

#include "fmx/FMXValues.h"

// A host script: the database file that holds it and its name, both UTF-8.
class KSScript {
public:
    KSScript() = default;
    KSScript(const std::string& fileName, const std::string& scriptName) : mFileName(fileName), mScriptName(scriptName) {}

    const std::string& FileName() const { return mFileName; }
    const std::string& ScriptName() const { return mScriptName; }

    // Starts the script with `parameter` (the host takes it over); true when the host started it.
    // A script without a file name starts nothing and answers true.
    bool Execute(fmx::DataAutoPtr parameter) const;

private:
    std::string mFileName;
    std::string mScriptName;
};

// Starts a script of `fileName` (of the file of `environment` when empty) with a copy of
// `parameter`; answers the host's answer, 7 when the host is out of memory, -99 on another failure.
short ExecuteScript(const fmx::Text& scriptName, const fmx::Text& fileName, const fmx::Data& parameter,
                    const fmx::ExprEnv& environment);
