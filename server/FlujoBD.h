#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

namespace velantro {

// The SQL texts a client stored with store_sql, by the id it chose, and their total size (the
// stream's cap counts it).
struct TextosSqlFlujo {
    std::map<int32_t, std::string> textos;
    size_t bytes = 0;
};

// Statements of one connection kept prepared between requests, by their SQL text: a till sends the
// same few dozen statements over and over, and preparing them anew each time cost more than running
// them. A statement taken out is the caller's until it gives it back reset; a text used at once by
// two callers (which one stream never does) simply gets a second statement.
class CacheSentencias {
public:
    CacheSentencias() = default;
    ~CacheSentencias() { Vacia(); }
    CacheSentencias(const CacheSentencias&) = delete;
    CacheSentencias& operator=(const CacheSentencias&) = delete;

    sqlite3_stmt* Toma(const std::string& sql) {
        auto it = sentencias_.find(sql);
        if (it == sentencias_.end())
            return nullptr;
        sqlite3_stmt* s = it->second;
        sentencias_.erase(it);
        return s;
    }
    void Devuelve(const std::string& sql, sqlite3_stmt* s) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (sentencias_.size() >= kMaximo)
            Vacia(); // a client that sends ever new texts gains nothing from keeping them
        if (!sentencias_.emplace(sql, s).second)
            sqlite3_finalize(s);
    }
    void Vacia() {
        for (auto& [sql, s] : sentencias_)
            sqlite3_finalize(s);
        sentencias_.clear();
    }

private:
    static constexpr size_t kMaximo = 128;
    std::unordered_map<std::string, sqlite3_stmt*> sentencias_;
};

// One stream of the protocol: its own SQLite connection, so last_insert_rowid() and an open
// transaction belong to the client that holds the stream's baton and to nobody else.
class FlujoBD {
public:
    explicit FlujoBD(sqlite3* db, std::string cliente = {})
        : db_(db), cliente_(std::move(cliente)), ultimoUso_(std::chrono::steady_clock::now()) {}
    // Closing the connection rolls back whatever transaction the client left open.
    ~FlujoBD() {
        cache_.Vacia();
        sqlite3_close_v2(db_);
    }
    FlujoBD(const FlujoBD&) = delete;
    FlujoBD& operator=(const FlujoBD&) = delete;

    sqlite3* Conexion() const { return db_; }
    // The client's address the stream counts against ("" when it came without a socket).
    const std::string& Cliente() const { return cliente_; }
    void MarcaUso() { ultimoUso_ = std::chrono::steady_clock::now(); }
    std::chrono::steady_clock::time_point UltimoUso() const { return ultimoUso_; }
    // They live as long as the stream and no other stream sees them.
    TextosSqlFlujo& TextosSql() { return textosSql_; }
    CacheSentencias& Sentencias() { return cache_; }

private:
    sqlite3* db_;
    std::string cliente_;
    std::chrono::steady_clock::time_point ultimoUso_;
    TextosSqlFlujo textosSql_;
    CacheSentencias cache_;
};

} // namespace velantro
