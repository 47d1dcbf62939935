/*
 * Loads the SQLite library at run time, opens the database file and runs SQL on it. Construction
 * binds the library's functions and then opens the main connection; a failure in either leaves an
 * object whose statements return error codes. GetConnection picks the calling thread's own
 * connection, or the shared main one, and execute, Statement and ScopedTransaction all go through
 * it, so a transaction and its statements must stay on one thread. The open transactions and the
 * postponed BEGINs are recorded per connection, each under its own mutex. The free functions at
 * the end are row callbacks, SQL quoting and path text.
 */
#include "juceveloranlib/src/PresetBrowser/Database.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"

#include <boost/filesystem/operations.hpp>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kChannel = "database";
// Retries after the first try: a statement runs at most 4 times with 3 pauses, 150 ms in all, on
// top of the connection's own busy timeout.
constexpr int kBusyRetries = 3;
constexpr auto kBusyRetryDelay = std::chrono::milliseconds(50);


// atoi without its undefined behaviour: leading blanks, an optional sign,
// the digits that follow; out-of-range values saturate.
std::int32_t AtoiRules(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps the 64-bit sum from overflowing on long digit strings. The bound is
        // one above INT_MAX so that "-2147483648" is still read whole and comes out as INT_MIN,
        // while "2147483648" saturates to INT_MAX below.
        if (value > static_cast<std::int64_t>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<std::int32_t>(value);
}

// Only blanks and semicolons (and nothing at all) may follow the one statement of a bound execute.
bool IsEmptyTail(const char* tail)
{
    // The tail is where SQLite stopped reading, just after the first statement's semicolon. A
    // comment there counts as text: "SELECT 1; " passes, "SELECT 1; -- x" does not.
    if (tail == nullptr)
        return true;
    for (; *tail != '\0'; ++tail)
    {
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
            return false;
    }
    return true;
}

// Hands the rows of sqlite3_exec to the caller's callback; an exception of
// that callback must not unwind through the library's C frames, so it is
// caught here and stops the statement.
struct CallbackTrampoline
{
    Sqlite::ExecCallback mCallback = nullptr;
    void* mData = nullptr;
    // Tells an exception apart from a callback that returned non-zero by itself, since
    // sqlite3_exec reports both as an abort. execute clears it before each attempt.
    bool mThrew = false;
    // Rows handed to the caller so far, over every attempt.
    std::size_t mRows = 0;

    static int Call(void* self, int columnCount, char** values, char** names)
    {
        auto* trampoline = static_cast<CallbackTrampoline*>(self);
        ++trampoline->mRows;
        try
        {
            // A non-zero value from the caller's callback goes through unchanged and makes
            // sqlite3_exec stop with an abort code.
            return trampoline->mCallback(trampoline->mData, columnCount, values, names);
        }
        catch (...)
        {
            trampoline->mThrew = true;
            return 1;
        }
    }
};

std::string QuoteIdentifier(const std::string& name)
{
    // Doubling an inner quote keeps the name one identifier: a"b becomes "a""b".
    std::string quoted = "\"";
    for (char c : name)
    {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

template <class Function>
void BindSymbol(const DyLib& library, const char* name, Function& function)
{
    // The cast takes its type from the wrapper, so the signature declared there must match the
    // library's function; nothing checks this at run time.
    function.Set(reinterpret_cast<typename Function::Pointer>(library.GetSymbol(name)));
}
} // namespace

// ---------------------------------------------------------------------------
// Database: library and connections

std::mutex Database::sLibraryNameMutex;
std::string Database::sLibraryName;

std::string Database::GetDefaultLibraryName()
{
    {
        // The lock covers only the read of the override name; the resource lookup runs after it is
        // released.
        std::lock_guard<std::mutex> lock(sLibraryNameMutex);
        if (!sLibraryName.empty())
            return sLibraryName;
    }
    return CSingleton<Resources>::GetInstance()->GetSharedDllPathOr(kSharedLibraryBaseName, kDefaultLibraryName);
}

std::uint32_t Database::CurrentThreadId()
{
    // The kernel reuses these ids once a thread has ended, so a connection entry left behind could
    // be picked up by a later, unrelated thread. Each thread must close its connection before it
    // ends.
    return static_cast<std::uint32_t>(::gettid());
}

Database::Database(const std::string& path) : Database(path, GetDefaultLibraryName()) {}

// A library that fails to load does not throw here: mLoadError holds the reason, mIsLoaded stays
// false and no file is touched.
Database::Database(const std::string& path, const std::string& libraryName) : mPath(path)
{
    LoadLibrary(libraryName);
    if (mIsLoaded)
        openDatabase(mPath);
}

// Closes the connections of all threads without taking a lock, so no other thread may still use
// the object. Statements must be gone by then too: sqlite3_close refuses a connection that has
// unfinalised statements, and each Statement calls back into this object when it ends.
Database::~Database()
{
    if (mIsLoaded)
    {
        if (mMainConnection != nullptr)
            sqlite3_close(mMainConnection);
        for (auto& entry : mThreadConnections)
        {
            if (entry.second != nullptr)
                sqlite3_close(entry.second);
        }
    }
    mThreadConnections.clear();
    mMainConnection = nullptr;
}

// Sets mIsLoaded only after the library is found, loaded, complete and thread-safe; each early
// return leaves it false with the reason in mLoadError. The other methods rely on that flag before
// they call into the library.
void Database::LoadLibrary(const std::string& libraryName)
{
    // A name with a folder is a file that must exist; a bare name is left to
    // the dynamic loader's search (Debian's run-time library name).
    if (libraryName.empty() || (libraryName.find('/') != std::string::npos && !PathExists(libraryName)))
    {
        mLoadError = "Failed to find sqlite dynamic library " + libraryName;
        VLOG(kChannel, kLogError, mLoadError);
        return;
    }

    if (!mSharedSQLite.LoadLib(libraryName))
    {
        VLOG(kChannel, kLogError,
             "assert fail  => loadLibrarySuccess = mSharedSQLite.LoadLib(sqlite_lib_path.c_str(), false)\n",
             "at file : ", __FILE__, " +", __LINE__, "\n", "Failed to load sqlite dynamic library from ", libraryName,
             "\n", mSharedSQLite.GetError());
        mLoadError =
            "Failed to load sqlite dynamic library from " + libraryName + " (" + mSharedSQLite.GetError() + ")";
        return;
    }

    // Names the base part that holds the function wrappers, so that a failure below can replace
    // the whole set at once and leave no half-bound library.
    SqliteFunctions& functions = *this;
    BindSymbol(mSharedSQLite, "sqlite3_close", functions.sqlite3_close);
    BindSymbol(mSharedSQLite, "sqlite3_open", functions.sqlite3_open);
    BindSymbol(mSharedSQLite, "sqlite3_busy_timeout", functions.sqlite3_busy_timeout);
    BindSymbol(mSharedSQLite, "sqlite3_exec", functions.sqlite3_exec);
    BindSymbol(mSharedSQLite, "sqlite3_exec_blob", functions.sqlite3_exec_blob);
    BindSymbol(mSharedSQLite, "sqlite3_free", functions.sqlite3_free);
    BindSymbol(mSharedSQLite, "sqlite3_wal_checkpoint_v2", functions.sqlite3_wal_checkpoint_v2);
    BindSymbol(mSharedSQLite, "sqlite3_errmsg", functions.sqlite3_errmsg);
    BindSymbol(mSharedSQLite, "sqlite3_prepare", functions.sqlite3_prepare);
    BindSymbol(mSharedSQLite, "sqlite3_prepare_v2", functions.sqlite3_prepare_v2);
    BindSymbol(mSharedSQLite, "sqlite3_bind_blob", functions.sqlite3_bind_blob);
    BindSymbol(mSharedSQLite, "sqlite3_step", functions.sqlite3_step);
    BindSymbol(mSharedSQLite, "sqlite3_finalize", functions.sqlite3_finalize);
    BindSymbol(mSharedSQLite, "sqlite3_column_bytes", functions.sqlite3_column_bytes);
    BindSymbol(mSharedSQLite, "sqlite3_column_blob", functions.sqlite3_column_blob);
    BindSymbol(mSharedSQLite, "sqlite3_open_v2", functions.sqlite3_open_v2);
    BindSymbol(mSharedSQLite, "sqlite3_bind_text", functions.sqlite3_bind_text);
    BindSymbol(mSharedSQLite, "sqlite3_bind_int64", functions.sqlite3_bind_int64);
    BindSymbol(mSharedSQLite, "sqlite3_bind_double", functions.sqlite3_bind_double);
    BindSymbol(mSharedSQLite, "sqlite3_bind_null", functions.sqlite3_bind_null);
    BindSymbol(mSharedSQLite, "sqlite3_bind_parameter_count", functions.sqlite3_bind_parameter_count);
    BindSymbol(mSharedSQLite, "sqlite3_reset", functions.sqlite3_reset);
    BindSymbol(mSharedSQLite, "sqlite3_clear_bindings", functions.sqlite3_clear_bindings);
    BindSymbol(mSharedSQLite, "sqlite3_column_count", functions.sqlite3_column_count);
    BindSymbol(mSharedSQLite, "sqlite3_column_name", functions.sqlite3_column_name);
    BindSymbol(mSharedSQLite, "sqlite3_column_type", functions.sqlite3_column_type);
    BindSymbol(mSharedSQLite, "sqlite3_column_text", functions.sqlite3_column_text);
    BindSymbol(mSharedSQLite, "sqlite3_column_int64", functions.sqlite3_column_int64);
    BindSymbol(mSharedSQLite, "sqlite3_column_double", functions.sqlite3_column_double);
    BindSymbol(mSharedSQLite, "sqlite3_changes", functions.sqlite3_changes);
    BindSymbol(mSharedSQLite, "sqlite3_last_insert_rowid", functions.sqlite3_last_insert_rowid);
    BindSymbol(mSharedSQLite, "sqlite3_errcode", functions.sqlite3_errcode);
    BindSymbol(mSharedSQLite, "sqlite3_db_handle", functions.sqlite3_db_handle);
    BindSymbol(mSharedSQLite, "sqlite3_db_mutex", functions.sqlite3_db_mutex);
    BindSymbol(mSharedSQLite, "sqlite3_mutex_enter", functions.sqlite3_mutex_enter);
    BindSymbol(mSharedSQLite, "sqlite3_mutex_leave", functions.sqlite3_mutex_leave);
    BindSymbol(mSharedSQLite, "sqlite3_threadsafe", functions.sqlite3_threadsafe);
    BindSymbol(mSharedSQLite, "sqlite3_libversion", functions.sqlite3_libversion);

    // sqlite3_exec_blob is the one bound function left out of this test, because the standard
    // library does not export it. Any other missing symbol rejects the library, so a newly bound
    // function that the code depends on must be added here as well.
    const bool complete =
        sqlite3_close && sqlite3_open && sqlite3_busy_timeout && sqlite3_exec && sqlite3_free &&
        sqlite3_wal_checkpoint_v2 && sqlite3_errmsg && sqlite3_prepare && sqlite3_prepare_v2 && sqlite3_bind_blob &&
        sqlite3_step && sqlite3_finalize && sqlite3_column_bytes && sqlite3_column_blob && sqlite3_open_v2 &&
        sqlite3_bind_text && sqlite3_bind_int64 && sqlite3_bind_double && sqlite3_bind_null &&
        sqlite3_bind_parameter_count && sqlite3_reset && sqlite3_clear_bindings && sqlite3_column_count &&
        sqlite3_column_name && sqlite3_column_type && sqlite3_column_text && sqlite3_column_int64 &&
        sqlite3_column_double && sqlite3_changes && sqlite3_last_insert_rowid && sqlite3_errcode && sqlite3_db_handle &&
        sqlite3_db_mutex && sqlite3_mutex_enter && sqlite3_mutex_leave && sqlite3_threadsafe && sqlite3_libversion;
    if (!complete)
    {
        mLoadError = "Failed to load sqlite functions";
        VLOG(kChannel, kLogError, mLoadError);
        functions = SqliteFunctions();
        return;
    }
    // Several threads share the main connection: a library built without
    // its mutexes cannot serialise them.
    if (sqlite3_threadsafe() == 0)
    {
        mLoadError = "Failed to load sqlite functions: the library is built without thread safety";
        VLOG(kChannel, kLogError, mLoadError);
        functions = SqliteFunctions();
        return;
    }
    mIsLoaded = true;
}

// Opens the main connection once; a second call changes nothing, even with another path.
void Database::openDatabase(const std::string& path)
{
    if (!mIsLoaded)
        return;
    VLOG(kChannel, kLogNotice, "openDatabase");
    if (mMainConnection != nullptr)
    {
        // Other threads may be using it: it stays for the object's life.
        VLOG(kChannel, kLogWarning, "openDatabase: the main connection is already open");
        return;
    }
    // The settings come after the open inside the try block, so a failed open skips them. They go
    // through execute and thus apply to the connection GetConnection returns for the calling
    // thread.
    try
    {
        OpenConnection(path, mMainConnection, 1000);
        std::string mode;
        // The mode is asked for first, because switching to WAL needs a lock on the file while the
        // mode itself is stored in it: a file already in WAL mode needs no switch.
        if (execute("PRAGMA journal_mode", SingleValueCallback, &mode) == Sqlite::kOk && mode != "wal" && mode != "WAL")
            execute("PRAGMA journal_mode=WAL", nullptr, nullptr);
        // Worker connections keep the library's page cache. No memory map: a
        // read error on a mapped file ends the host instead of failing a query.
        execute("PRAGMA cache_size=-20000", nullptr, nullptr);
    }
    catch (const DatabaseError&)
    {
        // Ends silently: the object stays loaded, and every statement then
        // fails and is logged.
    }
}

// Fills the caller's slot by reference, which may be mMainConnection or a map entry. On failure
// the slot is null again and a DatabaseError carries SQLite's code and text.
void Database::OpenConnection(const std::string& path, sqlite3*& connection, std::int32_t timeoutMs)
{
    // Serialised mode whatever the library's default, since the main
    // connection is shared by every thread without a connection of its own.
    const int result = sqlite3_open_v2(path.c_str(), &connection,
                                       Sqlite::kOpenReadWrite | Sqlite::kOpenCreate | Sqlite::kOpenFullMutex, nullptr);
    if (result != Sqlite::kOk)
    {
        // The message belongs to the handle, so it is copied into text before the handle is
        // closed.
        const char* message = connection != nullptr ? sqlite3_errmsg(connection) : nullptr;
        std::string text = "Failed to open/create database : " + path + " : " + (message ? message : "out of memory");
        // A failed open still allocates a handle; it is of no use.
        if (connection != nullptr)
            sqlite3_close(connection);
        connection = nullptr;
        throw DatabaseError(text, result);
    }
    if (mIsLoaded)
    {
        // Remembered for the connections that threads open later: the main connection's 1000 ms
        // becomes their timeout too.
        mBusyTimeoutMs.store(timeoutMs);
        sqlite3_busy_timeout(connection, timeoutMs);
        // A kept file of a newer version may come from elsewhere: its schema
        // (triggers, views) runs no functions with side effects.
        sqlite3_exec(connection, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
    }
}

// Gives the calling thread a connection of its own, which GetConnection then prefers to the main
// one. Opens are not counted: a second call on the same thread keeps the existing connection, and
// the first close ends it.
void Database::OpenThreadConnection()
{
    std::lock_guard<std::mutex> lock(mConnectionsMutex);
    // The lookup inserts a null entry for a new thread, and OpenConnection writes straight into
    // it. The mutex is held throughout, so no other thread sees the entry half made.
    sqlite3*& connection = mThreadConnections[CurrentThreadId()];
    if (connection == nullptr)
    {
        try
        {
            OpenConnection(mPath, connection, mBusyTimeoutMs.load());
        }
        catch (...)
        {
            // No entry stays behind that would hide the main connection.
            mThreadConnections.erase(CurrentThreadId());
            throw;
        }
    }
}

// Null when the main connection failed to open and the thread has none of its own. The lock
// protects only the lookup, not the use of the returned handle.
sqlite3* Database::GetConnection()
{
    std::lock_guard<std::mutex> lock(mConnectionsMutex);
    const auto found = mThreadConnections.find(CurrentThreadId());
    return found != mThreadConnections.end() ? found->second : mMainConnection;
}

// Acts on the calling thread's entry alone, so it must run on the thread that opened the
// connection. A thread without an entry leaves the main connection open.
void Database::CloseThreadConnection()
{
    std::lock_guard<std::mutex> lock(mConnectionsMutex);
    const auto found = mThreadConnections.find(CurrentThreadId());
    if (found == mThreadConnections.end())
    {
        // Needs the library, like the other connection operations.
        if (!sqlite3_close)
            throw DatabaseError("sqlite function not loaded", Sqlite::kNotLoaded);
        return;
    }
    if (found->second != nullptr)
        sqlite3_close(found->second);
    mThreadConnections.erase(found);
}

// ---------------------------------------------------------------------------
// Database: statements

std::string Database::CopyErrorMessage(sqlite3* connection)
{
    if (connection == nullptr)
        return {};
    // Another thread on a shared connection may replace the message while it
    // is copied: the connection's own (recursive) mutex is held meanwhile.
    sqlite3_mutex* mutex = sqlite3_db_mutex(connection);
    if (mutex != nullptr)
        sqlite3_mutex_enter(mutex);
    const char* message = sqlite3_errmsg(connection);
    std::string text = message != nullptr ? message : "";
    if (mutex != nullptr)
        sqlite3_mutex_leave(mutex);
    return text;
}

// Returns the code unchanged, so that callers can log and return in one statement. A null or empty
// message is logged as an unknown error.
std::int32_t Database::ReportFailure(std::int32_t code, const char* message, const std::string& sql)
{
    VLOG(kChannel, kLogError, "[execute] query failed with error code ", code, " (",
         (message != nullptr && *message != '\0') ? message : "Unknown sqlite error", "): ", sql);
    return code;
}

// Runs SQL text that may hold several statements, through sqlite3_exec, and returns kOk or the
// failing code after logging it. Without a callback the rows are dropped. Exceptions of the
// callback end here and become an error code.
std::int32_t Database::execute(const std::string& sql, Sqlite::ExecCallback callback, void* data)
{
    if (!mIsLoaded)
        return Sqlite::kNotLoaded;
    VLOG(kChannel, kLogNotice, "[execute] ", sql);

    CallbackTrampoline trampoline;
    trampoline.mCallback = callback;
    trampoline.mData = data;

    std::int32_t result = -1; // none obtained yet
    std::string message;
    for (int attempt = 0;; ++attempt)
    {
        // Looked up again on each attempt. A null handle must be caught here, before it reaches
        // the library.
        sqlite3* connection = GetConnection();
        if (connection == nullptr)
            return ReportFailure(Sqlite::kMisuse, "no open connection", sql);
        // A transaction postponed by CommitAndBegin starts before the first statement that follows
        // it. Once is enough, since the retries belong to the same transaction.
        if (attempt == 0)
            BeginIfPending(connection);
        char* errorText = nullptr;
        trampoline.mThrew = false;
        const int rc = sqlite3_exec(connection, sql.c_str(), callback != nullptr ? &CallbackTrampoline::Call : nullptr,
                                    &trampoline, &errorText);
        // Copied first, because the text was allocated by SQLite and has to go back through
        // sqlite3_free.
        message = errorText != nullptr ? errorText : "";
        if (errorText != nullptr)
            sqlite3_free(errorText);
        // The abort code in rc is set aside here. If an earlier attempt was busy and this one
        // threw, the caller gets kBusy; if the first attempt threw, kError.
        if (trampoline.mThrew)
        {
            VLOG(kChannel, kLogNotice, "[execute] PREVIOUS CMD THROW");
            // The last code obtained, or a plain error when the first attempt threw.
            result = result < 0 ? Sqlite::kError : result;
            message.clear();
            break;
        }
        result = rc;
        // A statement that has already handed rows over is not run again:
        // the caller would get them twice.
        if (rc != Sqlite::kBusy || attempt >= kBusyRetries || trampoline.mRows > 0)
            break;
        std::this_thread::sleep_for(kBusyRetryDelay);
    }
    if (result == Sqlite::kOk)
        return Sqlite::kOk;
    return ReportFailure(result, message.c_str(), sql);
}

// Runs one statement with bound values, calling back in the same form as sqlite3_exec. Each
// attempt prepares the statement anew, but only a busy prepare leads to another attempt: busy
// steps are retried inside Statement::Step. SQL holding nothing but blanks or a comment counts as
// success.
std::int32_t Database::execute(const std::string& sql, const SqlParams& params, Sqlite::ExecCallback callback,
                               void* data)
{
    if (!mIsLoaded)
        return Sqlite::kNotLoaded;
    VLOG(kChannel, kLogNotice, "[execute] ", sql);

    std::vector<char*> values;
    std::vector<char*> names;
    for (int attempt = 0;; ++attempt)
    {
        Statement statement(*this, sql);
        if (!statement.IsValid())
        {
            const std::int32_t code = statement.GetResult();
            if (code == Sqlite::kOk)
                return Sqlite::kOk; // nothing but blanks or a comment
            if (code == Sqlite::kBusy && attempt < kBusyRetries)
            {
                std::this_thread::sleep_for(kBusyRetryDelay);
                continue;
            }
            return ReportFailure(code, statement.GetError().c_str(), sql);
        }
        // Too few or too many values end the call before anything has run.
        if (!statement.BindAll(params))
            return ReportFailure(statement.GetResult(), "bad parameter count or value", sql);

        std::int32_t rc = Sqlite::kOk;
        while ((rc = statement.Step()) == Sqlite::kRow)
        {
            if (callback == nullptr)
                continue;
            const int count = statement.ColumnCount();
            // The arrays are refilled for each row, and the text pointers in them last only until
            // the next Step, so a callback must copy what it keeps.
            values.assign(static_cast<std::size_t>(count), nullptr);
            names.assign(static_cast<std::size_t>(count), nullptr);
            for (int i = 0; i < count; ++i)
            {
                // The type is asked for before the text, because reading the text may convert the
                // value and make a later type query meaningless. A NULL column stays a null
                // pointer, as it does with sqlite3_exec.
                if (sqlite3_column_type(statement.mStatement, i) != Sqlite::kNull)
                    values[static_cast<std::size_t>(i)] =
                        const_cast<char*>(reinterpret_cast<const char*>(sqlite3_column_text(statement.mStatement, i)));
                names[static_cast<std::size_t>(i)] = const_cast<char*>(sqlite3_column_name(statement.mStatement, i));
            }
            int stop = 0;
            try
            {
                stop = callback(data, count, values.data(), names.data());
            }
            catch (...)
            {
                VLOG(kChannel, kLogNotice, "[execute] PREVIOUS CMD THROW");
                return ReportFailure(Sqlite::kError, nullptr, sql);
            }
            // A non-zero return stops the query with kAbort, as sqlite3_exec does. Leaving the
            // function finalises the statement and ends its read.
            if (stop != 0)
                return ReportFailure(Sqlite::kAbort, "query aborted", sql);
        }
        // Step has made the busy retries already.
        if (rc == Sqlite::kDone)
            return Sqlite::kOk;
        return ReportFailure(rc, statement.GetError().c_str(), sql);
    }
}

// Zero is also the answer for a failed query, for no row and for NULL, since all of them leave the
// text empty. With several rows the last one counts.
std::int32_t Database::ExecuteInt(const std::string& sql)
{
    std::string value;
    execute(sql, SingleValueCallback, &value);
    return AtoiRules(value);
}

std::int32_t Database::ExecuteInt(const std::string& sql, const SqlParams& params)
{
    std::string value;
    execute(sql, params, SingleValueCallback, &value);
    return AtoiRules(value);
}

// Drops every index and table that is not SQLite's own, in one transaction, and returns true only
// when all drops and the commit succeeded. Without a commit the guard rolls the drops back as it
// leaves the inner block.
bool Database::EmptyDatabase()
{
    if (!mIsLoaded)
        return false;
    VLOG(kChannel, kLogNotice, "EmptyDatabase");
    bool committed = false;
    {
        ScopedTransaction transaction(*this);
        // All names are collected before the first drop, since SQLite refuses to drop objects
        // while a query is still reading. Indexes go before tables: dropping a table removes its
        // indexes, and their own DROP INDEX would then fail.
        std::vector<std::string> indexes;
        bool dropped = execute("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' "
                               "ORDER BY rootpage DESC",
                               CollectFirstColumnCallback, &indexes) == Sqlite::kOk;
        // The drop is executed on the left of the &&, so one failure does not skip the remaining
        // names, while dropped stays false from then on.
        for (const std::string& name : indexes)
        {
            VLOG(kChannel, kLogDebug, "DROP INDEX ", name);
            // Names come from the file: quoted as identifiers.
            dropped = execute("DROP INDEX " + QuoteIdentifier(name), nullptr, nullptr) == Sqlite::kOk && dropped;
        }
        std::vector<std::string> tables;
        dropped = execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER "
                          "BY rootpage DESC",
                          CollectFirstColumnCallback, &tables) == Sqlite::kOk &&
                  dropped;
        for (const std::string& name : tables)
        {
            VLOG(kChannel, kLogDebug, "DROP TABLE ", name);
            dropped = execute("DROP TABLE " + QuoteIdentifier(name), nullptr, nullptr) == Sqlite::kOk && dropped;
        }
        // A drop that failed leaves old tables behind: nothing is committed
        // then, so the file keeps its old version and is tried again later.
        committed = dropped && transaction.Commit();
        if (!committed)
            VLOG(kChannel, kLogWarning, "Database was not cleaned correctly.");
        // Placed after the commit because SQLite refuses VACUUM inside a transaction. Its result
        // does not alter the return value.
        execute("VACUUM", nullptr, nullptr);
    }
    return committed;
}

std::int32_t Database::Changes()
{
    if (!mIsLoaded)
        return 0;
    // The count belongs to the connection and its last finished INSERT, UPDATE or DELETE, so ask
    // on the thread that ran it, before running another. On the shared main connection another
    // thread may have changed it in between.
    sqlite3* connection = GetConnection();
    return connection != nullptr ? sqlite3_changes(connection) : 0;
}

// Starts the transaction that CommitAndBegin postponed, if this connection has one waiting.
void Database::BeginIfPending(sqlite3* connection)
{
    {
        std::lock_guard<std::mutex> lock(mPendingBeginsMutex);
        // The mark is erased, and the lock released, before execute runs: execute calls this
        // method again for the BEGIN itself, which would otherwise recurse without end or lock the
        // same mutex twice.
        if (mPendingBegins.erase(connection) == 0)
            return;
    }
    // A refused write lock still leaves the guard inside a transaction.
    if (execute("BEGIN IMMEDIATE", nullptr, nullptr) != Sqlite::kOk)
        execute("BEGIN", nullptr, nullptr);
}

// Cancels a postponed BEGIN; true means that no transaction had started, so there is nothing to
// commit or roll back. It must be called before a "COMMIT" or "ROLLBACK", because execute would
// otherwise start the postponed transaction first.
bool Database::TakePendingBegin(sqlite3* connection)
{
    std::lock_guard<std::mutex> lock(mPendingBeginsMutex);
    return mPendingBegins.erase(connection) != 0;
}

// ---------------------------------------------------------------------------
// ScopedTransaction

ScopedTransaction::ScopedTransaction(Database& database, TransactionKind kind) : mDatabase(database), mKind(kind)
{
    // One connection can hold one transaction, so a guard that finds its connection registered
    // stays inactive: its Commit returns false and its destructor does nothing. Threads sharing
    // the main connection share this limit.
    sqlite3* connection = mDatabase.GetConnection();
    if (mKind == TransactionKind::Immediate)
    {
        // "BEGIN IMMEDIATE" may wait for another writer: it runs outside the
        // lock, so that other guards can still end their transactions meanwhile.
        {
            std::lock_guard<std::mutex> lock(mDatabase.mTransactionsMutex);
            // The entry is made before the BEGIN, so that a second guard on this connection is
            // turned away even while the first still waits for the write lock.
            if (!mDatabase.mOpenTransactions.emplace(connection, true).second)
            {
                VLOG(kChannel, kLogError, "ScopedTransaction: could not begin a transaction on this connection.");
                return;
            }
        }
        if (mDatabase.execute("BEGIN IMMEDIATE", nullptr, nullptr) != Sqlite::kOk)
        {
            std::lock_guard<std::mutex> lock(mDatabase.mTransactionsMutex);
            mDatabase.mOpenTransactions.erase(connection);
            VLOG(kChannel, kLogError, "ScopedTransaction: could not begin a transaction on this connection.");
            return;
        }
        mActive = true;
        return;
    }

    // A plain BEGIN takes no lock on the file yet and so does not wait for other writers, which is
    // why it can run with the mutex held.
    std::lock_guard<std::mutex> lock(mDatabase.mTransactionsMutex);
    if (mDatabase.mOpenTransactions.find(connection) == mDatabase.mOpenTransactions.end())
    {
        mDatabase.execute("BEGIN", nullptr, nullptr);
        mDatabase.mOpenTransactions[connection] = true;
        mActive = true;
    }
    else
    {
        VLOG(kChannel, kLogError, "ScopedTransaction: could not begin a transaction on this connection.");
    }
}

// Rolls back whatever was not committed, including after a Commit that failed. The connection is
// looked up again, so the guard must end on the thread that made it, and before that thread's own
// connection is closed.
ScopedTransaction::~ScopedTransaction()
{
    if (!mActive || mCommitted)
        return;
    try
    {
        std::lock_guard<std::mutex> lock(mDatabase.mTransactionsMutex);
        // No statement since the last step: no transaction has begun.
        if (!mDatabase.TakePendingBegin(mDatabase.GetConnection()))
            mDatabase.execute("ROLLBACK", nullptr, nullptr);
        mDatabase.mOpenTransactions.erase(mDatabase.GetConnection());
    }
    catch (...)
    {
        // A destructor throws nothing.
    }
}

// True only when the work is committed. If no statement has run since CommitAndBegin there is
// nothing to commit, and that counts as success.
bool ScopedTransaction::Commit()
{
    if (!mActive)
        return false;
    // A second Commit runs nothing: a "COMMIT" now could end another guard's transaction.
    if (mCommitted)
        return true;
    // mTransactionsMutex is the outer lock: the pending and connection mutexes are taken inside
    // it, and it is not taken while either of them is held. Keep this order, or two threads can
    // block each other.
    std::lock_guard<std::mutex> lock(mDatabase.mTransactionsMutex);
    const std::int32_t result = mDatabase.TakePendingBegin(mDatabase.GetConnection())
                                    ? Sqlite::kOk
                                    : mDatabase.execute("COMMIT", nullptr, nullptr);
    // The registration ends even when the commit failed; mCommitted then stays false, and the
    // destructor still sends the ROLLBACK.
    mDatabase.mOpenTransactions.erase(mDatabase.GetConnection());
    mCommitted = result == Sqlite::kOk;
    return mCommitted;
}

// Commits the work so far and carries on with a new transaction under the same guard, so a long
// job can save in steps. A deferred guard begins again at once, an immediate one with the next
// statement.
void ScopedTransaction::CommitAndBegin()
{
    if (!mActive)
        return;
    {
        std::lock_guard<std::mutex> lock(mDatabase.mTransactionsMutex);
        // With two immediate steps in a row and no statement between them, the first commits and
        // leaves a mark; the second finds the mark, sends no "COMMIT" and sets it again below.
        if (!mCommitted && !mDatabase.TakePendingBegin(mDatabase.GetConnection()))
            mDatabase.execute("COMMIT", nullptr, nullptr);
        if (mKind == TransactionKind::Deferred)
            mDatabase.execute("BEGIN", nullptr, nullptr);
        // Registered again in case an earlier Commit ended the registration.
        mDatabase.mOpenTransactions[mDatabase.GetConnection()] = true;
    }
    // The write lock is taken by the next statement: until then another
    // instance can write.
    if (mKind == TransactionKind::Immediate)
    {
        std::lock_guard<std::mutex> lock(mDatabase.mPendingBeginsMutex);
        // Set only after the "COMMIT" above: a mark already in place would make execute begin the
        // new transaction ahead of it.
        mDatabase.mPendingBegins.insert(mDatabase.GetConnection());
    }
    // The guard now covers a new transaction, so its destructor must be ready to roll back again.
    mCommitted = false;
}

// ---------------------------------------------------------------------------
// ScopedThreadConnection

ScopedThreadConnection::ScopedThreadConnection(Database& database) : mDatabase(database)
{
    // If this throws, the destructor does not run, and OpenThreadConnection has already removed
    // its entry.
    mDatabase.OpenThreadConnection();
}

// Has to run on the thread that made the object. Declare it before the statements and transactions
// of that thread, so that they are destroyed first and still find their connection.
ScopedThreadConnection::~ScopedThreadConnection()
{
    try
    {
        mDatabase.CloseThreadConnection();
    }
    catch (...)
    {}
}

// ---------------------------------------------------------------------------
// Statement

Statement::Statement(Database& database, const std::string& sql) : mDatabase(database)
{
    // The constructor reports failures through mResult and mError instead of throwing, so callers
    // check IsValid before use.
    if (!mDatabase.IsLoaded())
    {
        mResult = Sqlite::kNotLoaded;
        mError = "sqlite library not loaded";
        return;
    }
    sqlite3* connection = mDatabase.GetConnection();
    if (connection == nullptr)
    {
        mResult = Sqlite::kMisuse;
        mError = "no open connection";
        return;
    }
    // A postponed transaction has to begin before the statement is prepared and stepped, or its
    // work would run outside that transaction.
    mDatabase.BeginIfPending(connection);
    const char* tail = nullptr;
    // A result of kOk with a null statement means that the text held no SQL. The tail points into
    // sql, which is still alive for the test below.
    mResult = mDatabase.sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &mStatement, &tail);
    if (mResult != Sqlite::kOk)
    {
        mError = mDatabase.CopyErrorMessage(connection);
        if (mStatement != nullptr)
            mDatabase.sqlite3_finalize(mStatement);
        mStatement = nullptr;
        return;
    }
    // One statement only: values bound to the first must not reach a second one.
    if (mStatement != nullptr && !IsEmptyTail(tail))
    {
        mDatabase.sqlite3_finalize(mStatement);
        mStatement = nullptr;
        mResult = Sqlite::kMisuse;
        mError = "more than one statement";
    }
}

Statement::~Statement()
{
    if (mStatement != nullptr)
        mDatabase.sqlite3_finalize(mStatement);
}

// Positions count from 1, as in SQLite. A failure sets mResult but leaves mError alone, so callers
// supply their own text.
bool Statement::Bind(int index, const SqlParam& value)
{
    if (mStatement == nullptr)
        return false;
    switch (value.GetKind())
    {
    case SqlParam::Kind::Null:
        mResult = mDatabase.sqlite3_bind_null(mStatement, index);
        break;
    case SqlParam::Kind::Integer:
        mResult = mDatabase.sqlite3_bind_int64(mStatement, index, value.GetInteger());
        break;
    case SqlParam::Kind::Real:
        mResult = mDatabase.sqlite3_bind_double(mStatement, index, value.GetReal());
        break;
    case SqlParam::Kind::Text:
        // The length is passed as an int; a larger size would turn negative, which SQLite reads as
        // "up to the first NUL".
        if (value.GetText().size() > static_cast<std::size_t>(INT_MAX))
        {
            mResult = Sqlite::kRange;
            return false;
        }
        // The explicit length keeps NUL characters inside the text. SQLite makes its own copy, so
        // the value may be gone before Step runs.
        mResult = mDatabase.sqlite3_bind_text(mStatement, index, value.GetText().data(),
                                              static_cast<int>(value.GetText().size()), Sqlite::Transient());
        break;
    }
    return mResult == Sqlite::kOk;
}

bool Statement::BindAll(const SqlParams& values)
{
    if (mStatement == nullptr)
        return false;
    // The count must match exactly, because SQLite treats an unbound parameter as NULL without
    // complaint: two values for three parameters give kRange.
    if (static_cast<std::size_t>(mDatabase.sqlite3_bind_parameter_count(mStatement)) != values.size())
    {
        mResult = Sqlite::kRange;
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // The first value goes to parameter 1. The first failure ends the loop and its code stays
        // in mResult.
        if (!Bind(static_cast<int>(i + 1), values[i]))
            return false;
    }
    return true;
}

// Moves to the next row and returns kRow, kDone at the end, or an error code whose text is kept in
// mError.
std::int32_t Statement::Step()
{
    // A failed prepare repeats its own code here; empty SQL, which prepared with kOk, gives
    // kMisuse, so neither looks like a finished query.
    if (mStatement == nullptr)
        return mResult == Sqlite::kOk ? Sqlite::kMisuse : mResult;
    for (int attempt = 0;; ++attempt)
    {
        mResult = mDatabase.sqlite3_step(mStatement);
        // A busy statement is tried again only before it handed out rows:
        // starting it over later would repeat them.
        if (mResult != Sqlite::kBusy || attempt >= kBusyRetries || mRowsDelivered)
            break;
        // A reset keeps the bound values, so the next try runs with the same parameters.
        mDatabase.sqlite3_reset(mStatement);
        std::this_thread::sleep_for(kBusyRetryDelay);
    }
    if (mResult == Sqlite::kRow)
        mRowsDelivered = true;
    else if (mResult != Sqlite::kDone)
    {
        mError = mDatabase.CopyErrorMessage(mDatabase.sqlite3_db_handle(mStatement));
    }
    return mResult;
}

// For statements whose rows do not matter: steps to the end, and turns kDone into kOk so that
// callers have one success code.
std::int32_t Statement::Run()
{
    std::int32_t rc = Sqlite::kOk;
    while ((rc = Step()) == Sqlite::kRow)
    {}
    return rc == Sqlite::kDone ? Sqlite::kOk : rc;
}

// Makes the statement ready for new values: all parameters are NULL until they are bound again,
// and busy retries are allowed once more.
bool Statement::Reset()
{
    if (mStatement == nullptr)
        return false;
    // The return value is ignored because it only repeats the error of the last step, not a
    // failure of the reset.
    mDatabase.sqlite3_reset(mStatement);
    mRowsDelivered = false;
    mResult = mDatabase.sqlite3_clear_bindings(mStatement);
    return mResult == Sqlite::kOk;
}

int Statement::ColumnCount() const
{
    return mStatement != nullptr ? mDatabase.sqlite3_column_count(mStatement) : 0;
}

std::string Statement::ColumnName(int column) const
{
    if (mStatement == nullptr)
        return {};
    const char* name = mDatabase.sqlite3_column_name(mStatement, column);
    return name != nullptr ? name : "";
}

bool Statement::IsNull(int column) const
{
    // A statement that was never prepared reads as NULL, in line with the empty text and zero that
    // the other readers give.
    return mStatement == nullptr || mDatabase.sqlite3_column_type(mStatement, column) == Sqlite::kNull;
}

std::string Statement::ColumnText(int column) const
{
    if (mStatement == nullptr)
        return {};
    // The text is fetched before its length: fetching may convert the value to UTF-8, and the byte
    // count then fits the converted form. NULL and empty text both give an empty string; IsNull
    // tells them apart.
    const unsigned char* text = mDatabase.sqlite3_column_text(mStatement, column);
    if (text == nullptr)
        return {};
    const int bytes = mDatabase.sqlite3_column_bytes(mStatement, column);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes > 0 ? bytes : 0));
}

