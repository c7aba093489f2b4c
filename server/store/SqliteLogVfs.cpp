#include "server/store/SqliteLogVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "server/store/Store.h"

namespace server {

namespace {

constexpr sqlite3_int64 kLogHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;
// The system's file system writes at most this much in one call: a larger commit goes out in pieces.
constexpr size_t kMaxWaitingBytes = 0x1ffff;

sqlite3_vfs* system = nullptr;
sqlite3_vfs vfs;

struct DatabaseFile;

// SQLite allocates vfs.szOsFile bytes per open file and hands them to xOpen unconstructed: each of
// these lives at the start of that memory, the system's own file right after it.
struct LogFile {
    sqlite3_file base;
    std::vector<char> waiting;
    sqlite3_int64 start = 0;       // offset of waiting[0] in the log
    bool completesCommit = false;  // the last write was the header of a commit frame
    DatabaseFile* database = nullptr;
};

struct DatabaseFile {
    sqlite3_file base;
    LogFile* log = nullptr;
};

constexpr size_t kRealOffset =
    (std::max(sizeof(LogFile), sizeof(DatabaseFile)) + alignof(std::max_align_t) - 1) /
    alignof(std::max_align_t) * alignof(std::max_align_t);

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
}
LogFile* Log(sqlite3_file* file) {
    return reinterpret_cast<LogFile*>(file);
}
DatabaseFile* Database(sqlite3_file* file) {
    return reinterpret_cast<DatabaseFile*>(file);
}

int Flush(LogFile* log) {
    if (log->waiting.empty()) return SQLITE_OK;
    sqlite3_file* real = Real(&log->base);
    const int rc =
        real->pMethods->xWrite(real, log->waiting.data(), static_cast<int>(log->waiting.size()), log->start);
    log->waiting.clear();
    return rc;
}

// A frame's header holds, after its page number, the database's size in pages when it ends a
// transaction and zero otherwise.
bool IsCommitFrameHeader(const void* data, int amount, sqlite3_int64 offset) {
    if (amount != kFrameHeaderBytes || offset < kLogHeaderBytes) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

// The log's methods: writes that follow one another wait; everything else writes them out first.
int LogWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    LogFile* log = Log(file);
    const auto size = static_cast<size_t>(amount);
    const bool follows = !log->waiting.empty() &&
                         offset == log->start + static_cast<sqlite3_int64>(log->waiting.size()) &&
                         log->waiting.size() + size <= kMaxWaitingBytes;
    if (!follows) {
        if (const int rc = Flush(log); rc != SQLITE_OK) return rc;
        log->start = offset;
    }
    const bool endsCommit = log->completesCommit;
    log->completesCommit = IsCommitFrameHeader(data, amount, offset);
    const auto* bytes = static_cast<const char*>(data);
    log->waiting.insert(log->waiting.end(), bytes, bytes + size);
    return endsCommit ? Flush(log) : SQLITE_OK;
}

int LogClose(sqlite3_file* file) {
    LogFile* log = Log(file);
    const int flushed = Flush(log);
    if (log->database) log->database->log = nullptr;
    sqlite3_file* real = Real(file);
    const int closed = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    log->~LogFile();
    return flushed != SQLITE_OK ? flushed : closed;
}

template <auto Method, typename... Args>
int FlushThen(sqlite3_file* file, Args... args) {
    if (const int rc = Flush(Log(file)); rc != SQLITE_OK) return rc;
    sqlite3_file* real = Real(file);
    return (real->pMethods->*Method)(real, args...);
}

// Calls that need no writing out first go straight to the system's file.
template <auto Method, typename... Args>
auto Pass(sqlite3_file* file, Args... args) {
    sqlite3_file* real = Real(file);
    return (real->pMethods->*Method)(real, args...);
}

int DatabaseClose(sqlite3_file* file) {
    DatabaseFile* database = Database(file);
    if (database->log) database->log->database = nullptr;
    sqlite3_file* real = Real(file);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    database->~DatabaseFile();
    return rc;
}

// SQLite makes a commit visible by writing the log's index header twice with this barrier between;
// should a commit's last frame ever go unrecognised, its pages still reach the file before readers
// can see it.
void DatabaseShmBarrier(sqlite3_file* file) {
    if (LogFile* log = Database(file)->log) (void)Flush(log);
    sqlite3_file* real = Real(file);
    real->pMethods->xShmBarrier(real);
}

using M = sqlite3_io_methods;

// Method tables of the same version as the system's files, built once from its first file.
sqlite3_io_methods logMethods;
sqlite3_io_methods databaseMethods;

// Every method of the system's file, reached through this file system's own.
sqlite3_io_methods Forwarding(const sqlite3_io_methods& real) {
    sqlite3_io_methods methods = real;
    methods.xRead = Pass<&M::xRead, void*, int, sqlite3_int64>;
    methods.xWrite = Pass<&M::xWrite, const void*, int, sqlite3_int64>;
    methods.xTruncate = Pass<&M::xTruncate, sqlite3_int64>;
    methods.xSync = Pass<&M::xSync, int>;
    methods.xFileSize = Pass<&M::xFileSize, sqlite3_int64*>;
    methods.xLock = Pass<&M::xLock, int>;
    methods.xUnlock = Pass<&M::xUnlock, int>;
    methods.xCheckReservedLock = Pass<&M::xCheckReservedLock, int*>;
    methods.xFileControl = Pass<&M::xFileControl, int, void*>;
    methods.xSectorSize = Pass<&M::xSectorSize>;
    methods.xDeviceCharacteristics = Pass<&M::xDeviceCharacteristics>;
    if (real.iVersion >= 2) {
        methods.xShmMap = Pass<&M::xShmMap, int, int, int, void volatile**>;
        methods.xShmLock = Pass<&M::xShmLock, int, int, int>;
        methods.xShmBarrier = Pass<&M::xShmBarrier>;
        methods.xShmUnmap = Pass<&M::xShmUnmap, int>;
    }
    if (real.iVersion >= 3) {
        methods.xFetch = Pass<&M::xFetch, sqlite3_int64, int, void**>;
        methods.xUnfetch = Pass<&M::xUnfetch, sqlite3_int64, void*>;
    }
    return methods;
}

void BuildMethods(const sqlite3_io_methods& real) {
    databaseMethods = Forwarding(real);
    databaseMethods.xClose = DatabaseClose;
    if (real.iVersion >= 2) databaseMethods.xShmBarrier = DatabaseShmBarrier;

    logMethods = Forwarding(real);
    logMethods.xClose = LogClose;
    logMethods.xRead = FlushThen<&M::xRead, void*, int, sqlite3_int64>;
    logMethods.xWrite = LogWrite;
    logMethods.xTruncate = FlushThen<&M::xTruncate, sqlite3_int64>;
    logMethods.xSync = FlushThen<&M::xSync, int>;
    logMethods.xFileSize = FlushThen<&M::xFileSize, sqlite3_int64*>;
    logMethods.xFileControl = FlushThen<&M::xFileControl, int, void*>;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const bool isLog = (flags & SQLITE_OPEN_WAL) != 0;
    const bool isDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (!isLog && !isDatabase) return system->xOpen(system, name, file, flags, outFlags);
    sqlite3_file* real = Real(file);
    file->pMethods = nullptr;
    const int rc = system->xOpen(system, name, real, flags, outFlags);
    if (rc != SQLITE_OK || !real->pMethods) return rc;
    static std::once_flag built;
    std::call_once(built, [&] { BuildMethods(*real->pMethods); });
    if (isDatabase) {
        new (file) DatabaseFile{};
        file->pMethods = &databaseMethods;
        return rc;
    }
    auto* log = new (file) LogFile{};
    file->pMethods = &logMethods;
    // The log's name leads SQLite to its database's file, which this file system opened too.
    sqlite3_file* databaseFile = sqlite3_database_file_object(name);
    if (databaseFile && databaseFile->pMethods == &databaseMethods) {
        log->database = Database(databaseFile);
        log->database->log = log;
    }
    return rc;
}

}  // namespace

const char* SqliteLogVfs::Name() {
    static const char* const name = [] {
        system = sqlite3_vfs_find(nullptr);
        if (!system) throw StoreError("SQLite has no file system to open files with");
        vfs = *system;
        vfs.zName = "trivia-log";
        vfs.pNext = nullptr;
        vfs.szOsFile = static_cast<int>(kRealOffset) + system->szOsFile;
        vfs.xOpen = Open;
        if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
            throw StoreError("cannot register SQLite's file system");
        return vfs.zName;
    }();
    return name;
}

}  // namespace server
