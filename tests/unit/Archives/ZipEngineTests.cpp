// The zip engine and the archive functions over the recording fakes of the platform's dialogs and
// progress window: the replace questions, the progress steps, and cancelling.
#include <algorithm>
#include <filesystem>

#include <zip.h>

#include "FakePlatform.h"
#include "KSErrorCodes.h"
#include "KSFunctionDeclarations.h"
#include "KSResultListHolder.h"
#include "KSStatusDialog.h"
#include "KSTemporaryNames.h"
#include "KSZlib.h"
#include "UnitTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs the zip engine on real archives and folders below dir, while recording fakes answer for
// dialogs, progress, dates, free space and links. A test first sets the fakes' answers by
// operation name, then calls Unzip for the engine's own status and message, or Run for the text a
// host would get. Afterwards it compares the files on disk, the recorded calls and the report of
// the result list. The result list and the status dialog are shared instances, so they are cleared
// and hidden around each test.
class ZipEngineTest : public PluginUnitTest {
protected:
    void SetUp() override
    {
        PluginUnitTest::SetUp();
        fake::Reset();
        fake::AnswerTheUser();
        // The list outlives a test, and lines left in it would turn up in the next test's report.
        KSResultListHolder::Instance().Clear();
    }
    void TearDown() override
    {
        KSStatusDialog::Instance().HideStatus();
        PluginUnitTest::TearDown();
    }
    static std::string U8(const fs::path& path)
    {
        // The result is std::string in C++17 and std::u8string in C++20; copying it by iterators
        // compiles with both.
        const auto text = path.u8string();
        return std::string(text.begin(), text.end());
    }
    static std::wstring W(const fs::path& path) { return path.wstring(); }
    // An archive of these entries (name, data), written with libzip.
    void MakeArchive(const fs::path& archive, const std::vector<std::pair<std::string, std::string>>& entries,
                     time_t modified = 1700000000)
    {
        int error = 0;
        zip_t* zip = zip_open(U8(archive).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(zip, nullptr);
        for (const auto& entry : entries) {
            // The final 0 tells libzip not to free the data. It is read no later than zip_close,
            // so the entries must live until then.
            zip_source_t* source = zip_source_buffer(zip, entry.second.data(), entry.second.size(), 0);
            const zip_int64_t index = zip_file_add(zip, entry.first.c_str(), source, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0);
            // Zip's DOS times hold even seconds only; 1700000000 is even and so comes back
            // unchanged.
            zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), modified, 0);
        }
        ASSERT_EQ(zip_close(zip), 0);
    }
    std::vector<std::string> Names(const fs::path& archive)
    {
        std::vector<std::string> names;
        // ASSERT cannot be used in a function that returns a value, so a failure is noted and the
        // names read so far are returned.
        EXPECT_EQ(ListFilesInZip(MakeStringPtr(U8(archive)), names), 0);
        return names;
    }
    // Runs a function as the host calls it; answers its result text.
    std::string Run(ExternalFunction function, const std::vector<std::string>& args)
    {
        fmx::DataUniquePtr result;
        // The call itself must answer 0 even when the function fails: failures such as -072 appear
        // only in the result text.
        EXPECT_EQ(CallInProcess(function, 1, args, *result), 0);
        return ResultText(*result);
    }
    short Unzip(const fs::path& archive, const fs::path& destination, const std::string& replace, std::wstring& message)
    {
        std::string folder = U8(destination);
        return UnZip(U8(archive), folder, MakeStringPtr(replace), {}, MakeStringPtr(""), message);
    }
    static std::vector<std::wstring> Texts(const std::string& operation, size_t argument)
    {
        std::vector<std::wstring> texts;
        for (const fake::Call& call : fake::CallsOf(operation))
            texts.push_back(call.arguments.at(argument));
        return texts;
    }
};

}  // namespace

