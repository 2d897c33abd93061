// The host's SQL engine: statements run on an embedded SQLite database.
#include <sqlite3.h>

#include <cstring>

#include "HostObjects.h"

using namespace host;

namespace host {

// Error the host gives for a statement its engine refuses.
static const fmx::errcode kSQLError = 8310;

// One connection, opened by the first Get and kept until Close. With the path ":memory:" the data
// lives only as long as the connection, so closing it drops all tables.
struct Database {
    sqlite3* db = nullptr;
    std::string path = ":memory:";
    ~Database() { Close(); }
    void Close()
    {
        if (db)
            sqlite3_close(db);
        db = nullptr;
    }
    sqlite3* Get()
    {
        // SQLite can hand back a handle even when opening fails. Close releases it and sets db to
        // null, so the caller sees null and the next Get tries again.
        if (!db && sqlite3_open(path.c_str(), &db) != SQLITE_OK)
            Close();
        return db;
    }
};

static Database& TheDatabase()
{
    static Database database;
    return database;
}

// Nothing is opened here; the next Get starts with an empty in-memory database.
void ResetDatabase()
{
    TheDatabase().Close();
    TheDatabase().path = ":memory:";
}

namespace {

// Finalizes the statement on every way out of Run; finalizing a null statement does nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

void Bind(sqlite3_stmt* stmt, const DataVectImpl& parameters)
{
    int count = sqlite3_bind_parameter_count(stmt);
    // Stops at the shorter of the two lists. With three placeholders and two values the third
    // stays unbound, which SQLite reads as NULL; surplus values are ignored.
    for (int i = 0; i < count && static_cast<size_t>(i) < parameters.items.size(); ++i) {
        const DataImpl& p = *parameters.items[static_cast<size_t>(i)];
        if (p.nativeType == fmx::Data::kDTNumber) {
            // SQLite numbers its parameters from 1, the items from 0, hence i + 1.
            sqlite3_bind_double(stmt, i + 1, static_cast<double>(p.number.value));
        } else if (p.nativeType == fmx::Data::kDTBinary && !p.binary.streams.empty()) {
            // Of several streams only the last is bound. A binary value without streams falls
            // through to the text branch.
            const auto& bytes = p.binary.streams.back().bytes;
            sqlite3_bind_blob(stmt, i + 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        } else {
            std::string text = ToUTF8(p.text.units);
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because this string ends
            // with the block, before the statement is stepped.
            sqlite3_bind_text(stmt, i + 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
}

// A cell as a host value: numbers stay numbers, blobs become container data with one "FILE" stream.
std::unique_ptr<DataImpl> Cell(sqlite3_stmt* stmt, int column)
{
    auto d = std::make_unique<DataImpl>();
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        d->nativeType = fmx::Data::kDTNumber;
        d->number.value = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_BLOB: {
        d->nativeType = fmx::Data::kDTBinary;
        // The blob is fetched before its size is asked for, the order SQLite advises. The bytes
        // are copied because the pointer holds only until the next step.
        const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, column));
        BinaryStream s;
        std::memcpy(s.type.c, "FILE", 4);
        s.bytes.assign(b, b + sqlite3_column_bytes(stmt, column));
        d->binary.streams.push_back(std::move(s));
        break;
    }
    // NULL and an empty string give the same host value, an empty text.
    case SQLITE_NULL: SetText(*d, std::u16string()); break;
    default: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        SetText(*d, FromUTF8(t ? t : ""));
    }
    }
    return d;
}

// Runs one statement and hands each result row to `row`; answers 0 or the host's SQL error.
template <class RowFn>
fmx::errcode Run(const fmx::Text* expression, const fmx::DataVect* parameters, RowFn row)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    sqlite3* db = TheDatabase().Get();
    if (!db)
        return kSQLError;
    // Declared after the guard, so it is finalized while the lock is still held and after the
    // error message has been read.
    Statement st;
    std::string sql = ToUTF8(impl<TextImpl>(expression)->units);
    // Only the first statement in the text is compiled. Blank or comment-only text compiles
    // without error but gives no statement, and is refused as well.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK || !st.stmt) {
        s.lastSQLMessage = sqlite3_errmsg(db);
        return kSQLError;
    }
    if (parameters)
        Bind(st.stmt, *impl<DataVectImpl>(parameters));
    int rc;
    // The callback has to copy what it needs, since the next step invalidates the column data.
    // Rows delivered before a failing step stay with the callback.
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW)
        row(st.stmt);
    if (rc != SQLITE_DONE) {
        s.lastSQLMessage = sqlite3_errmsg(db);
        return kSQLError;
    }
    return 0;
}

}  // namespace
}  // namespace host

