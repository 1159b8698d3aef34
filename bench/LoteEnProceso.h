#pragma once
// Running a store plan's statements in-process, as the server runs them, so a benchmark can set the
// plan through the server against the bare library on the same file.
#include <QDateTime>
#include <QVariant>
#include <cstdio>
#include <sqlite3.h>

#include "core/data/TConexionBD.h"

inline bool Ejecuta(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

inline bool Enlaza(sqlite3_stmt* s, const TParametrosBD& parametros) {
    for (const auto& [nombre, valor] : parametros) {
        const int i = sqlite3_bind_parameter_index(s, nombre.toUtf8().constData());
        if (i == 0)
            return false;
        if (!valor.isValid() || valor.isNull()) {
            sqlite3_bind_null(s, i);
            continue;
        }
        switch (valor.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(s, i, valor.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(s, i, valor.toDouble());
            break;
        case QMetaType::QDateTime: {
            const QByteArray t = valor.toDateTime().toString("yyyy-MM-dd hh:mm:ss").toUtf8();
            sqlite3_bind_text(s, i, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = valor.toString().toUtf8();
            sqlite3_bind_text(s, i, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
        }
    }
    return true;
}

// The plan's statements in-process, as the server runs them: each prepared, bound, stepped to its
// end and its columns read, between BEGIN IMMEDIATE and COMMIT.
inline bool EnProceso(sqlite3* db, const TLoteBD& lote) {
    if (!Ejecuta(db, "BEGIN IMMEDIATE"))
        return false;
    for (const TLoteBD::TPaso& p : lote.Pasos()) {
        if (!p.Requerido)
            continue; // reads of an earlier attempt: they run only when the token is taken
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = p.Sql.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &s, nullptr) != SQLITE_OK ||
            !Enlaza(s, p.Parametros)) {
            std::fprintf(stderr, "in-process: %s\n", sqlite3_errmsg(db));
            sqlite3_finalize(s);
            Ejecuta(db, "ROLLBACK");
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                sqlite3_column_value(s, c);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "in-process: %s\n", sqlite3_errmsg(db));
            Ejecuta(db, "ROLLBACK");
            return false;
        }
    }
    return Ejecuta(db, "COMMIT");
}

inline double Escalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    double v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_double(s, 0);
    sqlite3_finalize(s);
    return v;
}
