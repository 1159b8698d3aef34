/*
 * Stores and reads the product lines, a tree kept in one table where a row points to its parent
 * through Padre. Carga returns the rows flat, and the other methods act within one company, named
 * on each call because the object holds nothing but the connection. Elimina takes its refusal
 * texts from MotivoNoEliminarLinea, so a check made beforehand with that function and the one made
 * with the delete give the same wording.
 */
#include "catalogue/logic/LineasBD.h"

#include "core/data/ColumnaBD.h"
#include "core/data/TConexionBD.h"
#include "core/rules/TPlanBorrado.h"
#include "core/rules/TPlanRegistro.h"

QVector<FilaLinea> LineasBD::Carga(int empresaID) const {
    const TResultadoBD r = c_->Ejecuta(
        "Select ID, linea, Padre, miniatura from Lineas Where empresaID = :EmpresaID Order By Padre, linea",
        {{"EmpresaID", empresaID}});
    const int id = ColumnaBD(r, "ID"), linea = ColumnaBD(r, "linea"), padre = ColumnaBD(r, "Padre"),
              miniatura = ColumnaBD(r, "miniatura");
    QVector<FilaLinea> filas;
    filas.reserve(r.Filas.size());
    for (const auto& f : r.Filas)
        filas.append({f[id].toInt(), f[linea].toString(), f[padre].toInt(),
                      f[miniatura].isNull() ? QByteArray() : f[miniatura].toByteArray()});
    return filas;
}

int LineasBD::NumeroProductos(int empresaID, int lineaID) const {
    // Counts the products placed directly on this line, not those of its sub-lines. A line that
    // does not exist gives 0.
    const TResultadoBD r = c_->Ejecuta(
        "Select Count(B.ID) as NumeroProductosXLinea from Lineas A, Productos B Where A.empresaID = "
        ":EmpresaID and A.ID = :LineaID and A.empresaID = B.empresaID and A.ID = B.Linea",
        {{"EmpresaID", empresaID}, {"LineaID", lineaID}});
    return r.Filas.isEmpty() ? 0 : r.Filas[0][0].toInt();
}

int LineasBD::Inserta(int empresaID, const QString& nombre, int padreID, int usuarioID,
                      const QString& token) const {
    // The name is cut to 50 characters, as in Renombra: of a name with 60, the last 10 are not
    // stored.
    TPlanRegistro p = TPlanRegistro::Alta(empresaID, token,
                                          {{"EmpresaID", empresaID},
                                           {"NombreLinea", nombre.left(50)},
                                           {"LineaIDPadre", padreID},
                                           {"UsuarioID", usuarioID}});
    p.Agrega("Insert Into Lineas (empresaID, linea, padre, usuarioID) Values (:EmpresaID, :NombreLinea, "
             ":LineaIDPadre, :UsuarioID)");
    // Requests the id of the insert just added; Exige below then answers it.
    p.TomaId();
    return int(p.Guarda(*c_).Exige());
}

void LineasBD::Renombra(int empresaID, int lineaID, const QString& nombre) const {
    c_->Ejecuta("Update Lineas Set Linea = :NombreLinea Where EmpresaID = :EmpresaID and ID = :LineaID",
                {{"NombreLinea", nombre.left(50)}, {"EmpresaID", empresaID}, {"LineaID", lineaID}});
}

QString LineasBD::Elimina(int empresaID, int lineaID) const {
    // The same refusals as the tree's, checked again with the delete: a line or a product added on
    // another device meanwhile keeps the line.
    TPlanBorrado p({{"EmpresaID", empresaID}, {"LineaID", lineaID}});
    // Each Impide pairs a condition with the text answered when it holds. The numbers passed to
    // MotivoNoEliminarLinea are not counts but the smallest values that select a text: 1, 0, 0 for
    // the only line, 2, 1, 0 for sub-lines and 2, 0, 1 for products.
    p.Impide("Select 1 From Lineas Where empresaID = :EmpresaID and ID = :LineaID and (Select Count(*) From "
             "Lineas Where empresaID = :EmpresaID) <= 1",
             MotivoNoEliminarLinea(1, 0, 0));
    p.Impide("Select 1 From Lineas Where empresaID = :EmpresaID and Padre = :LineaID",
             MotivoNoEliminarLinea(2, 1, 0));
    p.Impide("Select 1 From Productos Where empresaID = :EmpresaID and Linea = :LineaID",
             MotivoNoEliminarLinea(2, 0, 1));
    p.Borra("Delete From Lineas Where empresaID = :EmpresaID and ID = :LineaID");
    return p.Ejecuta(*c_);
}

QByteArray LineasBD::Foto(int empresaID, int lineaID) const {
    const TResultadoBD r = c_->Ejecuta("Select Foto from Lineas Where empresaID = :EmpresaID and ID = :ID",
                                       {{"EmpresaID", empresaID}, {"ID", lineaID}});
    if (r.Filas.isEmpty() || r.Filas[0][0].isNull())
        return QByteArray();
    return r.Filas[0][0].toByteArray();
}

void LineasBD::GuardaFoto(int empresaID, int lineaID, const QByteArray& foto,
                          const QByteArray& miniatura) const {
    // Photo and thumbnail change in one statement, so the thumbnail Carga reads belongs to the
    // photo Foto reads. The parameter :ProductoID carries the line's ID.
    c_->Ejecuta(
        "Update Lineas Set Foto = :Foto, Miniatura = :Miniatura Where ID = :ProductoID And EmpresaID = "
        ":EmpresaID",
        {{"Foto", foto}, {"Miniatura", miniatura}, {"ProductoID", lineaID}, {"EmpresaID", empresaID}});
}

void LineasBD::QuitaFoto(int empresaID, int lineaID) const {
    // Both columns are cleared together; Carga and Foto then read the nulls as empty arrays.
    c_->Ejecuta(
        "Update Lineas Set Foto = Null, Miniatura = Null Where ID = :ProductoID And EmpresaID = :EmpresaID",
        {{"ProductoID", lineaID}, {"EmpresaID", empresaID}});
}

// The first reason that applies wins: 5 nodes, 2 sub-lines and 3 products give the sub-line text.
// Elimina adds its conditions in the same order.
QString MotivoNoEliminarLinea(int nodosEnArbol, int sublineas, int productos) {
    if (nodosEnArbol <= 1)
        return QStringLiteral("No puede Eliminar la única Línea de Productos.");
    if (sublineas > 0)
        return QStringLiteral("No puede Eliminar un Nodo con SubLíneas Asociadas.");
    if (productos >= 1)
        return QStringLiteral("No puede Eliminar una Línea con Productos Asociados.");
    return QString();
}