std::int64_t Statement::ColumnInt64(int column) const
{
    return mStatement != nullptr ? mDatabase.sqlite3_column_int64(mStatement, column) : 0;
}

// ---------------------------------------------------------------------------
// Row callbacks

int CollectFirstColumnCallback(void* data, int columnCount, char** values, char** /*columnNames*/)
{
    // Returning 0 lets the query continue, so without a target the rows are passed over and the
    // query still succeeds.
    if (data == nullptr || columnCount < 1)
        return 0;
    try
    {
        // NULL is stored as an empty string, which keeps one entry per row.
        static_cast<std::vector<std::string>*>(data)->emplace_back(values[0] != nullptr ? values[0] : "");
    }
    catch (...)
    {
        // Running out of memory stops the query; the exception may not pass through SQLite's C
        // code.
        return 1;
    }
    return 0;
}

int SingleValueCallback(void* data, int columnCount, char** values, char** /*columnNames*/)
{
    // Rows with more than one column are ignored, leaving the target as it was. Each accepted row
    // overwrites the previous one, so the last row stays.
    if (data == nullptr || columnCount != 1)
        return 0;
    try
    {
        *static_cast<std::string*>(data) = values[0] != nullptr ? values[0] : "";
    }
    catch (...)
    {
        return 1;
    }
    return 0;
}

