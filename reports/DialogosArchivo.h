#pragma once
#include <QString>
#include <functional>

class QWidget;

// The file dialogs of the import and the report screens. Tests replace them to answer without a window.
namespace DialogosArchivo {

// "Seleccione Archivo XLS", filter "xls|*.xls": the chosen path, "" when cancelled.
extern std::function<QString(QWidget* padre)> AbrirXls;
// "Seleccione la Ruta y Nombre del Archivo XLS" with the proposed name, asking before replacing a file.
extern std::function<QString(QWidget* padre, const QString& propuesto)> GuardarXls;

} // namespace DialogosArchivo
