#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

// One row of the company's product lines as the tree load reads it.
struct FilaLinea {
    int ID = 0;
    QString Linea;
    int Padre = 0;        // 0 = a root line
    QByteArray Miniatura; // the line's icon as PNG, empty when it has none
};

// A line placed in the tree, with its sub-lines in the order they were placed.
struct NodoLinea {
    int ID = 0;
    QString Texto; // the trimmed name
    QVector<NodoLinea> Hijos;
};

// The line tree built from rows in any order. The rows come sorted by parent and name, so a line may
// come before its parent: each pass places the rows whose parent is already in the tree, and passes
// repeat until every row is placed. When a pass places nothing, the rows whose parent is not a line of
// the company go to the top level (a loop of lines is broken at its first row) and the passes go on, so
// a broken row shows instead of stalling the screen.
class ArbolLineas {
public:
    explicit ArbolLineas(const QVector<FilaLinea>& filas);

    const QVector<NodoLinea>& Raices() const { return raices_; }
    int Pasadas() const { return pasadas_; }
    QVector<int> Huerfanas() const { return huerfanas_; } // ids placed at the top level for want of a parent

    // Every node at every level.
    int CuentaNodos() const;
    // The node with that id, searched depth first; nullptr when none.
    const NodoLinea* Busca(int id) const;
    // The id of the node's parent node; 0 for a root node or an unknown id.
    int PadreDe(int id) const;

private:
    QVector<NodoLinea> raices_;
    int pasadas_ = 0;
    QVector<int> huerfanas_;
};

// A line name as stored: trimmed and upper-cased as every catalogue name ("café" -> "CAFÉ").
QString NombreLinea(const QString& texto);
