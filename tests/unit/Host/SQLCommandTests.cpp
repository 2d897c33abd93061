// SQL statements through the host's engine, and schema statements held back until idle time.
#include <thread>

#include <gtest/gtest.h>

#include "KSErrorState.h"
#include "KSPluginEntry.h"
#include "KSSQLCommand.h"
#include "kshost/HostSimulator.h"

namespace {

class SQLCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the CREATE TABLE statements fail if the tables of an earlier test
        // are still there.
        FMXHost_Reset();
        Direct("CREATE TABLE people (name TEXT, age INTEGER);"
               "INSERT INTO people VALUES ('Ann', 31), ('Bo', 7);"
               "CREATE TABLE files (name TEXT, body BLOB);"
               "INSERT INTO files VALUES ('a', X'FFD8FF00'), ('b', X'01');");
    }

    // Goes straight to the engine, past KSSQLCommand, so the fixture's data does not depend on the
    // code under test. It returns nothing because ASSERT_EQ can only be used in such a function.
    static void Direct(const char* sql)
    {
        const char* message = nullptr;
        ASSERT_EQ(FMXHost_ExecuteDirect(sql, &message), 0) << message;
    }

    // Runs a statement the way the SQL function does; answers the command for its results.
    std::unique_ptr<KSSQLCommand> Run(const std::string& sql, bool textResult = true, const char* columns = nullptr,
                                      const char* rows = nullptr, const std::vector<kshost::Value>& args = {})
    {
        fmx::TextUniquePtr statement, database;
        statement->Assign(sql.c_str(), fmx::Text::kEncoding_UTF8);
        database->Assign("Contacts");
        auto command = std::make_unique<KSSQLCommand>(*statement, *database);
        fmx::TextUniquePtr separator;
        // Null keeps the command's own separator, while an empty string is set as one; the two
        // give different results.
        if (columns) {
            separator->Assign(columns);
            command->set_column_separator(*separator);
        }
        if (rows) {
            // The same text object is refilled for the rows. The command must hold its own column
            // separator by now, or both would turn into the row separator.
            separator->Assign(rows);
            command->set_row_separator(*separator);
        }
        fmx::ExprEnvUniquePtr env(FMXHost_NewCallEnv());
        // Clears both the last error and the last schema error, so what a test reads afterwards
        // belongs to this statement. It also means a schema error has to be checked before the
        // next Run.
        NoError();
        command->execute(*env, *kshost::MakeParameters(args), textResult);
        return command;
    }

    std::string Text(KSSQLCommand& command) { return kshost::FromUnits(Units(*command.get_text_result())); }
    static std::u16string Units(const fmx::Text& text)
    {
        std::u16string u(text.GetSize(), 0);
        // An empty text has no first unit to point at, so the host is not asked to copy anything.
        if (!u.empty())
            text.GetUnicode(reinterpret_cast<fmx::uint16*>(&u[0]), 0, text.GetSize());
        return u;
    }

    // The plug-in keeps the record of the last message, so it must outlive the call, as the host's does.
    static void SendIdle(fmx::uint8 level)
    {
        static FMX_ExternCallStruct pb{};
        // The fields are filled in again on each call, as the one static record serves all of
        // them. With a single record, idle messages should come from one thread at a time.
        pb.extnVersion = 57;
        pb.whichCall = fmx::kFMXT_Idle;
        pb.parm1 = level;
        pb.cStartScript = &FMXHost_StartScript;
        pb.cCurrentEnv = &FMXHost_SetCurrentEnv;
        FMExternCallProc(&pb);
    }

    // A table or view counts as existing when a query on it succeeds, even if it has no rows.
    static bool TableExists(const char* name)
    {
        std::string sql = std::string("SELECT 1 FROM ") + name + ";";
        return FMXHost_ExecuteDirect(sql.c_str(), nullptr) == 0;
    }
};

}  // namespace