TEST_F(ZipEngineTest, UnzipAsksBeforeReplacingWithBothFilesDescribed)
{
    // The new a.txt has 4 bytes and the old one 3, so the question shows whether the two sizes
    // were swapped.
    MakeArchive(dir / "a.zip", {{"a.txt", "new!"}, {"b.txt", "b"}});
    MakeFile(dir / "out" / "a.txt", "old");
    MakeFile(dir / "out" / "b.txt", "old");
    fake::On("GetFileDataTimeFromTime").text = L"entry date";
    fake::On("GetFileAttributeDataTime").text = L"file date";
    fake::On("DisplayDialog").answerOfCall = {{1, 1}, {2, 2}};  // Yes, then No
    std::wstring message = L"000 (OK)";
    EXPECT_EQ(Unzip(dir / "a.zip", dir / "out", "replaceAsk", message), 0);
    const std::vector<fake::Call> asked = fake::CallsOf("DisplayDialog");
    ASSERT_EQ(asked.size(), 2u);
    const std::wstring target = W(dir / "out" / "a.txt");
    EXPECT_EQ(asked[0].arguments, (std::vector<std::wstring>{
                                      L"Confirm File Replace",
                                      L"Would you like to replace the existing file\r\r" + target +
                                          L"\r size: 3 bytes\r modified: file date\r\r with this one?\r\r\r size: 4 "
                                          L"bytes\r modified: entry date",
                                      L"Yes", L"No", L""}));
    // the file's date is read as text for the question
    EXPECT_EQ(Texts("GetFileAttributeDataTime", 1), (std::vector<std::wstring>{L"modified", L"modified"}));
    // The entry's time reaches the platform as the raw number, once for each question.
    EXPECT_EQ(Texts("GetFileDataTimeFromTime", 0), (std::vector<std::wstring>{L"1700000000", L"1700000000"}));
    std::wstring report;
    KSResultListHolder::Instance().GetTextFromLists(report);
    // The replaced a.txt counts as both processed and replaced, and b.txt, answered with No, as
    // skipped.
    EXPECT_NE(report.find(L"5 1 (Processed items) \r7 1 (Skipped items) \r9 1 (Replaced items) \r"), std::wstring::npos)
        << LogText(report);
}

TEST_F(ZipEngineTest, AFailedDateReadIsTheStatusAndLaterConflictsFail)
{
    MakeArchive(dir / "a.zip", {{"a.txt", "new"}, {"b.txt", "b"}});
    MakeFile(dir / "out" / "a.txt", "old");
    MakeFile(dir / "out" / "b.txt", "old");
    fake::On("GetFileAttributeDataTime:time").answer = kserr::kItemNotFound;
    std::wstring message = L"000 (OK)";
    // the entry's time is above the unread 0: the first file is replaced, the second refused
    EXPECT_EQ(Unzip(dir / "a.zip", dir / "out", "replaceUpdate", message), kserr::kFileAlreadyExists);
    EXPECT_EQ(message, L"-075 (File already exists - " + W(dir / "out" / "b.txt") + L")");
    // After the failed read no second date is asked for: b.txt is refused without one.
    EXPECT_EQ(fake::CallsOf("GetFileAttributeDataTime:time").size(), 1u);
}

TEST_F(ZipEngineTest, ZipStepsOncePerFileAndSaysWhatItCompresses)
{
    MakeFile(dir / "src" / "a.txt");
    MakeFile(dir / "src" / "sub" / "b.txt");
    MakeFile(dir / "src" / ".DS_Store");
    KSStatusDialog::Instance().CreateStatus();
    EXPECT_EQ(Run(Kestr_Zip, {U8(dir / "src")}), "000 (OK)");
    // the first update names the work; each file (.DS_Store too) steps once, folders do not
    const std::vector<fake::Call> updates = fake::CallsOf("UpdateProgressDialog");
    // Four updates are one for the opening text and three for a.txt, b.txt and .DS_Store. The
    // total of 3 in the text counts the same files.
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_EQ(updates[0].arguments, (std::vector<std::wstring>{L"0", L"Compressing items 3 to \"src.zip\""}));
    for (size_t i = 1; i < updates.size(); ++i)
        EXPECT_EQ(updates[i].arguments[0], std::to_wstring(i));
}

TEST_F(ZipEngineTest, ACancelledZipWritesNothingAndKeepsAnExistingArchive)
{
    MakeFile(dir / "src" / "a.txt");
    MakeFile(dir / "src" / "b.txt");
    MakeArchive(dir / "old.zip", {{"old.txt", "old"}});
    KSStatusDialog::Instance().CreateStatus();
    // Call numbers run on over both zips: 2 is the first file's step in the first run, and 5 falls
    // among the file steps of the second. The answer 1 cancels.
    fake::On("UpdateProgressDialog").answerOfCall = {{2, 1}, {5, 1}};
    // Cancelling is not an error in the result text, so only the files on disk show that nothing
    // was written.
    EXPECT_EQ(Run(Kestr_Zip, {U8(dir / "src")}), "000 (OK)");
    EXPECT_FALSE(fs::exists(dir / "src.zip"));
    EXPECT_EQ(Run(Kestr_Zip, {U8(dir / "src"), U8(dir / "old.zip"), "", "replaceSilently"}), "000 (OK)");
    // Even replaceSilently must leave the old archive whole until the new one is complete.
    EXPECT_EQ(Names(dir / "old.zip"), std::vector<std::string>{"old.txt"});
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(U8(entry.path().filename()));
    // A directory iterator gives no fixed order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"old.zip", "src"}));  // no temporary file stays
}

