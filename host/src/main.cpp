// kestrune-host: loads the plug-in as the host does and runs Kestr_ functions, printing each
// result and the last error.
//
//   kestrune-host [options] FUNCTION [ARG...]
//   kestrune-host [options] --script FILE      one call a line: FUNCTION "arg" arg...
//                                              (also "@idle LEVEL" and "@step FUNCTION ARG...")
// Options:
//   --plugin PATH        the plug-in bundle or library (default: the one this build made)
//   --app-type N         application type sent at start-up (1 desktop, 3 server, 4 web, ...)
//   --version-text TEXT  host version text sent at start-up (default "Pro 19.6.1")
//   --extn-version N     the host's plug-in interface version (default 57)
//   --calc EXPR=ANSWER   the host's answer to a calculation, e.g. "Get(FilePath)=file:/Users/a.fmp12"
//                        (by default "Get(FilePath)" names Untitled.fmp12 in the current folder, so
//                        relative paths mean what they mean in a shell)
//   --no-database        the host has no database open: "Get(FilePath)" gives nothing
//   --step               call the function as a script step
//   --raw                print results exactly (carriage returns are shown as line breaks otherwise)
//   --dialog-answer A    the user's answer to every confirmation: "default", "alternate", "other",
//                        "cancel" (closed without a button) or the label of the button to press
//   --panel-answer A     the user's answer to every open, save and folder panel: "cancel", or the
//                        path of the item to choose (open, folder) or the name to type (save)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "kshost/HostSimulator.h"
#include "kshost/SimulatedUser.h"

namespace {

const char* const kFilePathCalculation = "Get(FilePath)";

struct Settings {
    kshost::HostOptions host;
    bool step = false;
    bool raw = false;
    bool database = true;        // answer "Get(FilePath)" with a file in the current folder
    std::string script;
    std::string dialogAnswer;
    std::string panelAnswer;
    std::vector<std::string> call;
};

int Usage(const char* why)
{
    std::cerr << "kestrune-host: " << why << "\n"
              << "usage: kestrune-host [--plugin PATH] [--app-type N] [--version-text TEXT] [--extn-version N]\n"
              << "                     [--calc EXPR=ANSWER]... [--no-database] [--step] [--raw] [--dialog-answer ANSWER]\n"
              << "                     [--panel-answer ANSWER]\n"
              << "                     (--script FILE | FUNCTION [ARG...])\n";
    return 2;
}

std::string Shown(const std::string& text, bool raw)
{
    if (raw)
        return text;
    std::string out;
    for (char c : text)
        out.push_back(c == '\r' ? '\n' : c);
    return out;
}

std::string Describe(const kshost::CallResult& r, bool raw)
{
    switch (r.nativeType) {
    case 0: return "(none)";
    case 2: return "(number) " + r.text;
    case 3:
    case 4:
    case 5: return "(" + std::string(r.nativeType == 5 ? "timestamp" : r.nativeType == 4 ? "time" : "date") + ") " + r.text;
    case 6: {
        std::string s = "(container)";
        for (const kshost::Stream& stream : r.streams) {
            s += " " + stream.type + ":";
            if (stream.type == "FNAM")
                s += std::string(stream.bytes.begin(), stream.bytes.end());
            else
                s += std::to_string(stream.bytes.size()) + " bytes";
        }
        return s;
    }
    default: return Shown(r.text, raw);
    }
}

// Splits a script line into words; double quotes group, with \" \\ \r \n \t inside them.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    char c = line[++i];
                    word.push_back(c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c);
                } else {
                    word.push_back(line[i]);
                }
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                word.push_back(line[i++]);
        }
        words.push_back(word);
    }
    return words;
}

bool RunCall(kshost::Host& host, std::vector<std::string> words, bool step, bool raw)
{
    std::string name = words.front();
    std::vector<kshost::Value> args;
    for (size_t i = 1; i < words.size(); ++i)
        args.push_back(kshost::Value::Text(words[i]));
    kshost::CallResult r = host.Call(name, args, step);
    if (!r.called) {
        std::cout << "host: " << r.refusal << std::endl;
        return false;
    }
    std::cout << "result: " << Describe(r, raw) << std::endl;
    kshost::CallResult last = host.Call("Kestr_GetLastResultCode");
    if (last.called)
        std::cout << "last error: " << Describe(last, raw) << std::endl;
    else
        std::cout << "last error: (Kestr_GetLastResultCode is not registered)" << std::endl;
    return true;
}