TEST_F(SQLCommandTest, SelectJoinsRowsWithTheSeparators)
{
    // ORDER BY fixes the row order the comparison relies on. By default columns are joined by a
    // tab and rows by a carriage return, with nothing after the last row.
    auto command = Run("SELECT name, age FROM people ORDER BY age");
    EXPECT_EQ(Text(*command), "Bo\t7\rAnn\t31");
    EXPECT_EQ(ks_last_error, 0);
    command = Run("SELECT name, age FROM people ORDER BY age", true, ",", ";");
    EXPECT_EQ(Text(*command), "Bo,7;Ann,31");
}

TEST_F(SQLCommandTest, AnEmptySeparatorIsZero)
{
    auto command = Run("SELECT name, age FROM people WHERE age = 7", true, "");
    // Four units: B, o, zero and 7. The literal is split because "\07" would be read as a single
    // octal escape.
    EXPECT_EQ(Units(*command->get_text_result()), std::u16string(u"Bo\0" u"7", 4));
}

TEST_F(SQLCommandTest, ASingleContainerCellBecomesTheResult)
{
    auto command = Run("SELECT body FROM files WHERE name = 'a'", false);
    EXPECT_EQ(ks_last_error, 0);
    std::vector<char> bytes = command->get_vector_result();
    // The last byte is a zero and has to survive, so the bytes may not be handled as a
    // zero-terminated string.
    EXPECT_EQ(bytes, std::vector<char>({'\xFF', '\xD8', '\xFF', '\0'}));
    kshost::CallResult r;
    kshost::ReadResult(*command->get_data_result(), r);
    EXPECT_EQ(r.nativeType, fmx::Data::kDTBinary);
}

TEST_F(SQLCommandTest, OtherShapesOfContainerQueriesGive413)
{
    // Two columns, two rows, and a single cell that is text: each breaks the rule of one row with
    // one container cell, and no stream may be left in the result.
    for (const char* sql : {"SELECT name, body FROM files WHERE name = 'a'", "SELECT body FROM files",
                            "SELECT name FROM files WHERE name = 'a'"}) {
        auto command = Run(sql, false);
        EXPECT_EQ(ks_last_error, 413) << sql;
        EXPECT_EQ(command->get_data_result()->GetBinaryData().GetCount(), 0);
    }
    // Finding no row is not an error, unlike finding too many.
    auto none = Run("SELECT body FROM files WHERE name = 'none'", false);
    EXPECT_EQ(ks_last_error, 0);
}

TEST_F(SQLCommandTest, TheFifthParameterIsBoundWhenTheCallHasIt)
{
    using kshost::Value;
    // The value for the question mark is the parameter at index 4, so four empty ones stand before
    // it.
    auto command = Run("SELECT body FROM files WHERE name = ?", false, nullptr, nullptr,
                       {Value::Text(""), Value::Text(""), Value::Text(""), Value::Text(""), Value::Text("b")});
    EXPECT_EQ(command->get_vector_result(), std::vector<char>({'\x01'}));
    // With only one parameter there is nothing to bind, and the statement still runs without an
    // error.
    Run("SELECT body FROM files WHERE name = ?", false, nullptr, nullptr, {Value::Text("short")});
    EXPECT_EQ(ks_last_error, 0);
}

TEST_F(SQLCommandTest, TextResultsAndQueuedStatementsBindTheFifthParameterToo)
{
    using kshost::Value;
    const std::vector<Value> args = {Value::Text(""), Value::Text(""), Value::Text(""), Value::Text(""), Value::Text("Bo")};
    EXPECT_EQ(Text(*Run("SELECT age FROM people WHERE name = ?", true, nullptr, nullptr, args)), "7");
    Run("CREATE VIEW bo AS SELECT age FROM people WHERE name = 'Bo' OR name = ?", true, nullptr, nullptr, args);
    // Run only queued the view, so its error appears here. Nothing may call Run between this
    // message and the check, as that would clear the error.
    SendIdle(fmx::kFMXT_UserIdle);
    EXPECT_EQ(ks_last_ddl_error, 8310);  // a schema statement takes no bound value, and the engine says so
}