TEST_F(ZipEngineTest, ACancelledUnzipReportsWhatItExtracted)
{
    MakeArchive(dir / "a.zip", {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
    KSStatusDialog::Instance().CreateStatus();
    // The second update is the step of b.txt: a.txt is counted, b.txt is on disk but uncounted,
    // and c.txt is never reached.
    fake::On("UpdateProgressDialog").answerOfCall = {{2, 1}};
    const std::string text = Run(Kestr_Unzip, {U8(dir / "a.zip"), U8(dir / "out")});
    // 37 is the length of the expected start: 8 for the status, 1 for the return, 22 for the
    // processed line, 1 for its return and 5 for "7 0 (".
    EXPECT_EQ(text.substr(0, 37), "000 (OK)\r5 1 (Processed items) \r7 0 (");
    EXPECT_TRUE(fs::exists(dir / "out" / "b.txt"));  // written before its step was cancelled
    EXPECT_FALSE(fs::exists(dir / "out" / "c.txt"));
}

TEST_F(ZipEngineTest, ZipAsksBeforeReplacingAnArchive)
{
    MakeFile(dir / "new.txt");
    MakeArchive(dir / "a.zip", {{"old.txt", "old"}});
    fake::On("DisplayDialog").answer = 1;
    EXPECT_EQ(Run(Kestr_Zip, {U8(dir / "new.txt"), U8(dir / "a.zip"), "", "replaceAsk"}), "000 (OK)");
    // The archive is replaced as a whole; its old entry is not merged into the new one.
    EXPECT_EQ(Names(dir / "a.zip"), std::vector<std::string>{"new.txt"});
    const std::vector<fake::Call> asked = fake::CallsOf("DisplayDialog");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].arguments,
              (std::vector<std::wstring>{L"Confirm File Replace",
                                         L"Would you like to replace the existing file?\r\r\r\r" + W(dir / "a.zip"),
                                         L"Yes", L"No", L""}));
    // No to replacing the archive ends the zip with an error, whereas No during an unzip only
    // skips that entry.
    fake::On("DisplayDialog").answer = 2;
    EXPECT_EQ(Run(Kestr_Zip, {U8(dir / "new.txt"), U8(dir / "a.zip"), "", "replaceAsk"}),
              "-072 (Dialog cancelled - " + U8(dir / "a.zip") + ")");
}

