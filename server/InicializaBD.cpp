#include "server/InicializaBD.h"

#include "server/ConexionSQLite.h"
#include "server/EsquemaBD.h"
#include "server/HashContrasena.h"
#include "server/TiendaDemo.h"

#include <memory>
#include <openssl/rand.h>
#include <stdexcept>

namespace velantro {

namespace {

struct CierraConexion {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

bool EjecutaSQL(sqlite3* db, const char* sql, std::string& error) {
    char* mensaje = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &mensaje) == SQLITE_OK)
        return true;
    error = mensaje ? mensaje : sqlite3_errmsg(db);
    sqlite3_free(mensaje);
    return false;
}

// Runs one statement with its values bound as text (NULL for nullptr), so nothing typed on the
// command line is ever spliced into SQL.
bool EjecutaCon(sqlite3* db, const char* sql, std::initializer_list<const std::string*> valores,
                std::string& error) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int i = 1;
    for (const std::string* v : valores) {
        if (v)
            sqlite3_bind_text(s, i, v->c_str(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
        ++i;
    }
    const bool bien = sqlite3_step(s) == SQLITE_DONE;
    if (!bien)
        error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return bien;
}

// Data means any table a user created before the schema was applied, or any company or user after.
bool TieneDatos(sqlite3* db, std::string& error) {
    const char* sql = EsquemaBD::Version(db) == 0
                          ? "SELECT count(*) FROM sqlite_master"
                          : "SELECT (SELECT count(*) FROM Empresa) + (SELECT count(*) FROM Usuarios)";
    sqlite3_stmt* s = nullptr;
    bool tiene = true;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        tiene = sqlite3_column_int64(s, 0) != 0;
    else
        error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return tiene;
}

const char* const kDemo = R"(
INSERT INTO Empresa (empresaID, nombreEmpresaCorto, nombreEmpresa, Rfc, esHombre, activo)
    VALUES (2, 'RESTAURANTE DEMO', 'Restaurante Demostración, S.A. de C.V.', 'RDE010101AB1', 1, 1);
INSERT INTO Configura (empresaID, controlRestaurantes) VALUES (2, 1);
INSERT INTO UsuariosEmpresa (usuarioID, empresaID) SELECT usuarioID, 2 FROM Usuarios WHERE nUsuario = 'admin';
)";

// The root lines a new company starts with, as the new-company set-up gives them.
const char* const kLineasIniciales = R"(
INSERT INTO Lineas (empresaID, linea, padre) VALUES (1, 'PRODUCTOS', 0), (1, 'SERVICIOS', 0);
)";

} // namespace

std::string InicializaBD::GeneraContrasena(size_t largo) {
    static const char kAlfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    const unsigned n = sizeof kAlfabeto - 1;
    std::string contrasena;
    while (contrasena.size() < largo) {
        unsigned char b;
        if (RAND_bytes(&b, 1) != 1)
            throw std::runtime_error("sin fuente de números aleatorios");
        // Bytes past the last whole multiple of the alphabet are dropped so every letter is equally likely.
        if (b < 256 - 256 % n)
            contrasena += kAlfabeto[b % n];
    }
    return contrasena;
}

bool InicializaBD::Ejecuta(const OpcionesInicializacion& opciones, std::string& contrasenaGenerada,
                           std::string& error) {
    std::unique_ptr<sqlite3, CierraConexion> db(AbreConexionSQLite(opciones.rutaBD, true, error));
    if (!db)
        return false;
    std::string fallo;
    if (TieneDatos(db.get(), fallo)) {
        error = fallo.empty() ? "la base de datos " + opciones.rutaBD + " ya contiene datos" : fallo;
        return false;
    }
    if (!EsquemaBD::Aplica(db.get(), MigracionesEmbebidas(), error))
        return false;

    std::string contrasena = opciones.contrasenaAdmin;
    if (contrasena.empty())
        contrasena = contrasenaGenerada = GeneraContrasena();
    const std::string hash = HashContrasena::Genera(contrasena);
    const std::string nombre = opciones.nombreEmpresa.empty() ? "MI EMPRESA" : opciones.nombreEmpresa;

    // All or nothing: a half-seeded database would be refused by the next --init.
    if (!EjecutaSQL(db.get(), "BEGIN IMMEDIATE", error))
        return false;
    const bool bien =
        EjecutaCon(
            db.get(),
            "INSERT INTO Empresa (empresaID, nombreEmpresaCorto, nombreEmpresa, Rfc, esHombre, activo) "
            "VALUES (1, ?1, ?1, '', 1, 1)",
            {&nombre}, error) &&
        EjecutaCon(db.get(), "INSERT INTO Configura (empresaID) VALUES (1)", {}, error) &&
        EjecutaCon(db.get(),
                   "INSERT INTO Usuarios (nombre, nUsuario, Contrasena, esAdmin, activo, accesaMovil) "
                   "VALUES ('ADMINISTRADOR', 'admin', ?1, 1, 1, 1)",
                   {&hash}, error) &&
        EjecutaCon(db.get(),
                   "INSERT INTO UsuariosEmpresa (usuarioID, empresaID) VALUES (last_insert_rowid(), 1)", {},
                   error) &&
        (opciones.demo ? EjecutaSQL(db.get(), kDemo, error) && LlenaTiendaDemo(db.get(), error)
                       : EjecutaSQL(db.get(), kLineasIniciales, error)) &&
        EjecutaSQL(db.get(), "COMMIT", error);
    if (!bien) {
        std::string ignorado;
        EjecutaSQL(db.get(), "ROLLBACK", ignorado);
        contrasenaGenerada.clear();
    }
    return bien;
}

} // namespace velantro
