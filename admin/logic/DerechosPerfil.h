#pragma once
#include <QString>
#include <QVector>
#include <array>

// Where a switch of the profile editor is stored: under a menu key of PermisosSistema, in a column of
// one of the three rights tables, or nowhere (the preparation-monitor row mirrors the order-taking key).
enum class TAlmacenDerecho { Clave, Ventas, Compras, CxC, Ninguno };

struct TDerechoPerfil {
    int Fila;        // 1 to 51, the editor's row
    QString Caption; // the row's caption
    int Categoria;   // 0 catalogues, 1 sales, 2 purchasing, 3 receivables, 4 payables
    TAlmacenDerecho Almacen;
    int Clave;         // contract key number (Almacen Clave, and the mirrored key of Ninguno)
    QString Columna;   // column of the rights table
    QString Parametro; // the statement's parameter for that column
};

// The profile as the editor shows it: its name and one switch per row (index 1 to 51; 0 unused).
struct TPerfilDatos {
    QString Nombre;
    std::array<bool, 52> Derecho{};
    // `acceso` as the menu-key rows held it when the profile was read (0: no row). A switch the user
    // left as it was stores this value again, so a stored 3 (a viewer right) is not rewritten as 2 or 4.
    std::array<int, 52> Acceso{};
};

namespace DerechosPerfil {

constexpr int Total = 51;
constexpr int FilaMonitor = 13; // shows key 14 and stores nothing
constexpr int FilaEstadisticas = 14;

// Category captions of the editor, 0 to 5.
const QStringList& Categorias();
// Rows 1 to 51 in order.
const QVector<TDerechoPerfil>& Filas();
const TDerechoPerfil& Fila(int fila);
// The rows of one rights table, in column order.
QVector<TDerechoPerfil> FilasDeTabla(TAlmacenDerecho tabla);
// The editor row that stores a contract key, or 0 for a group key.
int FilaDeClave(int numeroClave);
// True when some member of the group key is switched on.
bool GrupoConcedido(const TPerfilDatos& d, int numeroGrupo);

} // namespace DerechosPerfil
