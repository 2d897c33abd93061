// kestrune-host: loads the plug-in as the host does and runs Kestr_ functions, printing each
// result and the last error (once, when it is the result's text) as UTF-8.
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
//                        relative paths mean what they mean in a shell); "Get ( FileName )" answers
//                        that file's name without its extension unless given
//   --no-database        the host has no database open: "Get(FilePath)" and "Get ( FileName )"
//                        give nothing
//   --step               call the function as a script step
//   --raw                print results exactly (carriage returns are shown as line breaks otherwise)
//   --dialog-answer A    the user's answer to every confirmation: "default", "alternate", "other",
//                        "cancel" (closed without a button) or the label of the button to press
//   --panel-answer A     the user's answer to every open, save and folder panel: "cancel", or the
//                        path of the item to choose (open, folder) or the name to type (save)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "kshost/HostSimulator.h"
#include "kshost/SimulatedUser.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "WinText.h"
#endif

namespace {

const char* const kFilePathCalculation = "Get(FilePath)";
const char* const kFileNameCalculation = "Get ( FileName )";
const char* const kLastResultFunction = "Kestr_GetLastResultCode";

struct Settings {
    kshost::HostOptions host;
    bool step = false;
    bool raw = false;
    bool database = true;        // answer "Get(FilePath)" with a file in the current folder
    std::string filePath;        // what "Get(FilePath)" answers
    bool fileNameGiven = false;  // "Get ( FileName )" answered as given
    std::string script;
    std::string dialogAnswer;
    std::string panelAnswer;
    std::vector<std::string> call;
};

int Usage(const std::string& why)
{
    std::cerr << "kestrune-host: " << why << "\n"
              << "usage: kestrune-host [--plugin PATH] [--app-type N] [--version-text TEXT] [--extn-version N]\n"
              << "                     [--calc EXPR=ANSWER]... [--no-database] [--step] [--raw] [--dialog-answer ANSWER]\n"
              << "                     [--panel-answer ANSWER]\n"
              << "                     (--script FILE | FUNCTION [ARG...])\n";
    return 2;
}

// What the host prints goes to the standard output as UTF-8, each line whole before the plug-in's
// log (on the standard error) goes on.
void Print(const char* bytes, size_t size)
{
    std::fwrite(bytes, 1, size, stdout);
}

void Print(const std::string& text)
{
    Print(text.data(), text.size());
}

void EndLine()
{
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void PrintLine(const std::string& text)
{
    Print(text);
    EndLine();
}

// A host text as the host shows it: straight from the text, a piece at a time, carriage returns
// shown as line breaks unless raw.
void PrintText(const fmx::Text& text, bool raw)
{
    std::string shown;
    kshost::ReadUTF8Pieces(text, [raw, &shown](const char* bytes, size_t size) {
        if (raw)
            return Print(bytes, size);
        shown.assign(bytes, size);
        std::replace(shown.begin(), shown.end(), '\r', '\n');
        Print(shown);
    });
}

std::string ContainerText(const fmx::Data& data)
{
    kshost::CallResult r;
    kshost::ReadResult(data, r);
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

// What goes before a value's text: its type, except for a text.
const char* TypeLabel(fmx::int32 nativeType)
{
    switch (nativeType) {
    case fmx::Data::kDTNumber: return "(number) ";
    case fmx::Data::kDTDate: return "(date) ";
    case fmx::Data::kDTTime: return "(time) ";
    case fmx::Data::kDTTimeStamp: return "(timestamp) ";
    default: return "";
    }
}

void PrintValue(const fmx::Data& data, bool raw)
{
    const fmx::int32 type = data.GetNativeType();
    if (type == fmx::Data::kDTInvalid)
        return Print("(none)");
    if (type == fmx::Data::kDTBinary)
        return Print(ContainerText(data));
    Print(TypeLabel(type));
    PrintText(data.GetAsText(), raw);
}

// Whether the last error is the result's own text, as a copy's report is.
bool SameText(const fmx::Data& result, const fmx::Data& last)
{
    return result.GetNativeType() == fmx::Data::kDTText && last.GetNativeType() == fmx::Data::kDTText &&
           result.GetAsText() == last.GetAsText();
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

// Prints the result and the last error; a last error that is the result's text is not printed again.
bool RunCall(kshost::Host& host, const std::vector<std::string>& words, bool step, bool raw)
{
    std::vector<kshost::Value> args;
    for (size_t i = 1; i < words.size(); ++i)
        args.push_back(kshost::Value::Text(words[i]));
    fmx::DataUniquePtr result;
    kshost::CallStatus call = host.Call(words.front(), args, step, *result);
    if (!call.called) {
        PrintLine("host: " + call.refusal);
        return false;
    }
    Print("result: ");
    PrintValue(*result, raw);
    EndLine();
    fmx::DataUniquePtr last;
    Print("last error: ");
    if (!host.Call(kLastResultFunction, {}, false, *last).called)
        Print("(Kestr_GetLastResultCode is not registered)");
    else if (SameText(*result, *last))
        Print("(same as the result)");
    else
        PrintValue(*last, raw);
    EndLine();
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
// The script is UTF-8 text (a byte order mark before it is passed over), named by a UTF-8 path.
bool RunScript(kshost::Host& host, const std::string& path, bool raw)
{
    std::ifstream in(std::filesystem::u8path(path));
    if (!in) {
        std::cerr << "kestrune-host: cannot read " << path << std::endl;
        return false;
    }
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    bool ok = true;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.compare(0, byteOrderMark.size(), byteOrderMark) == 0)
            line.erase(0, byteOrderMark.size());
        std::vector<std::string> words = Words(line);
        if (words.empty() || words.front()[0] == '#')
            continue;
        PrintLine("> " + line);
        try {
            ok = RunLine(host, words, raw) && ok;
        } catch (const std::exception& e) {
            PrintLine("host: line " + std::to_string(number) + ": " + e.what());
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

// "Get ( FileName )" of a database at the host path `filePath`: its name without the extension.
std::string FileNameOf(const std::string& filePath)
{
    const std::string name = filePath.substr(filePath.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Runs the host with the command line's arguments (UTF-8 texts) after the program's name.
int Run(const std::vector<std::string>& arguments)
{
    Settings s;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= arguments.size())
                throw std::runtime_error(a + " needs a value");
            return arguments[++i];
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
                if (c.substr(0, eq) == kFilePathCalculation) {
                    s.database = false;  // answered as given
                    s.filePath = c.substr(eq + 1);
                }
                if (c.substr(0, eq) == kFileNameCalculation)
                    s.fileNameGiven = true;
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
                return Usage("unknown option " + a);
            else
                s.call.push_back(a);
        } catch (const std::exception& e) {
            return Usage(e.what());
        }
    }
    if (s.call.empty() && s.script.empty())
        return Usage("name a function or a script");
    if (s.database) {
        s.filePath = DatabaseInCurrentFolder();
        FMXHost_SetCalculation(kFilePathCalculation, s.filePath.c_str(), 0);
    }
    if (!s.fileNameGiven && !s.filePath.empty())
        FMXHost_SetCalculation(kFileNameCalculation, FileNameOf(s.filePath).c_str(), 0);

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

#if defined(_WIN32)
// A console shows the UTF-8 the host prints while the host runs.
class ConsoleInUTF8 {
public:
    ConsoleInUTF8() : mCodePage(GetConsoleOutputCP())
    {
        if (mCodePage)
            SetConsoleOutputCP(CP_UTF8);
    }
    ~ConsoleInUTF8()
    {
        if (mCodePage)
            SetConsoleOutputCP(mCodePage);
    }
    ConsoleInUTF8(const ConsoleInUTF8&) = delete;
    ConsoleInUTF8& operator=(const ConsoleInUTF8&) = delete;

private:
    UINT mCodePage;
};
#endif

}  // namespace

#if defined(_WIN32)
// The command line as the user typed it, in UTF-16, not in the system's code page.
extern "C" int wmain(int argc, wchar_t** argv)
{
    ConsoleInUTF8 console;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(kshost::Utf8(argv[i]));
    return Run(arguments);
}
#else
int main(int argc, char** argv)
{
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