FMX_API fmx::errcode FM_ExprEnv_ExecuteFileSQLTextResult(const fmx::ExprEnv* self, const fmx::Text* expression,
                                                          const fmx::Text* fileName, const fmx::DataVect* parameters,
                                                          fmx::Data* result, fmx::uint16 columnSeparator,
                                                          fmx::uint16 rowSeparator, FMX_Err* err)
{
    HOST_ENTRY("ExprEnv_ExecuteFileSQLTextResult", 0);
    (void)self;
    (void)fileName;
    std::u16string text;
    // A flag is used because the text may still be empty after a first row of empty cells, which
    // must be followed by a separator too. Rows (a, b) and (c, d) with separators "," and ";" give
    // "a,b;c,d".
    bool firstRow = true;
    fmx::errcode code = Run(expression, parameters, [&](sqlite3_stmt* stmt) {
        if (!firstRow)
            text.push_back(static_cast<char16_t>(rowSeparator));
        firstRow = false;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (c > 0)
                text.push_back(static_cast<char16_t>(columnSeparator));
            FMX_Err e = 0;
            auto cell = Cell(stmt, c);
            text += impl<TextImpl>(FM_Data_GetAsText(wrap<fmx::Data>(cell.get()), &e))->units;
        }
    });
    // Stored even when Run failed, so the old content of result is always replaced once the
    // statement was tried.
    SetText(*impl<DataImpl>(result), text);
    return code;
}

FMX_API fmx::errcode FM_ExprEnv_ExecuteFileSQL(const fmx::ExprEnv* self, const fmx::Text* expression,
                                                const fmx::Text* fileName, const fmx::DataVect* parameters,
                                                fmx::RowVect* result, FMX_Err* err)
{
    HOST_ENTRY("ExprEnv_ExecuteFileSQL", 0);
    (void)self;
    (void)fileName;
    auto& rows = impl<RowVectImpl>(result)->rows;
    // Cleared first, so a refused statement leaves no rows from an earlier query.
    rows.clear();
    return Run(expression, parameters, [&](sqlite3_stmt* stmt) {
        auto row = std::make_unique<DataVectImpl>();
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row->items.push_back(Cell(stmt, c));
        rows.push_back(std::move(row));
    });
}

FMX_API bool FMXHost_OpenDatabase(const char* path)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Needed before the path changes, because Get returns an open connection without looking at
    // the path.
    TheDatabase().Close();
    TheDatabase().path = path;
    return TheDatabase().Get() != nullptr;
}

FMX_API fmx::int32 FMXHost_ExecuteDirect(const char* statements, const char** message)
{
    HostState& s = State();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    sqlite3* db = TheDatabase().Get();
    char* msg = nullptr;
    // Unlike Run, this executes every statement in the string, drops result rows and answers
    // SQLite's own code, not the host's SQL error.
    int rc = db ? sqlite3_exec(db, statements, nullptr, nullptr, &msg) : SQLITE_CANTOPEN;
    // Copied before the buffer is freed. The caller gets a pointer into the host's string, which
    // holds only until the next message is stored.
    s.lastSQLMessage = msg ? msg : "";
    sqlite3_free(msg);
    if (message)
        *message = s.lastSQLMessage.c_str();
    return rc;
}
