/*
 * Holds the registry's texts in four maps by function id and copies them into the host's text
 * objects on request. InitializeResources fills the maps from RegistryEntries and must run before
 * the getters, which otherwise answer empty texts. One mutex guards all four maps.
 */
#include "KSFuncString.h"

#include "KSFunctionRegistry.h"
#include "Platform.h"

std::map<int, std::string> KSFuncString::strFuncName;
std::map<int, std::string> KSFuncString::strFuncProto;
std::map<int, std::string> KSFuncString::strFuncDescription;
std::map<int, std::string> KSFuncString::strFuncScript;
std::mutex KSFuncString::sLock;

namespace {

std::string WithLineEnds(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += GetRegistryLineEnd();
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

void KSFuncString::insertRes(int id, const std::string& name, const std::string& proto, const std::string& description,
                             const std::string& script)
{
    std::lock_guard<std::mutex> guard(sLock);
    // emplace keeps an entry that is already there, so the first text for an id wins and a second
    // InitializeResources changes nothing.
    strFuncName.emplace(id, name);
    strFuncProto.emplace(id, proto);
    strFuncDescription.emplace(id, description);
    strFuncScript.emplace(id, script);
}

void KSFuncString::InitializeResources()
{
    for (const KSFuncEntry& e : RegistryEntries())
        insertRes(e.id, e.name, e.prototype, WithLineEnds(e.description), WithLineEnds(e.scriptStep));
}

void KSFuncString::get(std::map<int, std::string>& map, int id, fmx::TextUniquePtr& text)
{
    std::string value;
    {
        // Reading needs the lock as well, since map[id] may insert. The value is copied so that
        // the host's text is assigned after the lock is released.
        std::lock_guard<std::mutex> guard(sLock);
        value = map[id];  // an id the map lacks is added with an empty text
    }
    text->Assign(value.c_str(), fmx::Text::kEncoding_Native);
}

void KSFuncString::getName(int id, fmx::TextUniquePtr& text)
{
    get(strFuncName, id, text);
}

void KSFuncString::getProto(int id, fmx::TextUniquePtr& text)
{
    get(strFuncProto, id, text);
}

void KSFuncString::getDescription(int id, fmx::TextUniquePtr& text)
{
    get(strFuncDescription, id, text);
}

void KSFuncString::getScript(int id, fmx::TextUniquePtr& text)
{
    get(strFuncScript, id, text);
}
