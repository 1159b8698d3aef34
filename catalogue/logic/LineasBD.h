#pragma once
#include <QByteArray>
#include <QVector>

#include "catalogue/logic/ArbolLineas.h"
#include "core/rules/TTokenDocumento.h"

class TConexionBD;

// The statements of the product lines: the tree, the three guards' product count, insert, rename,
// delete and the line's photo. Each call is one statement (the insert one batch) on the given
// connection; a failing one raises ErrorBD. The company and the user are the caller's (the selected company,
// the signed-in user).
class LineasBD {
public:
    explicit LineasBD(TConexionBD* conexion) : c_(conexion) {}

    QVector<FilaLinea> Carga(int empresaID) const;
    int NumeroProductos(int empresaID, int lineaID) const;
    // Inserts the line and answers the id the insert gave it; the same `token` again stores it once.
    int Inserta(int empresaID, const QString& nombre, int padreID, int usuarioID,
                const QString& token = TTokenDocumento::Genera()) const;
    void Renombra(int empresaID, int lineaID, const QString& nombre) const;
    // Deletes the line in one batch unless it is the company's only line, has sub-lines or products:
    // that refusal (nothing deleted), or the empty text.
    QString Elimina(int empresaID, int lineaID) const;

    // The stored photo, empty when the line has none (or no such line exists).
    QByteArray Foto(int empresaID, int lineaID) const;
    void GuardaFoto(int empresaID, int lineaID, const QByteArray& foto, const QByteArray& miniatura) const;
    void QuitaFoto(int empresaID, int lineaID) const;

private:
    TConexionBD* c_;
};

// Why a line may not be deleted, or the empty text, checked in this order: the only line of the tree
// (every node at every level counted), a line with sub-lines, a line with products.
QString MotivoNoEliminarLinea(int nodosEnArbol, int sublineas, int productos);
