/*
 * Runs one SQL statement through the host's engine, or queues it when it changes the schema. The
 * execute with parameters either puts a copy into the shared queue or calls Run, which leaves the
 * answer in mResult for the getters to read. RunPendingDDLCommands later empties the queue through
 * the execute without parameters. The two paths report to different places: a queued run sets
 * ks_last_ddl_error, a direct one ks_last_error.
 */
#include "KSSQLCommand.h"

#include <deque>
#include <memory>
#include <mutex>

#include "KSErrorState.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSHostCalculations.h"

namespace {

// Code of a container query whose answer is not exactly one binary cell.
const fmx::errcode kNotOneContainer = 413;

// Guards ks_ddl_commands. It is held just long enough to add a command or swap the queue out, not
// while a statement runs.
std::mutex pendingLock;
// The schema statements waiting for idle time (the host's "ks_ddl_command" slot, as a queue).
std::deque<std::unique_ptr<KSSQLCommand>> ks_ddl_commands;

// Separators are single UTF-16 units, so "||" has the same effect as "|". An empty text gives 0,
// not the default separator.
fmx::uint16 FirstUnit(const fmx::Text& text)
{
    if (text.GetSize() == 0)
        return 0;
    fmx::uint16 unit = 0;
    text.GetUnicode(&unit, 0, 1);
    return unit;
}

bool BeginsWith(const fmx::Text& statement, const char* word)
{
    fmx::TextUniquePtr w;
    w->Assign(word);
    // The word must stand at position 0 in either case: "drop table" matches DROP, while a
    // statement with a space before it is found at position 1 and does not.
    return statement.FindIgnoringCase(*w, 0) == 0;
}

}  // namespace

KSSQLCommand::KSSQLCommand(const fmx::Text& statement, const fmx::Text& database)
{
    mStatement->SetText(statement);
    mDatabase->SetText(database);
}

void KSSQLCommand::set_column_separator(const fmx::Text& separator)
{
    mColumnSeparator = FirstUnit(separator);
}

void KSSQLCommand::set_row_separator(const fmx::Text& separator)
{
    mRowSeparator = FirstUnit(separator);
}

bool KSSQLCommand::is_ddl_command() const
{
    return BeginsWith(*mStatement, "ALTER") || BeginsWith(*mStatement, "CREATE") || BeginsWith(*mStatement, "DROP");
}

void KSSQLCommand::execute(const fmx::ExprEnv& environment, const fmx::DataVect& parameters, bool textResult)
{
    fmx::DataVectUniquePtr arguments;
    // The fifth parameter, when given, is the one value bound to the statement; further ones are
    // not used.
    if (parameters.Size() > 4)
        arguments->PushBack(parameters.At(4));
    if (is_ddl_command() && !mDeferred) {
        // The queue needs an object of its own, because the caller's command and parameters may be
        // gone by idle time. The separators are not carried over, so the copy keeps the defaults 9
        // and 13.
        auto copy = std::make_unique<KSSQLCommand>(*mStatement, *mDatabase);
        copy->mDeferred = true;
        for (fmx::uint32 i = 0; i < arguments->Size(); ++i)
            copy->mParameters->PushBack(arguments->At(i));
        std::lock_guard<std::mutex> guard(pendingLock);
        ks_ddl_commands.push_back(std::move(copy));
        // Nothing has run yet, so ks_last_error keeps its earlier value and mResult stays
        // unfilled.
        return;
    }
    Run(environment, *arguments, textResult);
}

// Runs the statement now; the arguments are always bound by the engine, never put into its text.
void KSSQLCommand::Run(const fmx::ExprEnv& environment, const fmx::DataVect& arguments, bool textResult)
{
    fmx::errcode code = textResult ? environment.ExecuteFileSQLTextResult(*mStatement, *mDatabase, arguments, *mResult,
                                                                         mColumnSeparator, mRowSeparator)
                                   : RunContainerQuery(environment, arguments);
    // Each queued run that finishes replaces the code of the one before, so after several the last
    // one's code remains.
    if (mDeferred)
        ks_last_ddl_error = code;
    else
        ks_last_error = code;
}

fmx::errcode KSSQLCommand::RunContainerQuery(const fmx::ExprEnv& environment, const fmx::DataVect& arguments)
{
    fmx::RowVectUniquePtr rows;
    fmx::errcode code = environment.ExecuteFileSQL(*mStatement, *mDatabase, arguments, *rows);
    // No cell came back. The engine's own code is passed on, so a failed query keeps its error
    // instead of becoming kNotOneContainer.
    if (rows->Size() == 0 || rows->At(0).Size() == 0)
        return code;
    const fmx::DataVect& first = rows->At(0);
    // Anything but one row with one binary cell is refused: two rows, two columns or a text cell
    // all give 413, and mResult is not set.
    if (rows->Size() != 1 || first.Size() != 1 || first.At(0).GetNativeType() != fmx::Data::kDTBinary)
        return kNotOneContainer;
    mResult->SetBinaryData(first.At(0).GetBinaryData(), true);
    return code;
}

void KSSQLCommand::execute()
{
    // A queued command has no call environment to use, so it makes one and binds it before
    // running.
    fmx::ExprEnvUniquePtr environment;
    BindToCurrentContext(*environment);  // its answer is not looked at
    Run(*environment, *mParameters, true);
}

fmx::TextUniquePtr KSSQLCommand::get_text_result()
{
    fmx::TextUniquePtr text;
    // For a queued command the text stays empty.
    if (!mDeferred)
        text->SetText(mResult->GetAsText());
    return text;
}

fmx::DataUniquePtr KSSQLCommand::get_data_result() const
{
    fmx::DataUniquePtr data;
    data->SetBinaryData(mResult->GetBinaryData(), true);
    return data;
}

std::vector<char> KSSQLCommand::get_vector_result() const
{
    if (mDeferred)
        return {};
    // a text answer as its UTF-8 bytes; a container answer as its first stream
    if (mResult->GetNativeType() != fmx::Data::kDTBinary) {
        std::string text = TextAsUTF8String(mResult->GetAsText());
        return std::vector<char>(text.begin(), text.end());
    }
    // Stream 0 is read below, so a container without streams has to leave here.
    if (mResult->GetBinaryData().GetCount() == 0)
        return {};
    return DataAsVectorChar(*mResult, 0);
}

void set_parametrs(const fmx::DataVect& parameters)
{
    (void)parameters;
}

void RunPendingDDLCommands()
{
    std::deque<std::unique_ptr<KSSQLCommand>> due;
    {
        std::lock_guard<std::mutex> guard(pendingLock);
        // Swapping takes the whole queue in one step and frees the lock before any statement runs.
        // A statement queued meanwhile goes into the emptied queue and waits for the next call.
        due.swap(ks_ddl_commands);
    }
    for (auto& command : due) {
        // The try block sits inside the loop so that one failing statement does not keep the later
        // ones from running.
        try {
            command->execute();
        } catch (const std::exception& e) {
            KS_LOG(error) << "Deferred SQL statement failed: " << e.what();
        } catch (...) {
            KS_LOG(error) << "Deferred SQL statement failed";
        }
    }
}