TEST_F(SQLCommandTest, EngineErrorsReachTheLastError)
{
    Run("SELECT nothing FROM nowhere");
    EXPECT_EQ(ks_last_error, 8310);
}

TEST_F(SQLCommandTest, SchemaStatementsAreRecognisedAtTheStartOnly)
{
    // The case of the letters does not matter, but the keyword must be the very first thing: with
    // a leading space the same statement counts as ordinary and is not held back.
    const struct {
        const char* sql;
        bool schema;
    } cases[] = {{"create table T (a int)", true}, {"Create Table T (a int)", true}, {"DROP TABLE T", true},
                 {"ALTER TABLE T ADD b", true},   {" CREATE TABLE T (a int)", false}, {"SELECT 1", false}};
    for (const auto& c : cases) {
        fmx::TextUniquePtr statement, database;
        statement->Assign(c.sql);
        KSSQLCommand command(*statement, *database);
        EXPECT_EQ(command.is_ddl_command(), c.schema) << c.sql;
    }
}

TEST_F(SQLCommandTest, SchemaStatementsWaitForAnIdleThatIsNotLevel4)
{
    // Queuing answers at once with no error and an empty text, so at this point a caller cannot
    // know whether the statement will succeed.
    auto command = Run("CREATE TABLE later (x INTEGER)");
    EXPECT_EQ(ks_last_error, 0);
    EXPECT_EQ(Text(*command), "");
    EXPECT_FALSE(TableExists("later"));
    // An idle message of this level leaves the queue as it is; the statement is neither run nor
    // lost, and the next suitable idle runs it.
    SendIdle(fmx::kFMXT_Unsafe);
    EXPECT_FALSE(TableExists("later"));
    SendIdle(fmx::kFMXT_UserIdle);
    EXPECT_TRUE(TableExists("later"));
    EXPECT_EQ(ks_last_ddl_error, 0);
    EXPECT_EQ(Text(*Run("SELECT COUNT(*) FROM later")), "0");
}

TEST_F(SQLCommandTest, EveryQueuedStatementRunsInOrder)
{
    Run("CREATE TABLE first (x INTEGER)");
    // The view selects from the table queued before it, so it can be created only if the queue
    // runs in order. One idle message has to work off both.
    Run("CREATE VIEW second AS SELECT x FROM first");
    SendIdle(fmx::kFMXT_UserIdle);
    EXPECT_TRUE(TableExists("first"));
    EXPECT_TRUE(TableExists("second"));
}

TEST_F(SQLCommandTest, TheIdleRunsErrorGoesToTheThreadsLastSQLError)
{
    Run("DROP TABLE missing");
    SendIdle(fmx::kFMXT_UserIdle);
    EXPECT_EQ(ks_last_ddl_error, 8310);
    // Still 0 from the Run above: the failure during idle time is kept apart from the error of
    // ordinary statements.
    EXPECT_EQ(ks_last_error, 0);
    NoError();
    EXPECT_EQ(ks_last_ddl_error, 0);
}

TEST_F(SQLCommandTest, SubmissionsFromOtherThreadsWhileIdleRunsAreNotLost)
{
    // Queues forty statements while this thread works the queue off, so adding and running
    // overlap. The idle messages all come from this thread.
    std::thread submitter([this] {
        for (int i = 0; i < 40; ++i)
            Run("CREATE TABLE t" + std::to_string(i) + " (x INTEGER)");
    });
    for (int i = 0; i < 40; ++i)
        SendIdle(fmx::kFMXT_UserIdle);
    submitter.join();
    // Sent after the join, it picks up whatever was queued after the last idle of the loop;
    // without it, late tables could be missing through timing alone.
    SendIdle(fmx::kFMXT_UserIdle);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(TableExists(("t" + std::to_string(i)).c_str())) << i;
}
