#pragma once

// The preset database's access layer: the SQLite library loaded at run time,
// one connection per registered thread, statements run as text through
// sqlite3_exec or with bound parameters, transaction guards, and the quoting
// helpers for the statements that are still built as text.

#include "basictools/DyLib.h"
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/SqliteApi.h"

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One value bound to a statement parameter.
class SqlParam
{
public:
    enum class Kind
    {
        Null,
        Integer,
        Real,
        Text,
    };

    SqlParam() = default; // NULL
    SqlParam(std::nullptr_t) {}
    SqlParam(int value) : mKind(Kind::Integer), mInteger(value) {}
    SqlParam(unsigned value) : mKind(Kind::Integer), mInteger(value) {}
    SqlParam(long value) : mKind(Kind::Integer), mInteger(value) {}
    SqlParam(long long value) : mKind(Kind::Integer), mInteger(value) {}
    SqlParam(unsigned long value) : mKind(Kind::Integer), mInteger(static_cast<std::int64_t>(value)) {}
    SqlParam(bool value) : mKind(Kind::Integer), mInteger(value ? 1 : 0) {}
    SqlParam(double value) : mKind(Kind::Real), mReal(value) {}
    SqlParam(std::string value) : mKind(Kind::Text), mText(std::move(value)) {}
    SqlParam(std::string_view value) : mKind(Kind::Text), mText(value) {}
    SqlParam(const char* value) : mKind(value != nullptr ? Kind::Text : Kind::Null), mText(value ? value : "") {}

    Kind GetKind() const { return mKind; }
    std::int64_t GetInteger() const { return mInteger; }
    double GetReal() const { return mReal; }
    const std::string& GetText() const { return mText; }

private:
    Kind mKind = Kind::Null;
    std::int64_t mInteger = 0;
    double mReal = 0.0;
    std::string mText;
};

using SqlParams = std::vector<SqlParam>;

// How a ScopedTransaction begins: "BEGIN" or "BEGIN IMMEDIATE" (the write
// lock at once, for a read followed by a write that other processes race).
enum class TransactionKind
{
    Deferred,
    Immediate,
};

class Database : public SqliteFunctions
{
public:
    // Debian's run-time name of the library, loaded when no shared folder
    // holds a copy of kSharedLibraryBaseName.
    static constexpr const char* kDefaultLibraryName = "libsqlite3.so.0";
    static constexpr const char* kSharedLibraryBaseName = "sqlite";

    // Loads the library named by GetDefaultLibraryName() and opens the main connection.
    explicit Database(const std::string& path);
    // The same with an explicit library name or path.
    Database(const std::string& path, const std::string& libraryName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The library a Database made with the path alone loads: the copy in a
    // shared folder (Resources::GetSharedDllPath), else kDefaultLibraryName.
    static std::string GetDefaultLibraryName();

    void openDatabase(const std::string& path);
    // Throws DatabaseError when the connection cannot be opened (the handle is then null).
    void OpenConnection(const std::string& path, sqlite3*& connection, std::int32_t timeoutMs);
    // Gives the calling thread a connection of its own; throws DatabaseError on failure.
    void OpenThreadConnection();
    // The calling thread's own connection, else the main connection.
    sqlite3* GetConnection();
    void CloseThreadConnection();

    // 0 on success, the SQLite result code on failure, kNotLoaded when the
    // library is not loaded. The callback may be null.
    std::int32_t execute(const std::string& sql, Sqlite::ExecCallback callback, void* data);
    // One statement with bound parameters ("?" or "?NNN"), rows handed to the
    // callback as sqlite3_exec would (texts, NULL as a null pointer).
    std::int32_t execute(const std::string& sql, const SqlParams& params, Sqlite::ExecCallback callback, void* data);
    // The single value of a one-column query by the atoi rules; 0 when none or failed.
    std::int32_t ExecuteInt(const std::string& sql);
    std::int32_t ExecuteInt(const std::string& sql, const SqlParams& params);
    // Drops every index and every table; true when that was committed.
    bool EmptyDatabase();

    // The row count of the last change on the calling thread's connection (0
    // when not loaded).
    std::int32_t Changes();

    bool IsLoaded() const { return mIsLoaded; }
    std::int32_t GetBusyTimeoutMs() const { return mBusyTimeoutMs.load(); }

    // The thread id the connection map is keyed by (the kernel's thread id).
    static std::uint32_t CurrentThreadId();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class ScopedTransaction;
    friend class Statement;

    // Empty for kDefaultLibraryName; tests point it at a missing library.
    static std::mutex sLibraryNameMutex;
    static std::string sLibraryName;

    void LoadLibrary(const std::string& libraryName);
    std::string CopyErrorMessage(sqlite3* connection);
    std::int32_t ReportFailure(std::int32_t code, const char* message, const std::string& sql);

    DyLib mSharedSQLite;
    sqlite3* mMainConnection = nullptr;
    std::mutex mConnectionsMutex;
    std::unordered_map<std::uint32_t, sqlite3*> mThreadConnections;
    std::string mPath;
    std::atomic<std::int32_t> mBusyTimeoutMs{1000};
    bool mIsLoaded = false;
    std::mutex mTransactionsMutex;
    std::unordered_map<sqlite3*, bool> mOpenTransactions;
    // Connections whose next transaction takes the write lock with their next
    // statement: between the steps of a long write, other instances get in.
    void BeginIfPending(sqlite3* connection);
    bool TakePendingBegin(sqlite3* connection);
    std::mutex mPendingBeginsMutex;
    std::unordered_set<sqlite3*> mPendingBegins;
    std::string mLoadError;
};

// A transaction on the calling thread's connection; refuses to nest on one
// connection (the inner guard is then inactive and the outer one decides).
// It takes the write lock at once by default: in WAL mode a deferred
// transaction that read first fails its first write, without waiting, when
// another instance of the plug-in wrote meanwhile.
class ScopedTransaction
{
public:
    explicit ScopedTransaction(Database& database, TransactionKind kind = TransactionKind::Immediate);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    // Commits; returns whether the commit succeeded (false for an inactive guard).
    bool Commit();
    // Commits the work so far and begins a new transaction under the same
    // guard (an immediate one with the guard's next statement).
    void CommitAndBegin();

