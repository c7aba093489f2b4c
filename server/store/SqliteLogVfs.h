#pragma once
// A file system for SQLite over the system's own that writes each commit's log in one call. SQLite
// appends a committed transaction to its write-ahead log as two writes per page (the frame's header,
// then the page), each a system call of a few microseconds: at a few dozen pages per commit, those
// calls were a third of the single writer's time. Here the appends that follow one another wait in
// memory and go out together when the frame that marks the commit is complete, inside SQLite's own
// write of it: before the call returns, before the commit is made visible to any reader, and with its
// error reported as that write's. Any other use of the log (a read, its size, a truncation, a sync, a
// write elsewhere in it) first writes out what waits. Bytes and their order on disk are SQLite's, so
// the files stay the same to every other program; a process killed meanwhile loses only a commit that
// had not returned. The database file and every other file pass to the system's file system as they are.
namespace server {

class SqliteLogVfs {
  public:
    // Registers the file system once, beside the default one, and returns its name for
    // sqlite3_open_v2. Throws StoreError when SQLite has no default file system to build on.
    static const char* Name();
};

}  // namespace server
