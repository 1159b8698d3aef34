#pragma once
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "catalogue/logic/ArbolLineas.h"
#include "core/rules/TTokenDocumento.h"

class TConexionBD;

// One restaurant table (NodosComida) as the catalogue and the editor read it.
struct TNodoComida {
    int id = 0;
    int area = 0;
    QString clave;
    QString descripcion;
    int numeroPersonas = 0;
    int tipo = 0;
    bool activo = false;
    int status = 0;
};

// What the table editor stores: the shown values of its five rows.
struct TValoresNodo {
    QString Clave;
    QString Descripcion;
    QString Personas; // the persons row's code: the typed whole number, empty when cleared
    QString Tipo;     // the shape code "0" to "6", empty when none
    bool Activo = true;
};

// A product as the area's product tree shows it, under its line.
struct TProductoArea {
    int ID = 0;
    QString Producto;
    int Linea = 0;
    int AreaComida = 0; // 0 = none
};

// The database side of the dining areas and tables catalogue and of the table editor, one company.
// Each call runs on a dataset of its own and is one statement, one transaction or one batch; every
// value is bound. Every call raises ErrorBD on a failing statement.
class AreasComidaBD {
public:
    AreasComidaBD(TConexionBD* conexion, int empresaID) : conexion_(conexion), empresaID_(empresaID) {}

    // Areas by parent, then name, as rows for the tree builder (orphans end at the top level).
    QVector<FilaLinea> Areas() const;
    // A new area under `padre` (0 = top level), as one batch; its id as its own insert gave it. The same
    // `token` again stores it once.
    int InsertaArea(int usuarioID, const QString& nombre, int padre,
                    const QString& token = TTokenDocumento::Genera()) const;
    void RenombraArea(int id, const QString& nombre) const;
    // The refusal of deleting an area, in order: the only area, one with sub-areas, one with tables
    // (active or not); the empty text when it may go. The tree is the one the screen shows.
    QString MotivoNoBorrarArea(const ArbolLineas& arbol, int id) const;
    // Deletes the area in one batch unless one of those refusals holds in the database: that refusal
    // (nothing deleted), or the empty text.
    QString BorraArea(int id) const;

    // The tables of an area by id.
    QVector<TNodoComida> NodosDeArea(int area) const;
    // The tables of every area whose clave or description contains the text, by id.
    QVector<TNodoComida> BuscaNodos(const QString& texto) const;
    std::optional<TNodoComida> LeeNodo(int id) const;
    // Deletes the table unless any order (cancelled ones too) names it, in one guarded statement so
    // that an order sent meanwhile from another device keeps its table. Answers "No puede eliminar un
    // Nodo de Comida con Transacciones Registradas" when refused, the empty text otherwise (also for a
    // table that was gone already).
    QString BorraNodo(int id) const;

    // The product lines for the tree and every product of the company by name.
    QVector<FilaLinea> LineasProductos() const;
    QVector<TProductoArea> Productos() const;
    // The area's products become exactly these, in one transaction: none of the area's old assignment
    // is lost when the new one cannot be written. A product ticked here leaves the area it had.
    void AsignaProductos(int area, const QVector<int>& productos) const;

    // The table editor.
    int SiguienteNumero() const; // the count of the company's tables + 1
    bool ExisteClave(const QString& clave) const;
    // A new table in the area (free by the column's default), with its audit row, as one batch; the
    // new id. The same `token` again stores it once.
    int InsertaNodo(int usuarioID, int area, const TValoresNodo& v,
                    const QString& token = TTokenDocumento::Genera()) const;
    // Rewrites a table and audits it, as one batch; false, with nothing audited, when the table is gone.
    bool ModificaNodo(int usuarioID, int id, const TValoresNodo& v,
                      const QString& token = TTokenDocumento::Genera()) const;

private:
    TConexionBD* conexion_;
    int empresaID_;
};

namespace EdicionNodo {
// The rows of a new table: clave the number, "MESA " + the number, 1 person, round, active.
TValoresNodo Nuevo(int numero);
// The first failing check of a save, in the editor's order, or the empty text. `existeClave` is asked
// only for a new table whose clave is not empty.
QString Verifica(const TValoresNodo& v, bool nuevo, const std::function<bool(const QString&)>& existeClave);
// The persons edit committed: an empty text empties the row; a whole number from 0 to the largest the
// column holds becomes the row; anything else (a negative or a too large number) leaves the row as it
// was. Answers whether the row changed.
bool AplicaPersonas(const QString& texto, QString& valor);
// The list text of a table: bold description and, in blue, its persons.
QString TextoNodo(const QString& descripcion, int numeroPersonas);
} // namespace EdicionNodo