    bool IsActive() const { return mActive; }

private:
    Database& mDatabase;
    bool mCommitted = false;
    bool mActive = false;
    TransactionKind mKind;
};

// Opens the calling thread's own connection for the scope and closes it at
// the end, also when the work ends by an exception.
class ScopedThreadConnection
{
public:
    explicit ScopedThreadConnection(Database& database);
    ~ScopedThreadConnection();
    ScopedThreadConnection(const ScopedThreadConnection&) = delete;
    ScopedThreadConnection& operator=(const ScopedThreadConnection&) = delete;

private:
    Database& mDatabase;
};

// One prepared statement on the calling thread's connection, with bound
// parameters. A statement that failed to prepare stays invalid: every call
// then fails with the prepare's code. Never throws.
class Statement
{
public:
    Statement(Database& database, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool IsValid() const { return mStatement != nullptr; }
    // The last result code (kOk, kRow, kDone or an error).
    std::int32_t GetResult() const { return mResult; }
    // The library's message for the last failure.
    const std::string& GetError() const { return mError; }

    // Parameters count from 1.
    bool Bind(int index, const SqlParam& value);
    // Binds every parameter in order; the count must match the statement's.
    bool BindAll(const SqlParams& values);

    // kRow, kDone or an error code (busy retried as by Database::execute).
    std::int32_t Step();
    // True while Step gives a row.
    bool Next() { return Step() == Sqlite::kRow; }
    // Steps to the end; kOk when the statement finished.
    std::int32_t Run();
    bool Reset();

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    bool IsNull(int column) const;
    std::string ColumnText(int column) const;
    std::int64_t ColumnInt64(int column) const;

private:
    friend class Database;

    Database& mDatabase;
    sqlite3_stmt* mStatement = nullptr;
    std::int32_t mResult = Sqlite::kOk;
    bool mRowsDelivered = false;
    std::string mError;
};

// Row callbacks for Database::execute; each returns 0 (continue) unless noted.
// data: std::vector<std::string>*; appends column 0 (NULL as an empty text).
int CollectFirstColumnCallback(void* data, int columnCount, char** values, char** columnNames);
// data: std::string*; a one-column row's text becomes the value (the last row wins).
int SingleValueCallback(void* data, int columnCount, char** values, char** columnNames);
// data: AllColumnsTarget*; appends the non-NULL values of the first count columns.
int CollectAllColumnsCallback(void* data, int columnCount, char** values, char** columnNames);
// data: std::uint64_t*; a one-column row read as an unsigned 32-bit decimal;
// a value that is no such number stops the statement (the callback returns 1).
int UnsignedValueCallback(void* data, int columnCount, char** values, char** columnNames);

// The target of CollectAllColumnsCallback: the values and the column count (start it at -1).
using AllColumnsTarget = std::pair<std::vector<std::string>*, std::int32_t*>;

// The text with every single quote doubled.
std::string EscapeSqlQuotes(std::string_view text);
// The text as an SQL literal: in single quotes, quotes doubled. Throws
// DatabaseError (kMisuse) for a text holding a NUL character.
std::string SqlText(std::string_view text);
bool TrySqlText(std::string_view text, std::string& literal);
// A key held as text re-emitted as a decimal integer literal; false for
// anything but an optional '-' and decimal digits within the 64-bit range.
bool TrySqlKey(std::string_view keyText, std::string& literal);

// The path as the UTF-8 slash text the database stores (canonical or weakly
// canonical form; the unchanged path when that fails).
std::string PathToUtf8String(const boost::filesystem::path& path, bool canonical);
} // namespace Veloran::JuceVeloranLib
