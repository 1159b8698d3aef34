#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <sqlite3.h>
#include <string>

namespace velantro {

// One stream of the protocol: its own SQLite connection, so last_insert_rowid() and an open
// transaction belong to the client that holds the stream's baton and to nobody else.
class FlujoBD {
public:
    explicit FlujoBD(sqlite3* db) : db_(db), ultimoUso_(std::chrono::steady_clock::now()) {}
    // Closing the connection rolls back whatever transaction the client left open.
    ~FlujoBD() { sqlite3_close_v2(db_); }
    FlujoBD(const FlujoBD&) = delete;
    FlujoBD& operator=(const FlujoBD&) = delete;

    sqlite3* Conexion() const { return db_; }
    void MarcaUso() { ultimoUso_ = std::chrono::steady_clock::now(); }
    std::chrono::steady_clock::time_point UltimoUso() const { return ultimoUso_; }
    // The SQL texts the client stored with store_sql, by the id it chose: they live as long as the
    // stream and no other stream sees them.
    std::map<int32_t, std::string>& TextosSql() { return textosSql_; }

private:
    sqlite3* db_;
    std::chrono::steady_clock::time_point ultimoUso_;
    std::map<int32_t, std::string> textosSql_;
};

} // namespace velantro
