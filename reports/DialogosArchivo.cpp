/*
 * Supplies the standard open and save dialogs for XLS files as replaceable function objects, both
 * answering an empty string on cancel.
 */
#include "reports/DialogosArchivo.h"

#include <QFileDialog>

#include "core/session/Rutas.h"

namespace DialogosArchivo {

std::function<QString(QWidget*)> AbrirXls = [](QWidget* padre) {
    return QFileDialog::getOpenFileName(padre, QStringLiteral("Seleccione Archivo XLS"), QString(),
                                        QStringLiteral("xls (*.xls)"));
};

// Qt's save dialog asks about replacing an existing file by default, so callers need not ask
// again.
std::function<QString(QWidget*, const QString&)> GuardarXls = [](QWidget* padre, const QString& propuesto) {
    return QFileDialog::getSaveFileName(padre, QStringLiteral("Seleccione la Ruta y Nombre del Archivo XLS"),
                                        RutaDocumento(propuesto), QStringLiteral("xls (*.xls)"));
};

} // namespace DialogosArchivo
