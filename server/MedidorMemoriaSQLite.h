#pragma once

#include <cstddef>

namespace velantro {

// SQLite's heap as each stream's statements take it. The heap limit holds the whole process, and the
// temporary database's page cap only its own tables: one statement's sorter, a GROUP BY's or a UNION's
// ephemeral table, a DISTINCT's index could still take the whole heap (a GROUP BY of 8M rows took
// 989 MB), so that another till's statement failed with SQLITE_NOMEM or waited for pages to come back.
//
// SQLite allocates through this meter: while a stream's statement runs on a thread, what that thread
// allocates is counted against the stream's account (each block remembers its account, so it is taken
// off wherever it is freed). One stream may hold `porFlujo` bytes that way; past `libre` bytes a stream
// also takes from a share of the heap that all streams hold together, `conjunto`. A statement that would
// pass either fails with SQLITE_NOMEM, and no other stream's statement is short of memory for it.
class MedidorMemoriaSQLite {
public:
    // Puts the meter under SQLite's allocator. It must come before SQLite's first use in the process;
    // false when SQLite had already started (nothing is then counted).
    static bool Instala();
    static bool Instalado();
    // The bounds, in bytes (0: none). Set once, before the streams open.
    static void FijaLimites(long long porFlujo, long long conjunto, long long libre);

    // An account for one connection's statements; 0 when none is free (its statements are then not
    // counted). Given back with Suelta when the connection closes.
    static int Abre();
    static void Suelta(int cuenta);
    // Bytes the account holds now.
    static long long Bytes(int cuenta);

    // From now on this thread's allocations count against `cuenta` (0: against none). A statement
    // runs on one thread from its first step to its end.
    static void Mide(int cuenta);
    // Whether the last statement failed because its stream passed its share (reset by Mide): such a
    // statement is not tried again after the caches are emptied, it would only fail again.
    static bool UltimaExcedida();
};

} // namespace velantro
