// The texts of the function registry (KSFunctionRegistry.def): the name, prototype, description and
// script-step definition of every external function, by id.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fmx/FMXValues.h"

class KSFuncString {
public:
    KSFuncString() {}

    static void InitializeResources();
    static void insertRes(int id, const std::string& name, const std::string& proto, const std::string& description,
                          const std::string& script);

    static void getName(int id, fmx::TextUniquePtr& text);
    static void getProto(int id, fmx::TextUniquePtr& text);
    static void getDescription(int id, fmx::TextUniquePtr& text);
    static void getScript(int id, fmx::TextUniquePtr& text);

    // The definition of a script step with these calculation parameters; their ids count from 0
    // unless given.
    static std::string MakeScriptStep(const std::vector<std::string>& parameters, const std::vector<int>& ids = {});

    static std::map<int, std::string> strFuncName;
    static std::map<int, std::string> strFuncProto;
    static std::map<int, std::string> strFuncDescription;
    static std::map<int, std::string> strFuncScript;

private:
    static std::mutex sLock;
    static void get(std::map<int, std::string>& map, int id, fmx::TextUniquePtr& text);
};

// One entry of the registry; "\n" in its description and script step stands for the build's line end.
struct KSFuncEntry {
    int id;
    std::string name;
    std::string prototype;
    std::string description;
    std::string scriptStep;
};
