// Kestr_GetFolderItems and Kestr_GetFindResult through the host simulator, on a tree with hidden
// items, links, a dangling link and names outside ASCII.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>

#include "E2ETestSupport.h"

namespace fs = std::filesystem;

namespace {

using Outcome = std::pair<std::string, std::string>;
using Names = std::vector<std::string>;

// In UTF-8 both names hold bytes above 0x7F, which sort after ASCII letters: the fourth byte of
// this one is 0xC3, and the first of the next 0xE6.
const std::string kCafe = "caf\xC3\xA9.rtf";
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.txt";  // two kanji, a blank, U+1F600

// SetUp builds a tree whose files differ in size and age, so sorting by either key has one right
// order. List and Find run the two functions and split their texts into items, and Refs turns
// short relative names into the host texts these are compared with.
class ListingTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Start();
        root = fs::canonical(home) / "tree";
        // Taken once, so the ages stay whole hours apart however long the files take to write.
        const auto now = fs::file_time_type::clock::now();
        // The time is set after the stream has closed, since writing would renew it. The first
        // call also makes root, as the parent of its file.
        auto file = [&](const std::string& name, size_t size, int hoursAgo) {
            fs::path path = root / fs::u8path(name);
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << std::string(size, 'x');
            fs::last_write_time(path, now - std::chrono::hours(hoursAgo));
        };
        file("a.txt", 5, 1);
        file(kCafe, 50, 2);
        file("B.doc", 500, 3);
        file(".hidden.log", 20, 4);
        file("sub/c.txt", 1500, 5);
        file("sub/deep/d.dat", 3000, 6);
        file(".hiddenfolder/e.txt", 7, 7);
        file("intl/" + kJapanese, 1, 8);
        // A leading dot hides a name on Unix but means nothing to Windows, so the names alone do
        // not hide these two in both builds.
        MakeHidden(root / ".hidden.log");
        MakeHidden(root / ".hiddenfolder");
        std::error_code error;
        // The links are made until one fails; links is true only when all three are there, and the
        // tests that depend on them are skipped otherwise.
        fs::create_directory_symlink(root / "sub", root / "link-to-sub", error);
        if (!error)
            fs::create_symlink(root / "a.txt", root / "link-to-a", error);
        if (!error)
            fs::create_symlink(root / "missing", root / "dangling", error);
        links = !error;
    }

    // The host path text of an item of the tree; a folder's ends in "/".
    std::string Ref(const std::string& relative) const
    {
        // "sub/" loses its slash for the path and gets it back at the end; "/" leaves nothing
        // inside and stands for root as a folder.
        bool folder = !relative.empty() && relative.back() == '/';
        const std::string inside = folder ? relative.substr(0, relative.size() - 1) : relative;
        fs::path path = inside.empty() ? root : root / fs::u8path(inside);
        std::string text = IsWindowsBuild() ? "filewin:/" + path.generic_u8string() : "filemac:/Macintosh HD" + path.u8string();
        return folder ? text + "/" : text;
    }
    Names Refs(const Names& relatives) const
    {
        Names refs;
        for (const std::string& relative : relatives)
            refs.push_back(Ref(relative));
        return refs;
    }
    // The result's text ("(none)" when the call set none) and the last error's text.
    Outcome Try(const std::string& name, const std::vector<std::string>& args)
    {
        kshost::CallResult r = Call(name, args);
        EXPECT_TRUE(r.called) << r.refusal;
        EXPECT_EQ(r.answer, 0);
        return {r.nativeType == 0 ? "(none)" : r.text, LastResult().text};
    }
    // The listed items in the listing's order; the text must end every item with a carriage return.
    Names List(const std::vector<std::string>& args)
    {
        Outcome outcome = Try("Kestr_GetFolderItems", args);
        EXPECT_EQ(outcome.second, "000 (OK)");
        Names items;
        size_t start = 0;
        // For "a\rb\r" start moves from 0 to 2 to 4, the size of the text. An item without its
        // ending would be missing from the list, and start would stop short of the size, which the
        // check below reports.
        for (size_t end; (end = outcome.first.find('\r', start)) != std::string::npos; start = end + 1)
            items.push_back(outcome.first.substr(start, end - start));
        EXPECT_EQ(start, outcome.first.size()) << "the last item is not ended by a carriage return";
        return items;
    }
    // The matches in the search's order, which puts no carriage return after the last.
    Names Find(const std::string& criteria, std::string path = "")
    {
        Outcome outcome = Try("Kestr_GetFindResult", {criteria, path.empty() ? root.u8string() : path});
        EXPECT_EQ(outcome.second, "000 (OK)") << criteria;
        Names items;
        // No match gives an empty text; without this return, back() would be called on an empty
        // string and one empty item added.
        if (outcome.first.empty())
            return items;
        EXPECT_NE(outcome.first.back(), '\r');
        size_t start = 0;
        for (size_t end; (end = outcome.first.find('\r', start)) != std::string::npos; start = end + 1)
            items.push_back(outcome.first.substr(start, end - start));
        items.push_back(outcome.first.substr(start));
        return items;
    }
    static Names Sorted(Names names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root;
    bool links = false;
};

