#pragma once
// What the store benchmarks share: a store plan's statements run by SQLite in-process, as the server
// runs them, the reference each store is measured against; and the small reads of their checks.
#include <QDateTime>
#include <QElapsedTimer>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <vector>

#include "MedicionBanco.h"
#include "ServidorBanco.h"
#include "core/data/TConexionBD.h"
#include "server/ConexionSQLite.h"

inline double Percentil(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

inline bool Ejecuta(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

// One value bound at index i.
inline void BindValor(sqlite3_stmt* s, int i, const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) {
        sqlite3_bind_null(s, i);
        return;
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

// Bound as a program of its own would bind them: an unnamed value at its position (?1, ?2, ...); a
// named one at the parameter after the last one bound when that has its name (the plans name them in
// the order of their text), looked up by name otherwise.
inline bool Enlaza(sqlite3_stmt* s, const TParametrosBD& parametros) {
    int siguiente = 1, posicional = 0;
    for (const auto& [nombre, valor] : parametros) {
        if (nombre.isEmpty()) {
            if (++posicional > sqlite3_bind_parameter_count(s))
                return false;
            BindValor(s, posicional, valor);
            continue;
        }
        const QByteArray n = nombre.toUtf8();
        const char* propio = siguiente <= sqlite3_bind_parameter_count(s)
                                 ? sqlite3_bind_parameter_name(s, siguiente)
                                 : nullptr;
        const int i = propio && n == propio ? siguiente : sqlite3_bind_parameter_index(s, n.constData());
        if (i == 0)
            return false;
        siguiente = i + 1;
        BindValor(s, i, valor);
    }
    return true;
}

// The plan's statements in-process, as the server runs them: each prepared, bound, stepped to its
// end and its columns read, between BEGIN IMMEDIATE and COMMIT. With `guardadas` each text is
// prepared once and kept there (reset after each step), as the server keeps a stream's statements.
// `enGrupo`: inside a transaction already, the plan in a savepoint of its own, as the server runs a
// document written together with others.
inline bool EnProceso(sqlite3* db, const TLoteBD& lote, std::map<QString, sqlite3_stmt*>* guardadas = nullptr,
                      bool enGrupo = false) {
    const char* const deshace = enGrupo ? "ROLLBACK TO banco" : "ROLLBACK";
    if (!Ejecuta(db, enGrupo ? "SAVEPOINT banco" : "BEGIN IMMEDIATE"))
        return false;
    for (const TLoteBD::TPaso& p : lote.Pasos()) {
        if (!p.Requerido)
            continue; // reads of an earlier attempt: they run only when the token is taken
        sqlite3_stmt* s = guardadas ? (*guardadas)[p.Sql] : nullptr;
        const QByteArray sql = p.Sql.toUtf8();
        if ((!s && sqlite3_prepare_v2(db, sql.constData(), sql.size(), &s, nullptr) != SQLITE_OK) ||
            !Enlaza(s, p.Parametros)) {
            std::fprintf(stderr, "in-process: %s\n", sqlite3_errmsg(db));
            sqlite3_finalize(s);
            if (guardadas)
                guardadas->erase(p.Sql);
            Ejecuta(db, deshace);
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                sqlite3_column_value(s, c);
        if (guardadas) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            (*guardadas)[p.Sql] = s;
        } else {
            sqlite3_finalize(s);
        }
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "in-process: %s\n", sqlite3_errmsg(db));
            Ejecuta(db, deshace);
            return false;
        }
    }
    return Ejecuta(db, enGrupo ? "RELEASE banco" : "COMMIT");
}

inline double Escalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    double v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_double(s, 0);
    sqlite3_finalize(s);
    return v;
}

// The bench database opened in-process as the server opens its own, or nullptr (the error printed).
inline sqlite3* AbreEnProceso(const ServidorBanco& servidor) {
    std::string error;
    sqlite3* db = velantro::AbreConexionSQLite(servidor.RutaBD(), false, error);
    if (!db || !velantro::PreparaConexionCliente(db, "FULL", error)) {
        std::fprintf(stderr, "in-process: %s\n", error.c_str());
        return nullptr;
    }
    return db;
}

// What the alternating measure of a store gave: medians in milliseconds, and the most requests one
// store through the server took.
struct TMedicionGuarda {
    double Servidor = 0, Proceso = 0, Solicitudes = 0;
};

// Stores `veces` documents through the server and `veces` of the same plan in-process, alternating
// which side goes first, after one store that opens the stream. hace(k) makes document k (k advances),
// guarda(c, d) stores it through the connection, plan(d) is its batch. False when the in-process side
// failed; ErrorBD of the server side passes.
template <class Hace, class Guarda, class Plan>
bool MideGuarda(TConexionBD& c, sqlite3* db, int veces, int& k, Hace hace, Guarda guarda, Plan plan,
                TMedicionGuarda& m) {
    const TUnaCpu cpu; // one store at a time: both sides on the same CPU
    std::vector<double> tServidor, tProceso, solicitudes;
    guarda(c, hace(k++));
    for (int i = 0; i < veces; ++i) {
        for (int lado = 0; lado < 2; ++lado) {
            const auto d = hace(k++);
            QElapsedTimer t;
            if ((i + lado) % 2 == 0) {
                const quint64 antes = TConexionBD::Solicitudes();
                t.start();
                guarda(c, d);
                tServidor.push_back(t.nsecsElapsed() / 1e6);
                solicitudes.push_back(double(TConexionBD::Solicitudes() - antes));
            } else {
                const TLoteBD lote = plan(d);
                t.start();
                if (!EnProceso(db, lote))
                    return false;
                tProceso.push_back(t.nsecsElapsed() / 1e6);
            }
        }
    }
    m.Servidor = Percentil(tServidor, 0.5);
    m.Proceso = Percentil(tProceso, 0.5);
    m.Solicitudes = *std::max_element(solicitudes.begin(), solicitudes.end());
    return true;
}
