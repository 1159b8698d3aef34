#pragma once

#include <cstdint>
#include <limits>

struct sqlite3;
struct sqlite3_file;

namespace velantro {

// The name of a VFS over the system's own ("unix") that writes each commit's WAL frames to the file
// in one write, registered the first time it is asked for; nullptr when it can't be, and then the
// server's connections open on the system's VFS as before.
//
// SQLite writes a frame as two writes, its 24-byte header and then its page, each starting where the
// other ended. A sale's commit is 15 to 25 frames, so 30 to 50 writes, each a system call and each
// but the first straddling two pages of the file's cache: measured here, 150–210 µs for thirty frames
// against 11–13 µs for the same bytes in one write, and all of it with the write lock held. So the WAL
// file keeps writes that follow one another in a buffer and hands them to the file together when the
// commit frame's page comes (the frame whose header gives the database's size), before SQLite makes
// the commit visible to any reader, or as soon as anything else is asked of the file (a read, its
// size, a sync, a truncation, a write elsewhere, its close) or the connection's locks change (what a
// transaction wrote and then rolled back goes to the file before another writer may write there). So
// every byte reaches the file in the order SQLite wrote it and while its writer holds the write lock,
// and a commit is in the file when SQLite's write of it returns, as without the buffer; a failed write
// fails the commit it belongs to. Only the WAL is buffered; the database and every other file go
// straight through.
const char* VfsWal();

// A 32-bit number as SQLite's WAL and database headers keep it (big-endian).
inline uint32_t EnteroGrande(const unsigned char* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

// The snapshot `db`'s open read transaction reads: the read lock it holds (WAL_READ_LOCK(ranura)) and
// the last frame of the log its snapshot takes in (-1 when not known; under lock 0 it reads the
// database file alone), with the system VFS's database file under it. nullptr when `db` holds no read
// lock or isn't a connection of this VFS.
sqlite3_file* LecturaDe(sqlite3* db, int& ranura, long long& marco);

// Writes handed to the system's VFS for WAL files since the start (for the tests and benches).
uint64_t EscriturasWal();

// A long cut of the WAL file of `db`'s database that SQLite asked for (after the log started over, or
// in a TRUNCATE checkpoint) made now, a couple of megabytes a step and at most `pasos` steps, so that
// no writer waits long for it; nothing when none is pending. No step cuts before the file's header is
// synced (an emptied log's made invalid first), with no writer held back: a step whose header is the
// one this call synced, unwritten since, cuts at once. So a crash or a power cut between steps never
// leaves a log to replay. Whether steps are left for another call. Called off the writers' way (the
// server's own thread).
bool EncogeWal(sqlite3* db, int pasos = std::numeric_limits<int>::max());

} // namespace velantro