int CollectAllColumnsCallback(void* data, int columnCount, char** values, char** /*columnNames*/)
{
    if (data == nullptr || columnCount == 0)
        return 0;
    auto* target = static_cast<AllColumnsTarget*>(data);
    if (target->first == nullptr || target->second == nullptr)
        return 1;
    // A negative count means "not known yet": the caller starts with one, and the first row
    // records the width.
    if (*target->second < 0)
        *target->second = columnCount;
    // A row narrower than the recorded count gives only what it has.
    const int count = std::min(*target->second, columnCount);
    try
    {
        for (int i = 0; i < count; ++i)
        {
            // NULL values are left out of the flat list, so its length need not be rows times
            // columns: the rows (a, NULL) and (b, c) give a, b, c with a count of 2.
            if (values[i] != nullptr)
                target->first->emplace_back(values[i]);
        }
    }
    catch (...)
    {
        return 1;
    }
    return 0;
}

int UnsignedValueCallback(void* data, int columnCount, char** values, char** /*columnNames*/)
{
    // Accepts plain digits up to 32 bits, although the target must be a 64-bit integer. Anything
    // else stops the query and leaves the target unchanged.
    if (data == nullptr || columnCount != 1)
        return 0;
    const char* text = values[0];
    if (text == nullptr || *text == '\0')
        return 1;
    std::uint64_t value = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c < '0' || *c > '9')
            return 1;
        value = value * 10 + static_cast<std::uint64_t>(*c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow: 4294967295 is accepted,
        // 4294967296 is refused.
        if (value > 0xFFFFFFFFull)
            return 1;
    }
    *static_cast<std::uint64_t*>(data) = value;
    return 0;
}

