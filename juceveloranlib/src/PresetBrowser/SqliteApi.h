#pragma once

// The part of the SQLite C interface that the preset database uses, declared
// here so that nothing links the library: it is loaded at run time and every
// function is looked up by its exported name.

#include <cstdint>
#include <stdexcept>
#include <string>

// Opaque handles, compatible with the library's own declarations.
struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_mutex;

namespace Veloran::JuceVeloranLib
{
namespace Sqlite
{
// Result codes.
constexpr int kOk = 0;
constexpr int kError = 1;
constexpr int kInternal = 2;
constexpr int kAbort = 4;
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kNoMem = 7;
constexpr int kReadOnly = 8;
constexpr int kCantOpen = 14;
constexpr int kConstraint = 19;
constexpr int kMisuse = 21;
constexpr int kRange = 25;
constexpr int kRow = 100;
constexpr int kDone = 101;

// Fundamental column types of sqlite3_column_type.
constexpr int kInteger = 1;
constexpr int kFloat = 2;
constexpr int kText = 3;
constexpr int kBlob = 4;
constexpr int kNull = 5;

// Flags of sqlite3_open_v2.
constexpr int kOpenReadWrite = 0x00000002;
constexpr int kOpenCreate = 0x00000004;
constexpr int kOpenFullMutex = 0x00010000;

// Modes of sqlite3_wal_checkpoint_v2.
constexpr int kCheckpointPassive = 0;
constexpr int kCheckpointFull = 1;
constexpr int kCheckpointRestart = 2;
constexpr int kCheckpointTruncate = 3;

// What the database layer returns for every statement while the library is not loaded.
constexpr int kNotLoaded = 57005;

using ExecCallback = int (*)(void* data, int columnCount, char** values, char** columnNames);
// The row callback of the optional sqlite3_exec_blob: an extra array of 32-bit integers.
using ExecBlobCallback = int (*)(void* data, int columnCount, char** values, char** columnNames, std::int32_t* extra);
using Destructor = void (*)(void*);

// The library copies a value bound with this destructor before the bind call returns.
inline Destructor Transient()
{
    return reinterpret_cast<Destructor>(static_cast<std::intptr_t>(-1));
}
} // namespace Sqlite

// A database failure that carries the SQLite result code.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const std::string& message, std::int32_t code) : std::runtime_error(message), mCode(code) {}
    std::int32_t GetCode() const { return mCode; }

private:
    std::int32_t mCode;
};

// One bound library entry point: empty until bound; calling it while empty
// throws DatabaseError (kNotLoaded) instead of jumping through a null pointer.
template <class Signature>
class SqliteFunction;

template <class Result, class... Args>
class SqliteFunction<Result(Args...)>
{
public:
    using Pointer = Result (*)(Args...);

    SqliteFunction() = default;
    explicit SqliteFunction(Pointer pointer) : mPointer(pointer) {}

    explicit operator bool() const { return mPointer != nullptr; }
    Pointer Get() const { return mPointer; }
    void Set(Pointer pointer) { mPointer = pointer; }

    Result operator()(Args... args) const
    {
        if (mPointer == nullptr)
            throw DatabaseError("sqlite function not loaded", Sqlite::kNotLoaded);
        return mPointer(args...);
    }

private:
    Pointer mPointer = nullptr;
};

// The library entry points the database layer binds, in binding order. The
// first fifteen are the classic set (sqlite3_exec_blob is non-standard and
// optional); the ones after them are what bound-parameter statements, the
// open with explicit serialised mode and the row accounting need.
struct SqliteFunctions
{
    SqliteFunction<int(sqlite3*)> sqlite3_close;
    SqliteFunction<int(const char*, sqlite3**)> sqlite3_open;
    SqliteFunction<int(sqlite3*, int)> sqlite3_busy_timeout;
    SqliteFunction<int(sqlite3*, const char*, Sqlite::ExecCallback, void*, char**)> sqlite3_exec;
    SqliteFunction<int(sqlite3*, const char*, Sqlite::ExecBlobCallback, void*, char**)> sqlite3_exec_blob;
    SqliteFunction<void(void*)> sqlite3_free;
    SqliteFunction<int(sqlite3*, const char*, int, int*, int*)> sqlite3_wal_checkpoint_v2;
    SqliteFunction<const char*(sqlite3*)> sqlite3_errmsg;
    SqliteFunction<int(sqlite3*, const char*, int, sqlite3_stmt**, const char**)> sqlite3_prepare;
    SqliteFunction<int(sqlite3*, const char*, int, sqlite3_stmt**, const char**)> sqlite3_prepare_v2;
    SqliteFunction<int(sqlite3_stmt*, int, const void*, int, Sqlite::Destructor)> sqlite3_bind_blob;
    SqliteFunction<int(sqlite3_stmt*)> sqlite3_step;
    SqliteFunction<int(sqlite3_stmt*)> sqlite3_finalize;
    SqliteFunction<int(sqlite3_stmt*, int)> sqlite3_column_bytes;
    SqliteFunction<const void*(sqlite3_stmt*, int)> sqlite3_column_blob;

    SqliteFunction<int(const char*, sqlite3**, int, const char*)> sqlite3_open_v2;
    SqliteFunction<int(sqlite3_stmt*, int, const char*, int, Sqlite::Destructor)> sqlite3_bind_text;
    SqliteFunction<int(sqlite3_stmt*, int, long long)> sqlite3_bind_int64;
    SqliteFunction<int(sqlite3_stmt*, int, double)> sqlite3_bind_double;
    SqliteFunction<int(sqlite3_stmt*, int)> sqlite3_bind_null;
    SqliteFunction<int(sqlite3_stmt*)> sqlite3_bind_parameter_count;
    SqliteFunction<int(sqlite3_stmt*)> sqlite3_reset;
    SqliteFunction<int(sqlite3_stmt*)> sqlite3_clear_bindings;
    SqliteFunction<int(sqlite3_stmt*)> sqlite3_column_count;
    SqliteFunction<const char*(sqlite3_stmt*, int)> sqlite3_column_name;
    SqliteFunction<int(sqlite3_stmt*, int)> sqlite3_column_type;
    SqliteFunction<const unsigned char*(sqlite3_stmt*, int)> sqlite3_column_text;
    SqliteFunction<long long(sqlite3_stmt*, int)> sqlite3_column_int64;
    SqliteFunction<double(sqlite3_stmt*, int)> sqlite3_column_double;
    SqliteFunction<int(sqlite3*)> sqlite3_changes;
    SqliteFunction<long long(sqlite3*)> sqlite3_last_insert_rowid;
    SqliteFunction<int(sqlite3*)> sqlite3_errcode;
    SqliteFunction<sqlite3*(sqlite3_stmt*)> sqlite3_db_handle;
    SqliteFunction<sqlite3_mutex*(sqlite3*)> sqlite3_db_mutex;
    SqliteFunction<void(sqlite3_mutex*)> sqlite3_mutex_enter;
    SqliteFunction<void(sqlite3_mutex*)> sqlite3_mutex_leave;
    SqliteFunction<int()> sqlite3_threadsafe;
    SqliteFunction<const char*()> sqlite3_libversion;
};
} // namespace Veloran::JuceVeloranLib