TEST_F(ZipEngineTest, CountAddsToTheCount)
{
    MakeArchive(dir / "a.zip", {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
    // Starting from 5 tells adding from setting: 5 + 3 entries = 8. A start of 0 would hide the
    // difference.
    int64_t count = 5;
    EXPECT_EQ(CountFilesInZip(U8(dir / "a.zip"), count), 0);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(CountFilesInZip(U8(dir / "missing.zip"), count), kserr::kIncorrectPath);
    EXPECT_EQ(count, 8);
}

// The free space of the destination's volume, as the platform answers it, decides before anything
// is written whether the entries' declared sizes fit.
TEST_F(ZipEngineTest, UnzipRefusesAnArchiveLargerThanTheFreeSpace)
{
    MakeArchive(dir / "a.zip", {{"a.txt", std::string(60, 'a')}, {"docs/", ""}, {"docs/b.txt", std::string(40, 'b')}});
    const struct {
        int64_t free;
        short status;
        std::vector<std::string> written;
    } cases[] = {{99, kserr::kCannotWriteFile, {}}, {100, 0, {"a.txt", "b.txt"}}};
    for (const auto& c : cases) {
        // Each case must start without the destination, or the second would ask for the free space
        // of "out" rather than of dir.
        fs::remove_all(dir / "out");
        fake::On("GetVolumeFreeSpace").number = c.free;
        std::wstring message = L"000 (OK)";
        EXPECT_EQ(Unzip(dir / "a.zip", dir / "out", "", message), c.status) << c.free;
        std::vector<std::string> written;
        if (fs::exists(dir / "out")) {
            // The walk is recursive because b.txt lies in "docs"; only file names are kept.
            for (const auto& entry : fs::recursive_directory_iterator(dir / "out")) {
                if (entry.is_regular_file())
                    written.push_back(U8(entry.path().filename()));
            }
        }
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written) << c.free;
        if (c.status != 0) {
            EXPECT_EQ(message, L"-062 (Can't write file, not enough free space - " + W(dir / "out") + L")");
        }
    }
    // the free space is asked of the nearest folder that exists
    EXPECT_EQ(Texts("GetVolumeFreeSpace", 0), (std::vector<std::wstring>{W(dir), W(dir)}));
}

// A link (on Windows any reparse point) on the way to an entry, as the platform reports it, is
// never written through.
TEST_F(ZipEngineTest, UnzipWritesNothingThroughWhatThePlatformCallsALink)
{
    // The entries reach the link directly, by its own name, through a folder that does not exist,
    // and by leaving the destination and coming back. The last one is ordinary and must still be
    // written.
    MakeArchive(dir / "a.zip", {{"lnk/evil.txt", "e"},
                                {"lnk", "over"},
                                {"nothere/../lnk/evil2.txt", "e"},
                                {"q/../../out/lnk/x", "x"},
                                {"ok.txt", "ok"}});
    // On disk this is a plain folder; only the fake calls it a link, so the test needs no real
    // link.
    fs::create_directories(dir / "out" / "lnk");
    fake::On("GetLinkStatus").answerForName[L"lnk"] = static_cast<short>(KSLinkStatus::Link);
    std::wstring message = L"000 (OK)";
    // Refused entries fail alone and do not change the status.
    EXPECT_EQ(Unzip(dir / "a.zip", dir / "out", "replaceSilently", message), 0);
    EXPECT_FALSE(fs::exists(dir / "out" / "lnk" / "evil.txt"));
    EXPECT_FALSE(fs::exists(dir / "out" / "lnk" / "evil2.txt"));
    EXPECT_FALSE(fs::exists(dir / "out" / "lnk" / "x"));
    // Even with replaceSilently, the entry named "lnk" may not take the place of the link.
    EXPECT_TRUE(fs::is_directory(dir / "out" / "lnk"));
    EXPECT_TRUE(fs::exists(dir / "out" / "ok.txt"));
    std::wstring report;
    KSResultListHolder::Instance().GetTextFromLists(report);
    // four failed items (the entries below the link, by whatever way, and the one at it), then one
    // processed
    EXPECT_NE(report.find(L"\r9 1 (Processed items) \r"), std::wstring::npos) << LogText(report);
    EXPECT_NE(report.find(L"evil.txt\r"), std::wstring::npos) << LogText(report);
    EXPECT_NE(report.find(L"evil2.txt\r"), std::wstring::npos) << LogText(report);
    // The refusal comes before any folder is made, so the detours leave nothing behind.
    EXPECT_FALSE(fs::exists(dir / "out" / "nothere"));
    EXPECT_FALSE(fs::exists(dir / "out" / "q"));
}

// A replacement is written beside the old file and takes its place only once complete: a write
// that fails leaves the old file and nothing else; a name the system refuses fails alone.
TEST_F(ZipEngineTest, UnzipReplacesOnlyWithACompleteFile)
{
    MakeArchive(dir / "a.zip", {{"a.txt", "new"}, {"b.txt", "b"}});
    MakeFile(dir / "out" / "a.txt", "old");
    // The entry's 1700000000 is above 0, so replaceUpdate goes on to replace a.txt.
    fake::On("GetFileAttributeDataTime:time").number = 0;  // older than the entry
    fake::On("CreateOutputDescriptor").answerOfCall = {{1, kserr::kDiskFull}};
    std::wstring message = L"000 (OK)";
    // A full disk ends the whole extraction, and it is reported as kCannotWriteFile.
    EXPECT_EQ(Unzip(dir / "a.zip", dir / "out", "replaceUpdate", message), kserr::kCannotWriteFile);
    EXPECT_EQ(fs::file_size(dir / "out" / "a.txt"), 3u);
    // One item left means that neither the temporary file nor b.txt is there.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
    const std::vector<fake::Call> opened = fake::CallsOf("CreateOutputDescriptor");
    // A single opening shows that b.txt was not tried after the failure.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(KSIsTemporaryName(fs::path(opened[0].arguments[0]).filename().wstring())) << LogText(opened[0].arguments[0]);
    // Lying in the target's own folder, the temporary file can take its place by a rename, without
    // copying between volumes.
    EXPECT_EQ(fs::path(opened[0].arguments[0]).parent_path(), dir / "out");

    // The reset also starts the call count again, so call 1 below is the first opening of the
    // second unzip.
    fake::Reset();
    KSResultListHolder::Instance().Clear();
    fake::On("CreateOutputDescriptor").answerOfCall = {{1, kserr::kIncorrectPath}};
    message = L"000 (OK)";
    EXPECT_EQ(Unzip(dir / "a.zip", dir / "fresh", "", message), 0);
    // An entry that fails alone leaves the message as it was passed in.
    EXPECT_EQ(message, L"000 (OK)");
    EXPECT_FALSE(fs::exists(dir / "fresh" / "a.txt"));
    EXPECT_TRUE(fs::exists(dir / "fresh" / "b.txt"));
    std::wstring report;
    KSResultListHolder::Instance().GetTextFromLists(report);
    // listed as failed, before the counts
    EXPECT_LT(report.find(L"/fresh/a.txt\r"), report.find(L"(Processed items)")) << LogText(report);
}
