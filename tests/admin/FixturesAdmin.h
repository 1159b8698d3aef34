#pragma once
#include <QImage>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "TEntornoPrueba.h"
#include "ui/TFormaEditor.h"

// Whether an editor's record view paints the colour anywhere in the row, no row selected (a selected
// row is drawn white).
inline bool PintaEnFila(TFormaEditor* e, int fila, const QColor& color) {
    e->Vista->Selecciona(-1);
    auto* arbol = e->Vista->findChild<QTreeWidget*>();
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(arbol); *it; ++it)
        if ((*it)->parent() && (*it)->data(0, Qt::UserRole).toInt() == fila)
            item = *it;
    if (!item)
        return false;
    arbol->scrollToItem(item);
    const QImage imagen = arbol->viewport()->grab().toImage();
    const QRect r = arbol->visualItemRect(item) & imagen.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (imagen.pixelColor(x, y) == color)
                return true;
    return false;
}

// Tables that other parts of the schema bring (dining areas, currencies, product lines), with the
// columns the company set-up and the configuration read; made here only when the schema lacks them.
inline void CreaTablasVecinas(TEntornoPrueba& env) {
    env.Sql("Create Table If Not Exists Monedas (id INTEGER, empresaID INTEGER, descripcion TEXT, "
            "tipoCambioCompra REAL, tipoCambioVenta REAL, multiplica INTEGER, abreviacionPAC TEXT, "
            "usuarioID INTEGER, decimales INTEGER)");
    env.Sql("Create Table If Not Exists Lineas (id INTEGER PRIMARY KEY AUTOINCREMENT, empresaID INTEGER, "
            "linea TEXT, usuarioID INTEGER, padre INTEGER)");
    env.Sql(
        "Create Table If Not Exists AreasComida (id INTEGER PRIMARY KEY AUTOINCREMENT, empresaID INTEGER, "
        "area TEXT, padre INTEGER, usuarioID INTEGER, copiasImpresion INTEGER, esTicket INTEGER)");
}

// Company 1 with units, three currencies, a customer and report folders.
inline void SiembraEmpresaUno(TEntornoPrueba& env) {
    env.Sql("Insert Into Unidades (empresaID, unidad, usuarioID, claveSAT) Values (1, 'KILO', 1, 'KGM'), "
            "(1, 'PIEZA', 1, 'H87')");
    env.Sql("Insert Into Monedas (id, empresaID, descripcion, tipoCambioCompra, tipoCambioVenta, multiplica, "
            "abreviacionPAC, usuarioID, decimales) Values (1, 1, 'PESOS', 1, 1, 1, 'MXN', 1, 2), "
            "(2, 1, 'DOLARES', 17, 18, 1, 'USD', 1, 2), (3, 1, 'EUROS', 19, 20, 1, 'EUR', 1, 2)");
    env.Sql("Insert Into Clientes (empresaID, nombre, telefono, calle, numeroExterior, rfc, esHombre) Values "
            "(1, 'ANA LOPEZ', '', 'HIDALGO', '12', 'LOAA800101AB1', 0)");
}
