#pragma once

#include <functional>
#include <sqlite3.h>

namespace velantro {

// A read-only connection on exactly the snapshot that `db`'s open read transaction reads, that holds
// nothing of the WAL: once it is open, `db` may end its transaction and the log may be copied, emptied
// and started over while the new connection still reads what `db` read. nullptr when it can't be (no
// read transaction, not a connection of the server's VFS, or its pages didn't fit `reserva`); `db` is
// then as it was.
//
// A snapshot is the database file as it was, read through the log's frames up to the snapshot's last
// one. So the view keeps two things for itself: at once, the last version of each page in those frames
// (copied from the WAL file while `db` still holds it); later, a page of the database file as it was,
// each time a checkpoint of this process is about to write over one the snapshot still reads there
// (copy on write, by the server's VFS). Every other page it reads from the database file itself. In a
// shop's day that is a few pages a commit touched that were there before (the last page of a table,
// its parents, the file's first page), never the database: a copy of a 0.8 GB database for each report
// cost more than the log it saved.
//
// The pages are kept in a temporary file of the system's temporary directory (SQLITE_TMPDIR or TMPDIR,
// else /var/tmp), removed as it opens. Each page takes `reserva(bytes)` first; one refused breaks the
// view, whose reads then fail (a snapshot it can no longer give is never given in part). Everything it
// reserved goes back through `suelta` once its connection is closed.
//
// Only this process's writes to the database file are seen: a checkpoint run by another process while
// a view is open would write under it. The server is the database's only writer.
sqlite3* AbreVistaInstantanea(sqlite3* db, const std::function<bool(long long)>& reserva,
                              std::function<void(long long)> suelta);

// Whether `db` reads such a view.
bool EsVistaInstantanea(sqlite3* db);

// Views open on one database file, shared by every connection of the process to it (VfsWal).
struct EstadoVistas;
EstadoVistas* VistasDe(const char* rutaBase);
// A write to, or a cut of, the database file `real`: what the open views still read there is kept for
// them first, under the lock their reads of the file take.
int EscribeBase(EstadoVistas* e, sqlite3_file* real, const void* datos, int n, sqlite3_int64 desde);
int CortaBase(EstadoVistas* e, sqlite3_file* real, sqlite3_int64 tamano);

} // namespace velantro
