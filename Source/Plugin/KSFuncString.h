// The texts of the function registry (KSFunctionRegistry.def): the name, prototype, description and
// script-step definition of every external function, by id.
#pragma once

#include <map>
#include <mutex>
#include <string>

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

    static std::map<int, std::string> strFuncName;
    static std::map<int, std::string> strFuncProto;
    static std::map<int, std::string> strFuncDescription;
    static std::map<int, std::string> strFuncScript;

private:
    static std::mutex sLock;
    static void get(std::map<int, std::string>& map, int id, fmx::TextUniquePtr& text);
};