// The idle level of an "@idle" line: a number from 0 to 255, 0 when none is given.
fmx::uint8 IdleLevel(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return 0;
    const std::invalid_argument refusal("@idle takes one level from 0 to 255");
    size_t used = 0;
    int level = -1;
    try {
        level = std::stoi(words[1], &used);
    } catch (const std::exception&) {
        throw refusal;
    }
    if (used != words[1].size() || level < 0 || level > 255 || words.size() > 2)
        throw refusal;
    return static_cast<fmx::uint8>(level);
}

// Runs one line of a script; throws for a line it cannot run.
bool RunLine(kshost::Host& host, std::vector<std::string> words, bool raw)
{
    if (words.front() == "@idle") {
        host.Idle(IdleLevel(words));
        return true;
    }
    bool step = words.front() == "@step";
    if (step)
        words.erase(words.begin());
    if (words.empty())
        throw std::invalid_argument("@step names no function");
    return RunCall(host, words, step, raw);
}

// Runs every line; a line that cannot run is reported with its number, and the rest still run.
bool RunScript(kshost::Host& host, const std::string& path, bool raw)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "kestrune-host: cannot read " << path << std::endl;
        return false;
    }
    bool ok = true;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> words = Words(line);
        if (words.empty() || words.front()[0] == '#')
            continue;
        std::cout << "> " << line << std::endl;
        try {
            ok = RunLine(host, words, raw) && ok;
        } catch (const std::exception& e) {
            std::cout << "host: line " << number << ": " << e.what() << std::endl;
            std::cerr << "kestrune-host: " << path << ", line " << number << ": cannot run \"" << line
                      << "\" (" << e.what() << ")" << std::endl;
            ok = false;
        }
    }
    return ok;
}

// "Get(FilePath)" as the host answers it for a database file in the current folder.
std::string DatabaseInCurrentFolder()
{
    std::filesystem::path file = std::filesystem::current_path() / "Untitled.fmp12";
#ifdef _WIN32
    return "file:/" + file.generic_u8string();
#else
    const char* volume = std::getenv("KESTRUNE_BOOT_VOLUME_NAME");
    return "file:/" + std::string(volume && *volume ? volume : "Macintosh HD") + file.u8string();
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        try {
            if (!s.call.empty())
                s.call.push_back(a);
            else if (a == "--plugin")
                s.host.pluginPath = value();
            else if (a == "--app-type")
                s.host.applicationType = static_cast<fmx::uint8>(std::stoi(value()));
            else if (a == "--version-text")
                s.host.versionText = value();
            else if (a == "--extn-version")
                s.host.extnVersion = static_cast<fmx::int16>(std::stoi(value()));
            else if (a == "--calc") {
                std::string c = value();
                size_t eq = c.find('=');
                if (eq == std::string::npos)
                    return Usage("--calc takes EXPR=ANSWER");
                FMXHost_SetCalculation(c.substr(0, eq).c_str(), c.substr(eq + 1).c_str(), 0);
                if (c.substr(0, eq) == kFilePathCalculation)
                    s.database = false;  // answered as given
            } else if (a == "--no-database")
                s.database = false;
            else if (a == "--step")
                s.step = true;
            else if (a == "--raw")
                s.raw = true;
            else if (a == "--dialog-answer")
                s.dialogAnswer = value();
            else if (a == "--panel-answer")
                s.panelAnswer = value();
            else if (a == "--script")
                s.script = value();
            else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
                return Usage(("unknown option " + a).c_str());
            else
                s.call.push_back(a);
        } catch (const std::exception& e) {
            return Usage(e.what());
        }
    }
    if (s.call.empty() && s.script.empty())
        return Usage("name a function or a script");
    if (s.database)
        FMXHost_SetCalculation(kFilePathCalculation, DatabaseInCurrentFolder().c_str(), 0);

    kshost::AnswerAlerts(s.dialogAnswer);
    kshost::AnswerPanels(s.panelAnswer);
    kshost::Host host(s.host);
    std::string why;
    if (!host.Load(&why)) {
        std::cerr << "kestrune-host: " << why << std::endl;
        return 1;
    }
    intptr_t answer = host.Startup();
    if (answer != fmx::kCurrentExtnVersion) {
        std::cerr << "kestrune-host: the plug-in answered " << answer << " to start-up" << std::endl;
        host.Shutdown();
        return 1;
    }
    bool ok = s.script.empty() ? RunCall(host, s.call, s.step, s.raw) : RunScript(host, s.script, s.raw);
    host.Shutdown();
    kshost::AnswerAlerts("");
    kshost::AnswerPanels("");
    return ok ? 0 : 2;
}