// Whether `before` comes before `after` in `items`.
bool ComesBefore(const Names& items, const std::string& before, const std::string& after)
{
    auto b = std::find(items.begin(), items.end(), before), a = std::find(items.begin(), items.end(), after);
    return b != items.end() && a != items.end() && b < a;
}

}  // namespace

TEST_F(ListingTest, EveryKeyInEveryDirection)
{
    const std::string folder = root.u8string();
    // For size and date, "ascending" lists the largest and the newest first: 500, 50, 20, 5 bytes,
    // and 1, 2, 3, 4 hours old. Names go by byte value, so "." precedes "B", which precedes "a";
    // extensions run doc, log, rtf, txt. Key and order words ignore case.
    const struct {
        std::string sortBy, order;
        Names items;
    } cases[] = {
        {"name", "ascending", {".hidden.log", "B.doc", "a.txt", kCafe}},
        {"NAME", "Descending", {kCafe, "a.txt", "B.doc", ".hidden.log"}},
        {"size", "ascending", {"B.doc", kCafe, ".hidden.log", "a.txt"}},
        {"Size", "DESCENDING", {"a.txt", ".hidden.log", kCafe, "B.doc"}},
        {"date", "ascending", {"a.txt", kCafe, "B.doc", ".hidden.log"}},
        {"date", "descending", {".hidden.log", "B.doc", kCafe, "a.txt"}},
        {"extension", "ascending", {"B.doc", ".hidden.log", kCafe, "a.txt"}},
        {"extension", "descending", {"a.txt", kCafe, ".hidden.log", "B.doc"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(List({folder, "excludeSubfolders", "nofolders,hidden", c.sortBy, c.order}),
                  Refs(c.items)) << c.sortBy << " " << c.order;
}

TEST_F(ListingTest, TheFolderKeyAndNoOrder)
{
    const std::string folder = root.u8string();
    const Names all = Refs({"a.txt", kCafe, "B.doc", ".hidden.log", "sub/", "intl/", ".hiddenfolder/"});
    for (const char* order : {"ascending", "descending"}) {
        // An empty key groups folders and files; the order within each group is not checked.
        Names items = List({folder, "excludeSubfolders", "hidden", "", order});
        EXPECT_EQ(Sorted(items), Sorted(all)) << order;
        // folders first going up, last going down
        Names firstThree(items.begin(), items.begin() + 3), lastThree(items.end() - 3, items.end());
        Names folders = Sorted(Refs({"sub/", "intl/", ".hiddenfolder/"}));
        EXPECT_EQ(Sorted(std::string(order) == "ascending" ? firstThree : lastThree), folders) << order;
    }
    // None of these is an order word, the last because of its leading blank. The listing still
    // succeeds in full, and its order is not checked.
    for (const char* order : {"", "asc", " descending"})
        EXPECT_EQ(Sorted(List({folder, "excludeSubfolders", "hidden", "name", order})), Sorted(all)) << order;
}

TEST_F(ListingTest, TheWholeTreeSortedByName)
{
    // The item's own name counts, not its path: c.txt comes before café.rtf because "." is less
    // than "a" in second place. In UTF-8 the Japanese name begins with 0xE6 and goes last; as "?"
    // on Windows it falls between "." and "B", hence begin() + 1.
    Names expected = {".hidden.log", "B.doc", "a.txt", "sub/c.txt", kCafe, "sub/deep/d.dat", ".hiddenfolder/e.txt"};
    // names are compared as the build's narrow form: UTF-8 here, the ANSI code page on Windows,
    // where characters it lacks become "?"
    expected.insert(IsWindowsBuild() ? expected.begin() + 1 : expected.end(), "intl/" + kJapanese);
    EXPECT_EQ(List({Ref("/"), "", "hidden,nofolders", "name", "ascending"}), Refs(expected));
}

TEST_F(ListingTest, ControlWordsOverTheWholeTree)
{
    const std::string folder = root.u8string();
    const Names files = {"a.txt", kCafe, "B.doc", ".hidden.log", "sub/c.txt", "sub/deep/d.dat", ".hiddenfolder/e.txt",
                         "intl/" + kJapanese};
    const Names folders = {"sub/", "sub/deep/", "intl/", ".hiddenfolder/"};
    Names everything = files;
    everything.insert(everything.end(), folders.begin(), folders.end());
    EXPECT_EQ(Sorted(List({folder, "includeSubfolders", "hidden"})), Sorted(Refs(everything)));
    // An empty second argument walks the subfolders just as "includeSubfolders" does.
    EXPECT_EQ(Sorted(List({folder, "", "nofolders,hidden"})), Sorted(Refs(files)));
    EXPECT_EQ(Sorted(List({folder, "", "Hidden,NoFiles"})), Sorted(Refs(folders)));
    EXPECT_EQ(List({folder, "", "hidden,nofiles,nofolders"}), Names());
    // a folder comes before what it holds
    Names tree = List({folder, "", "hidden"});
    EXPECT_TRUE(ComesBefore(tree, Ref("sub/"), Ref("sub/deep/")));
    EXPECT_TRUE(ComesBefore(tree, Ref("sub/deep/"), Ref("sub/deep/d.dat")));
}

TEST_F(ListingTest, HiddenItemsAreDroppedButTheirContentsListed)
{
    const std::string folder = root.u8string();
    // Without "hidden", .hidden.log and .hiddenfolder/ are gone, yet the folder is still walked
    // and its e.txt, not hidden itself, appears.
    EXPECT_EQ(Sorted(List({folder})), Sorted(Refs({"a.txt", kCafe, "B.doc", "sub/", "sub/c.txt", "sub/deep/",
                                                   "sub/deep/d.dat", ".hiddenfolder/e.txt", "intl/",
                                                   "intl/" + kJapanese})));
    // a blank after the comma makes the second piece no word
    EXPECT_EQ(Sorted(List({folder, "EXCLUDESUBFOLDERS", "hidden, nofiles"})),
              Sorted(Refs({"a.txt", kCafe, "B.doc", ".hidden.log", "sub/", "intl/", ".hiddenfolder/"})));
}

TEST_F(ListingTest, LinksAreAliases)
{
    if (!links)
        GTEST_SKIP() << "no symbolic links on this system";
    const std::string folder = root.u8string();
    Names own = Sorted(Refs({"a.txt", kCafe, "B.doc", ".hidden.log", "sub/", "intl/", ".hiddenfolder/"}));
    EXPECT_EQ(Sorted(List({folder, "excludeSubfolders", "hidden"})), own);
    // with "aliases": the link to a folder as a folder, not walked; the dangling link never
    Names withLinks = own;
    withLinks.push_back(Ref("link-to-a"));
    withLinks.push_back(Ref("link-to-sub/"));
    EXPECT_EQ(Sorted(List({folder, "excludeSubfolders", "hidden,aliases"})), Sorted(withLinks));
    Names tree = List({folder, "", "hidden,aliases"});
    EXPECT_NE(std::find(tree.begin(), tree.end(), Ref("link-to-sub/")), tree.end());
    for (const std::string& item : tree)
        EXPECT_EQ(item.find("link-to-sub/c.txt"), std::string::npos) << item;
    EXPECT_EQ(List({folder, "excludeSubfolders", "aliases,nofiles,hidden", "size", "descending"}).size(), 4u);
    // Descending puts the smallest first. The link counts with the 5 bytes of its target and ties
    // with a.txt, so the first two are compared without regard to order.
    Names smallest = List({folder, "excludeSubfolders", "aliases,nofolders,hidden", "size", "descending"});
    ASSERT_EQ(smallest.size(), 5u);
    EXPECT_EQ(Sorted(Names(smallest.begin(), smallest.begin() + 2)), Sorted(Refs({"a.txt", "link-to-a"})));
}

TEST_F(ListingTest, ListingRefusals)
{
    std::ofstream(root / "file.txt") << "x";
    EXPECT_EQ(Try("Kestr_GetFolderItems", {""}), Outcome("", "-008 (Incorrect parameters - path)"));
    EXPECT_EQ(Try("Kestr_GetFolderItems", {(root / "file.txt").u8string()}), Outcome("", "-053 (Folder not found)"));
    // Must come before the next call: a file in place of a folder writes no error line, while a
    // missing folder does, and the log read at the end holds the lines of both.
    EXPECT_EQ(Log().find("[error] - -053 (Folder not found)"), std::string::npos);
    EXPECT_EQ(Try("Kestr_GetFolderItems", {(root / "missing").u8string()}), Outcome("", "-053 (Folder not found)"));
    fs::create_directory(root / "empty");
    EXPECT_EQ(Try("Kestr_GetFolderItems", {(root / "empty").u8string()}), Outcome("", "000 (OK)"));
    const std::string log = Log();
    EXPECT_NE(log.find("[error] - -008 (Incorrect parameters - path)"), std::string::npos) << log;
    EXPECT_NE(log.find("[error] - -053 (Folder not found)"), std::string::npos) << log;
    EXPECT_NE(log.find("Function Kestr_GetFolderItems started"), std::string::npos) << log;
    // No call here reaches the finished line, not even the successful one on the empty folder.
    EXPECT_EQ(log.find("Function Kestr_GetFolderItems finished"), std::string::npos) << log;
}

TEST_F(ListingTest, SearchByNameAndSize)
{
    EXPECT_EQ(Sorted(Find("name = *.txt")),
              Sorted(Refs({"a.txt", "sub/c.txt", ".hiddenfolder/e.txt", "intl/" + kJapanese})));
    // Patterns ignore case. The sizes 5 and 1 rule out a.txt and the Japanese name; 1500 and 7
    // stay.
    EXPECT_EQ(Sorted(Find("name = *.TXT and size > 6")), Sorted(Refs({"sub/c.txt", ".hiddenfolder/e.txt"})));
    EXPECT_EQ(Sorted(Find("name = .hidden*")), Sorted(Refs({".hidden.log", ".hiddenfolder/"})));
    // Six bytes are the first two characters, three bytes each, so the cut does not split one.
    EXPECT_EQ(Find("name = \"" + kJapanese.substr(0, 6) + "*\""), Refs({"intl/" + kJapanese}));
    // The ? stands for one character, though é is two bytes. In the next search sub counts 1500 +
    // 3000 = 4500 bytes and sub/deep 3000.
    EXPECT_EQ(Find("name = caf?.*"), Refs({kCafe}));
    // a folder's size is that of its tree
    EXPECT_EQ(Sorted(Find("size > 2000 and not (name = link*)")), Sorted(Refs({"sub/", "sub/deep/", "sub/deep/d.dat"})));
    // Names starting with link are ruled out so that the expected list holds with links or
    // without.
    EXPECT_EQ(Sorted(Find("type = folder and name <> link*")),
              Sorted(Refs({"sub/", "sub/deep/", "intl/", ".hiddenfolder/"})));
    // The size alone would also find sub/deep/, whose tree holds just these 3000 bytes.
    EXPECT_EQ(Find("fmType = file and size = 3000"), Refs({"sub/deep/d.dat"}));
    // the walk's order: a folder before what it holds
    Names all = Find("name = *");
    EXPECT_TRUE(ComesBefore(all, Ref("sub/"), Ref("sub/c.txt")));
    EXPECT_TRUE(ComesBefore(all, Ref("sub/deep/"), Ref("sub/deep/d.dat")));
    EXPECT_EQ(std::find(all.begin(), all.end(), Ref("/")), all.end()) << "the root itself is not found";
}

TEST_F(ListingTest, SearchThroughLinks)
{
    if (!links)
        GTEST_SKIP() << "no symbolic links on this system";
    // the link to a folder is found as a folder, and what lies behind it is not searched
    Names folders = Find("type = folder");
    EXPECT_NE(std::find(folders.begin(), folders.end(), Ref("link-to-sub/")), folders.end());
    EXPECT_EQ(Sorted(Find("name = c.txt")), Refs({"sub/c.txt"}));
    // a dangling link is described by nothing: an empty name, no size, every other value zero,
    // and it reads as a file
    const std::string dangling = Ref("dangling");
    Names anything = Find("name = *");
    EXPECT_NE(std::find(anything.begin(), anything.end(), dangling), anything.end());
    // The link's name counts as empty, so "dangling" does not find it; ?* needs at least one
    // character, and "not (name = ?*)" picks out just the nameless item.
    EXPECT_EQ(Find("name = dangling"), Names());
    EXPECT_EQ(Find("type = file and not (name = ?*)"), Refs({"dangling"}));
    // An absent size is not zero: both < and > are false for it, so the negated comparison in the
    // next search is true.
    EXPECT_EQ(Find("size < 1000 and not (name = ?*)"), Names());
    EXPECT_EQ(Find("not (size > 1000) and not (name = ?*)"), Refs({"dangling"}));
    EXPECT_EQ(Sorted(Find("size = 5")), Sorted(Refs({"a.txt", "link-to-a"})));
}

TEST_F(ListingTest, ASizeThatCannotBeMeasuredFailsTheSearch)
{
    if (!links)
        GTEST_SKIP() << "no symbolic links on this system";
    // a folder holding a one-byte file and a dangling link has no size
    const fs::path outer = fs::canonical(home) / "unmeasurable";
    // The search starts one level up, in outer, so that holder itself is an item to be measured.
    const fs::path folder = outer / "holder";
    fs::create_directories(folder);
    std::ofstream(folder / "one.txt") << "x";
    fs::create_symlink(folder / "missing", folder / "dangling");
    EXPECT_EQ(Try("Kestr_GetAttribute", {folder.u8string(), "size"}).second.substr(0, 5), "-099 ");
    // Unlike a dangling link on its own, a folder that cannot be summed up stops the whole search,
    // and "not" does not turn the failure into a match. The message names the item that caused it.
    for (const char* criteria : {"size > 0", "not (size > 0)"}) {
        const Outcome outcome = Try("Kestr_GetFindResult", {criteria, outer.u8string()});
        EXPECT_EQ(outcome.first, "(none)") << criteria;
        EXPECT_EQ(outcome.second.substr(0, 6), "-099 (") << criteria;
        EXPECT_EQ(outcome.second.back(), ')') << criteria;
        EXPECT_NE(outcome.second.find("dangling"), std::string::npos) << outcome.second;
    }
    // inside the folder each item is measured on its own
    EXPECT_EQ(Find("size > 0", folder.u8string()), Names({HostReference(folder / "one.txt")}));
}

TEST_F(ListingTest, AWindowsNameWithAnUnpairedSurrogateIsLeftOut)
{
    if (!IsWindowsBuild())
        GTEST_SKIP() << "names are UTF-16 in the Windows build only (the POSIX case has its own test)";
    const fs::path folder = fs::canonical(home) / "surrogate";
    fs::create_directories(folder);
    std::ofstream(folder / "good.txt") << "g";
    // 0xD800 is the first half of a surrogate pair without its second half, which has no valid
    // UTF-8 form.
    std::ofstream(folder / (std::wstring(L"bad") + wchar_t(0xD800) + L".txt")) << "b";
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    const std::wstring bad = std::wstring(L"bad") + wchar_t(0xD800) + L".txt";
    // A file system may refuse or alter such a name; the test needs it kept exactly.
    if (entries != 2 || !fs::exists(folder / bad))
        GTEST_SKIP() << "this system keeps no such name";
    const std::string good = HostReference(folder / "good.txt");
    EXPECT_EQ(Try("Kestr_GetFolderItems", {folder.u8string()}), Outcome(good + "\r", "000 (OK)"));
    EXPECT_EQ(Try("Kestr_GetFindResult", {"name = *", folder.u8string()}), Outcome(good, "000 (OK)"));
    EXPECT_NE(Log().find("Item left out, its name is not valid text: "), std::string::npos) << Log();
}

TEST_F(ListingTest, SearchByHiddenKindAndDate)
{
    EXPECT_EQ(Sorted(Find("hidden = 1")), Sorted(Refs({".hidden.log", ".hiddenfolder/"})));
    EXPECT_EQ(Sorted(Find("kind = folder and hidden = 0 and not (name = link*)")),
              Sorted(Refs({"sub/", "sub/deep/", "intl/"})));
    // 15 January 2020, noon local time
    std::tm noon{};
    // tm_year counts from 1900 and the month left at zero is January; -1 lets mktime find out
    // about summer time.
    noon.tm_year = 120;
    noon.tm_mday = 15;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const std::time_t then = std::mktime(&noon);
    // The file clock's zero point differs between systems, so the time is set as a distance from
    // now. time() drops the fraction of the current second, which can leave the file up to about a
    // second after noon.
    fs::last_write_time(root / "B.doc", fs::file_time_type::clock::now() + std::chrono::seconds(then - std::time(nullptr)));
    // A date without a time covers the whole day, noon included.
    EXPECT_EQ(Find("modified = 15.01.2020"), Refs({"B.doc"}));
    EXPECT_EQ(Find("modified > 15.01.2020 12:00:01 and modified < 16.01.2020"), Names());
    EXPECT_EQ(Find("modified >= 15.01.2020 11:59:00 and modified <= 15.01.2020 12:01:00"), Refs({"B.doc"}));
    // only the dangling link, which has no date
    EXPECT_EQ(Find("modified < 01.01.1971"), links ? Refs({"dangling"}) : Names());
}

TEST_F(ListingTest, SearchRefusalsAndEmptyAnswers)
{
    const std::string bad = "-008 (Incorrect parameters - path)";
    // The result and the last error name different parameters, path and filePath.
    EXPECT_EQ(Try("Kestr_GetFindResult", {"name = *"}), Outcome(bad, "-008 (Incorrect parameters - filePath)"));
    EXPECT_EQ(Try("Kestr_GetFindResult", {"name = *", ""}), Outcome(bad, "-008 (Incorrect parameters - filePath)"));
    EXPECT_EQ(Try("Kestr_GetFindResult", {"name < x", root.u8string()}),
              Outcome("(none)", "-017 (Invalid parse expression)"));
    // A missing start folder is an empty success here, where Kestr_GetFolderItems reports it as
    // not found; so is a file as the start.
    EXPECT_EQ(Try("Kestr_GetFindResult", {"name = *", (root / "missing").u8string()}), Outcome("", "000 (OK)"));
    EXPECT_EQ(Try("Kestr_GetFindResult", {"name = nothing", Ref("/")}), Outcome("", "000 (OK)"));
    EXPECT_EQ(Find("name = *", (root / "a.txt").u8string()), Names());
    const std::string log = Log();
    size_t finished = 0;
    for (size_t at = log.find("Function Kestr_GetFindResult finished"); at != std::string::npos;
         at = log.find("Function Kestr_GetFindResult finished", at + 1))
        ++finished;
    // The three calls that end in success finish; the three refusals do not.
    EXPECT_EQ(finished, 3u) << log;
}

// 25 folders of 200 characters one inside the other, the deepest five holding a file each, made by
// a Unix script (the Windows build's own calls cannot make them under wine): the deepest lie
// beyond the system's path limit. The search and the listing fail rather than answer without them.
TEST_F(ListingTest, ATreeDeeperThanThePathLimitIsNeverAnsweredWithItemsMissing)
{
    const fs::path deep = fs::canonical(home) / "deep";
    fs::create_directories(deep);
    // Each step enters the folder just made by its short name, so the script never needs the full
    // path. At level 21, the first with a leaf, the path below deep is already 21 x 201 = 4221
    // characters, slashes included.
    const std::string chain = "name=$(printf '%0200d' 0); level=0\n"
                              "while [ $level -lt 25 ]; do\n"
                              "  mkdir $name && cd -P $name || exit 1\n"
                              "  level=$((level + 1))\n"
                              "  if [ $level -gt 20 ]; then : > leaf-$level.txt || exit 1; fi\n"
                              "done\n";
    ASSERT_EQ(RunUnixScript(chain, deep, home / "chain.out"), 0);
    const Outcome search = Try("Kestr_GetFindResult", {"name = leaf*", deep.u8string()});
    const Outcome listing = Try("Kestr_GetFolderItems", {deep.u8string(), "", "hidden,aliases", "name", "ascending"});
    // The answers are already kept, so the tree goes before the checks, by script as it was made.
    EXPECT_EQ(RunUnixScript("rm -rf *", deep, home / "removal.out"), 0);
    auto reachedAll = [](const std::string& text) {
        size_t leaves = 0;
        for (size_t at = text.find("leaf-"); at != std::string::npos; at = text.find("leaf-", at + 1))
            ++leaves;
        return leaves == 5;
    };
    for (const Outcome& outcome : {search, listing}) {
        if (outcome.second == "000 (OK)") {
            EXPECT_TRUE(reachedAll(outcome.first)) << "answered OK with items missing";
            continue;
        }
        EXPECT_EQ(outcome.first, "(none)");
        EXPECT_EQ(outcome.second.substr(0, 6), "-099 (") << outcome.second;
    }
    // The search has to fail, and for this reason; the listing may also answer in full.
    EXPECT_NE(search.second.find("too long"), std::string::npos) << search.second;
}