// ---------------------------------------------------------------------------
// Quoting

std::string EscapeSqlQuotes(std::string_view text)
{
    // Doubles single quotes only and adds none around the text: O'Neil becomes O''Neil.
    std::string escaped;
    escaped.reserve(text.size() + 4);
    for (char c : text)
    {
        if (c == '\'')
            escaped += '\'';
        escaped += c;
    }
    return escaped;
}

bool TrySqlText(std::string_view text, std::string& literal)
{
    // SQL passed as a C string ends at the first NUL, which would cut the statement inside the
    // literal. literal stays unchanged on refusal.
    if (text.find('\0') != std::string_view::npos)
        return false;
    literal.clear();
    literal.reserve(text.size() + 6);
    literal += '\'';
    literal += EscapeSqlQuotes(text);
    literal += '\'';
    return true;
}

std::string SqlText(std::string_view text)
{
    std::string literal;
    if (!TrySqlText(text, literal))
        throw DatabaseError("SQL text value holds a NUL character", Sqlite::kMisuse);
    return literal;
}

// Rewrites a decimal key in its plain form, so no character of the input reaches the SQL
// unchecked: "007" gives 7 and "-0" gives 0. Empty text, a lone "-", a leading "+" and blanks are
// refused, and literal then keeps its old value.
bool TrySqlKey(std::string_view keyText, std::string& literal)
{
    std::size_t i = 0;
    const bool negative = !keyText.empty() && keyText[0] == '-';
    if (negative)
        i = 1;
    if (i >= keyText.size())
        return false;
    // Magnitude up to 2^63 for a negative key, 2^63 - 1 otherwise.
    const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
    std::uint64_t value = 0;
    for (; i < keyText.size(); ++i)
    {
        const char c = keyText[i];
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests value * 10 + digit against the limit without computing it, so nothing overflows.
        // With 922337203685477580 read so far, a positive key may end in 7 but not 8; a negative
        // one may also end in 8.
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    if (negative && value != 0)
    {
        literal = "-" + std::to_string(value);
    }
    else
    {
        literal = std::to_string(value);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Paths

std::string PathToUtf8String(const boost::filesystem::path& path, bool canonical)
{
    boost::filesystem::path resolved = path;
    try
    {
        // canonical needs an existing path and resolves a relative one against the current folder;
        // weakly_canonical also accepts a path whose last parts do not exist.
        resolved = canonical ? boost::filesystem::canonical(path, boost::filesystem::current_path())
                             : boost::filesystem::weakly_canonical(path);
    }
    catch (const boost::filesystem::filesystem_error&)
    {
        // A path that cannot be resolved is returned as given, apart from the slash and drive
        // letter changes below.
        resolved = path;
    }
    std::string text = resolved.string(); // narrow paths are UTF-8 on this platform
    std::replace(text.begin(), text.end(), '\\', '/');
    // Gives drive letters one spelling, so that c:/a and C:/a compare equal.
    if (text.size() >= 3 && text[1] == ':' && (text[2] == '\\' || text[2] == '/'))
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}
} // namespace Veloran::JuceVeloranLib
