/*
 * Reads the first sheet of a workbook through libfreexl into a grid of texts, and trims an empty
 * top-left margin from such a grid. LeeHojaXls fills the grid as the sheet has it; Normaliza is a
 * separate step to run afterwards, and its counters let a position be traced back to the workbook.
 */
#include "reports/logic/LectorXls.h"

#include <QLocale>
#include <cmath>
#include <freexl.h>

namespace {

// The 1e15 limit keeps the cast within qint64; 1234.5 takes the second return, where 'f' also
// avoids an exponent.
QString TextoNumero(double v) {
    // Whole numbers (codes, barcodes) never in exponent form.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

} // namespace

// Data starting at B2 loses row 1, then column A because A2 is empty too; data starting at A2
// loses only the row. At most one of each goes.
void HojaXls::Normaliza() {
    if (Filas.isEmpty() || !Celda(0, 0).isEmpty())
        return;
    Filas.removeFirst();
    ++FilasQuitadas;
    if (Filas.isEmpty() || !Celda(0, 0).isEmpty())
        return;
    for (QStringList& f : Filas)
        if (!f.isEmpty())
            f.removeFirst();
    Columnas = qMax(0, Columnas - 1);
    ++ColumnasQuitadas;
}

bool LeeHojaXls(const QString& ruta, HojaXls& hoja, QString& error) {
    // Cleared first, so a failed read leaves an empty grid.
    hoja = HojaXls();
    const void* h = nullptr;
    const QByteArray nombre = ruta.toLocal8Bit();
    int rc = freexl_open(nombre.constData(), &h);
    if (rc != FREEXL_OK) {
        freexl_close(h);
        error = QStringLiteral("No se pudo leer el archivo XLS (código %1)").arg(rc);
        return false;
    }
    unsigned filas = 0;
    unsigned short columnas = 0;
    // Dimensions and cells are read from the active sheet, so it is selected first.
    rc = freexl_select_active_worksheet(h, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(h, &filas, &columnas);
    if (rc != FREEXL_OK) {
        freexl_close(h);
        error = QStringLiteral("El archivo XLS no tiene una hoja legible (código %1)").arg(rc);
        return false;
    }
    hoja.Columnas = columnas;
    hoja.Filas.reserve(static_cast<int>(filas));
    for (unsigned r = 0; r < filas; ++r) {
        QStringList fila;
        fila.reserve(columnas);
        for (unsigned short c = 0; c < columnas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) {
                // An unreadable cell still takes its place, or the later cells of the row would
                // shift left.
                fila.append(QString());
                continue;
            }
            switch (v.type) {
            case FREEXL_CELL_INT:
                fila.append(QString::number(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                fila.append(TextoNumero(v.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                fila.append(QString::fromUtf8(v.value.text_value));
                break;
            default:
                fila.append(QString());
            }
        }
        hoja.Filas.append(fila);
    }
    freexl_close(h);
    return true;
}
