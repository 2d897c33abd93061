// System folders, volumes, mounting and unmounting through the host simulator: what both builds
// answer alike.
#include <regex>

#include "VolumeFunctionTest.h"

namespace fs = std::filesystem;

namespace {

// "-099 (Error unknown, system code: N)" with N not 0.
void ExpectSystemCodeText(const std::string& text)
{
    // The match must cover the whole text, and the first digit may not be 0: "system code: 53" or
    // "system code: -5" passes, "system code: 0" does not.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(-099 \(Error unknown, system code: -?[1-9][0-9]*\))"))) << text;
}

}  // namespace

TEST_F(VolumeFunctionTest, TheTemporaryFolderAsAHostPathText)
{
    kshost::CallResult r = Call("Kestr_GetSystemFolder", {"temp"});
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix: the answer is 0 or npos.
    EXPECT_EQ(r.text.rfind(IsWindowsBuild() ? "filewin:/" : "filemac:/Macintosh HD/", 0), 0u) << r.text;
    EXPECT_EQ(r.text.back(), '/');
    EXPECT_EQ(LastResult().text, "000 (OK)");
    EXPECT_NE(Log().find("[debug] - attribute: temp"), std::string::npos);
}

// Both builds refuse a keyword outside their table alike, letter case counting.
TEST_F(VolumeFunctionTest, SystemFolderKeywordsAreCaseSensitive)
{
    // "Temp" differs from the accepted "temp" in one letter's case only, and the empty text is
    // refused like an unknown word.
    for (const char* keyword : {"Desktop", "Temp", "", "nowhere"}) {
        kshost::CallResult r = Call("Kestr_GetSystemFolder", {keyword});
        EXPECT_EQ(r.nativeType, 0) << keyword;
        EXPECT_EQ(LastResult().text, "-008 (Incorrect parameters - folderType)") << keyword;
        // The same keyword again, this time as a script step: the number alone must agree with the
        // text above.
        EXPECT_EQ(LastCodeAfterScriptStep("Kestr_GetSystemFolder", {keyword}), -8) << keyword;
    }
}

TEST_F(VolumeFunctionTest, VolumesAreHostPathTextsJoinedByCarriageReturns)
{
    kshost::CallResult r = Call("Kestr_GetVolumes");
    EXPECT_EQ(LastResult().text, "000 (OK)");
    // Ends the test here on an empty answer, because back() below needs at least one character.
    ASSERT_FALSE(r.text.empty());
    EXPECT_NE(r.text.back(), '\r');
    const std::regex volume(IsWindowsBuild() ? "filewin:/[A-Z]:/" : "filemac:/Macintosh HD/.*");
    std::vector<std::string> volumes;
    size_t start = 0;
    // Splits at each carriage return: in "A\rB" the return is at 1, so "A" is pushed and the
    // search goes on from 2.
    for (size_t end; (end = r.text.find('\r', start)) != std::string::npos; start = end + 1)
        volumes.push_back(r.text.substr(start, end - start));
    // The last volume has no return after it, so the loop leaves it over; a single volume is
    // pushed here alone.
    volumes.push_back(r.text.substr(start));
    for (const std::string& v : volumes)
        EXPECT_TRUE(std::regex_match(v, volume)) << v;
    const std::string boot = IsWindowsBuild() ? "filewin:/C:/" : "filemac:/Macintosh HD/";
    EXPECT_NE(std::find(volumes.begin(), volumes.end(), boot), volumes.end()) << r.text;
    // The boot volume follows the label directly, so it has to be the first one in the logged
    // list.
    EXPECT_NE(Log().find("[debug] - results: " + boot), std::string::npos);
}

TEST_F(VolumeFunctionTest, MountWithoutAnAddressEndsAtOnce)
{
    kshost::CallResult r = Call("Kestr_Mount", {"", "user", kMountPassword});
    EXPECT_TRUE(r.called);
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(LastResult().text, "-008 (Incorrect parameters - fileName)");
    EXPECT_EQ(LastCodeAfterScriptStep("Kestr_Mount", {""}), -8);
    // Read after both calls, so what is absent below is absent for the script step too: without an
    // address the function returns before its "finished" line and does not log the error.
    std::string log = Log();
    EXPECT_NE(log.find("Function Kestr_Mount started"), std::string::npos);
    EXPECT_EQ(log.find("Function Kestr_Mount finished"), std::string::npos);
    EXPECT_EQ(log.find("-008"), std::string::npos);
}

TEST_F(VolumeFunctionTest, ARefusedMountKeepsTheSystemCodeInItsText)
{
    kshost::CallResult r = Call("Kestr_Mount", {NoShare(), "someone", kMountPassword});
    // The system's number may differ from one machine to another, so only the form is checked
    // here; the lines below then hold the last result and the log to this exact text.
    ExpectSystemCodeText(r.text);
    EXPECT_EQ(LastResult().text, r.text);
    EXPECT_NE(Log().find("[error] - " + r.text), std::string::npos);
    // As a number the error is plain -99; the system code lives on in the text only.
    EXPECT_EQ(LastCodeAfterScriptStep("Kestr_Mount", {NoShare(), "someone", kMountPassword}), -99);
}

TEST_F(VolumeFunctionTest, ThePasswordIsNeitherLoggedNorKept)
{
    Call("Kestr_Mount", {NoShare(), "someone", kMountPassword, ""});
    host->Call("Kestr_Mount", {kshost::Value::Text(NoShare()), kshost::Value::Text("someone"),
                               kshost::Value::Text(kMountPassword)}, true);
    std::string log = Log();
    // Shows that a call ran through to its end and was logged; without that, a log free of the
    // password would prove little.
    EXPECT_NE(log.find("Function Kestr_Mount finished"), std::string::npos);
    EXPECT_EQ(log.find(kMountPassword), std::string::npos) << log;
    // Looks into whatever files lie below home by now, at any depth, not just the log.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home))
        if (entry.is_regular_file())
            EXPECT_EQ(ReadFile(entry.path()).find(kMountPassword), std::string::npos) << entry.path();
}

TEST_F(VolumeFunctionTest, UnmountingWhatIsNotMountedKeepsTheSystemCodeInItsText)
{
    // canonical() needs an existing path, so home is resolved first and the missing name is added
    // afterwards.
    const std::string nowhere = (fs::canonical(home) / "nowhere").string() + "/";
    kshost::CallResult r = Call("Kestr_Unmount", {nowhere});
    ExpectSystemCodeText(r.text);
    EXPECT_EQ(LastResult().text, r.text);
    EXPECT_NE(Log().find("[error] - " + r.text), std::string::npos);
    // An empty path ends in -99 too, unlike the empty address of a mount, which is refused with
    // -8.
    EXPECT_EQ(LastCodeAfterScriptStep("Kestr_Unmount", {""}), -99);
}
