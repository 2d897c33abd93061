// Kestr_ExecuteSQL through the host simulator, on the host's SQL engine (an embedded SQLite
// database the test fills directly).
#include <fstream>
#include <iterator>

#include "E2ETestSupport.h"

namespace fs = std::filesystem;
using kshost::Value;

namespace {

// The tables are filled straight in the host's engine before the plug-in starts. Each test calls
// Start itself, so that it can pass host options first.
class SQLFunctionTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        Direct("CREATE TABLE people (name TEXT, age INTEGER);"
               "INSERT INTO people VALUES ('Ann', 31), ('Bo', 7);"
               "CREATE TABLE files (name TEXT, body BLOB);"
               "INSERT INTO files VALUES ('a', X'FFD8FF00'), ('b', X'01');");
    }

    // Returns nothing because ASSERT_EQ needs a void function; a failure leaves this function
    // only, not the one that called it.
    static void Direct(const char* sql)
    {
        const char* message = nullptr;
        ASSERT_EQ(FMXHost_ExecuteDirect(sql, &message), 0) << message;
    }

    // Goes by whether the statement succeeds, not by its rows, so an empty table counts as
    // existing. The name becomes part of the statement and must be a plain identifier.
    static bool TableExists(const char* name)
    {
        return FMXHost_ExecuteDirect((std::string("SELECT 1 FROM ") + name + ";").c_str(), nullptr) == 0;
    }

    kshost::CallResult SQL(const std::vector<Value>& args) { return host->Call("Kestr_ExecuteSQL", args); }
    double LastCode() { return LastResult().number; }

    // Read in binary so that the bytes compare unchanged; a file that cannot be opened gives an
    // empty text.
    static std::string FileText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

}  // namespace

TEST_F(SQLFunctionTest, TextResultsJoinColumnsAndRowsWithTheSeparators)
{
    Start();
    // Without separators, columns are joined by a tab and rows by a carriage return. Only the
    // first character of a separator counts: ", " gives "Bo,7". An empty one gives a NUL, hence
    // the explicit length 4; the literal is split because "\07" would be read as one octal
    // character.
    const struct {
        std::vector<Value> args;
        std::u16string text;
    } cases[] = {
        {{Value::Text("SELECT name, age FROM people ORDER BY age")}, u"Bo\t7\rAnn\t31"},
        {{Value::Text("SELECT name, age FROM people ORDER BY age"), Value::Text(", "), Value::Text(";")},
         u"Bo,7;Ann,31"},
        {{Value::Text("SELECT name, age FROM people WHERE age = 7"), Value::Text("")}, std::u16string(u"Bo\0" u"7", 4)},
    };
    for (const auto& c : cases) {
        kshost::CallResult r = SQL(c.args);
        EXPECT_EQ(r.nativeType, fmx::Data::kDTText) << r.text;
        EXPECT_EQ(r.Units(), c.text) << r.text;
        EXPECT_EQ(LastCode(), 0);
    }
}

TEST_F(SQLFunctionTest, TheFifthParameterIsBoundNeverPastedIntoTheStatement)
{
    Start();
    const Value statement = Value::Text("SELECT name FROM people WHERE age = ?");
    // The number takes the place of the question mark, so age = 31 finds Ann.
    EXPECT_EQ(SQL({statement, Value::Text("\t"), Value::Text("\r"), Value::Text(""), Value::Number(31)}).text, "Ann");
    // a text that would widen the statement if it were part of its text matches nothing
    EXPECT_EQ(SQL({statement, Value::Text("\t"), Value::Text("\r"), Value::Text(""), Value::Text("7 OR 1=1")}).text, "");
    EXPECT_EQ(LastCode(), 0);
}

TEST_F(SQLFunctionTest, AFalseFifthParameterAsksForOneContainerCell)
{
    Start();
    // Zero is what makes the parameter false; the statements here have no question mark for it to
    // fill.
    const Value container = Value::Number(0);
    kshost::CallResult r = SQL({Value::Text("SELECT body FROM files WHERE name = 'a'"), Value::Text(""), Value::Text(""),
                                Value::Text(""), container});
    EXPECT_EQ(r.nativeType, fmx::Data::kDTBinary);
    ASSERT_FALSE(r.streams.empty());
    // The zero byte at the end must arrive as well, so the content is not handled as a text that
    // ends at a NUL.
    EXPECT_EQ(r.streams.back().bytes, std::vector<uint8_t>({0xFF, 0xD8, 0xFF, 0x00}));
    EXPECT_EQ(LastCode(), 0);

    // The name column holds text, not a container, so no bytes come back and the code is 413.
    r = SQL({Value::Text("SELECT name FROM files WHERE name = 'a'"), Value::Text(""), Value::Text(""), Value::Text(""),
             container});
    EXPECT_TRUE(r.streams.empty() || r.streams.back().bytes.empty());
    EXPECT_EQ(LastCode(), 413);
}

TEST_F(SQLFunctionTest, ASixthParameterWritesTheAnswerToAFile)
{
    Start();
    // The test does not create the "answers" folder, so the write has to.
    fs::path file = home / "answers" / "people.txt";
    kshost::CallResult r = SQL({Value::Text("SELECT name, age FROM people ORDER BY age"), Value::Text(","),
                                Value::Text(";"), Value::Text(""), Value::Number(1), Value::Text(file.string())});
    // The answer goes to the file instead of the result, which stays without a type.
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(FileText(file), "Bo,7;Ann,31");
    EXPECT_EQ(LastCode(), 0);

    fs::path bytes = home / "body.bin";
    SQL({Value::Text("SELECT body FROM files WHERE name = 'a'"), Value::Text(""), Value::Text(""), Value::Text(""),
         Value::Number(0), Value::Text(bytes.string())});
    // The length is given because the literal holds a NUL, where a plain conversion would stop
    // after three bytes.
    EXPECT_EQ(FileText(bytes), std::string("\xFF\xD8\xFF\0", 4));

    // a file that cannot be written is reported
    r = SQL({Value::Text("SELECT name FROM people"), Value::Text(","), Value::Text(";"), Value::Text(""),
             Value::Number(1), Value::Text(home.string())});
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(LastCode(), -52);
}

TEST_F(SQLFunctionTest, SchemaStatementsWaitForIdleAndEngineErrorsGiveTheirNumber)
{
    Start();
    // The call reports 0 before the statement has run: the table is missing until the host's idle
    // call. The lower case shows that the keyword is recognised in either case.
    kshost::CallResult r = SQL({Value::Text("create table later (x INTEGER)")});
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(LastCode(), 0);
    EXPECT_FALSE(TableExists("later"));
    host->Idle(fmx::kFMXT_UserIdle);
    EXPECT_TRUE(TableExists("later"));

    // An engine error comes back as its number in the last result, with an empty text as the
    // answer.
    r = SQL({Value::Text("SELECT nothing FROM nowhere")});
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(LastCode(), 8310);
}

TEST_F(SQLFunctionTest, AServerHostRefusesIt)
{
    kshost::HostOptions options;
    // Has to be set before Start, which takes the options. The people table exists here too, so
    // the refusal is not due to the statement.
    options.applicationType = 3;
    Start(options);
    kshost::CallResult r = SQL({Value::Text("SELECT name FROM people")});
    EXPECT_EQ(r.nativeType, 0);
    EXPECT_EQ(LastCode(), -15);
}
