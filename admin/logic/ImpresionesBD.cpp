/*
 * Describes the print settings as one ordered table of rows and uses that table to load, convert
 * and save them. Filas gives each row its kind and key; values travel in a parallel vector,
 * matched by index. Switch and text rows become columns of ConfiguraImpresiones, while number rows
 * come from the session context and go back to the device. Because the SQL is built from the
 * table's keys, a switch or text row added there is loaded and saved with no other change here.
 */
#include "admin/logic/ImpresionesBD.h"

#include "admin/logic/CamposContexto.h"
#include "core/session/TContextoSesion.h"

namespace {
using T = TFilaImpresion;
const QString Si = QStringLiteral("SÍ");
const QString No = QStringLiteral("NO");
} // namespace

// A title's position is the Grupo number of its rows: 0 to 7 follow the order of the suffixes in
// Filas, and 8 holds the device rows.
const QStringList& ImpresionesBD::Grupos() {
    static const QStringList g = {QStringLiteral("Cotización"),
                                  QStringLiteral("Remisión, Punto y Kiosko de Venta "),
                                  QStringLiteral("CFDI"),
                                  QStringLiteral("Orden de Compra"),
                                  QStringLiteral("Recepción de Mercancía"),
                                  QStringLiteral("Devolución de Mercancía"),
                                  QStringLiteral("Cuentas por Cobrar"),
                                  QStringLiteral("Cuentas por Pagar"),
                                  QStringLiteral("Ancho de Papel (MM) y Tamaño Fuentes")};
    return g;
}

const QVector<TFilaImpresion>& ImpresionesBD::Filas() {
    static const QVector<T> filas = [] {
        QVector<T> f;
        const char* sufijos[] = {"Cotizacion", "Remision", "CFDI", "OC", "RM", "DM", "CC", "CP"};
        // Groups 0 and 1 have five rows each and groups 2 to 7 have four, so CFDI (group 2) starts
        // at row 10 and the last company row, "pieCP", is row 33. The device rows then take 34 to
        // 38.
        for (int g = 0; g < 8; ++g) {
            const QString s = QLatin1String(sufijos[g]);
            f.push_back(
                {g, QStringLiteral("Imprimir Logotipo de Empresa"), T::Interruptor, "imprimeLogotipo" + s});
            f.push_back({g, QStringLiteral("Imprimir Email de Empresa"), T::Interruptor, "imprimeEmail" + s});
            f.push_back({g, QStringLiteral("Información Adicional"), T::Texto, "adicional" + s});
            f.push_back({g, QStringLiteral("Pie de Página"), T::Texto, "pie" + s});
            if (g < 2)
                f.push_back({g, QStringLiteral("Generar Código QR"), T::Interruptor, "imprimeQR" + s});
        }
        f.push_back({8, QStringLiteral("Introduzca Cantidad en Milímetros"), T::Numero, "AnchoImpresionMM"});
        f.push_back({8, QStringLiteral("Tamaño de Fuente Empresa"), T::Numero, "TamanoFuenteDatosEmpresa"});
        f.push_back({8, QStringLiteral("Tamaño de Fuente Cabecera"), T::Numero, "TamanoFuenteCabecera"});
        f.push_back({8, QStringLiteral("Tamaño de Fuente Contenido"), T::Numero, "TamanoFuenteDatosDetalle"});
        f.push_back(
            {8, QStringLiteral("Tamaño de Fuente Pié de Página"), T::Numero, "TamanoFuentePiePagina"});
        return f;
    }();
    return filas;
}

bool ImpresionesBD::Carga(int empresaID, const TContextoSesion& ctx, QVector<TValorFila>& valores) {
    const QVector<T>& filas = Filas();
    QStringList columnas;
    // Number rows are left out because their keys name preferences, not columns of the table.
    for (const T& f : filas)
        if (f.Clase != T::Numero)
            columnas << f.Clave;
    const TResultadoBD r = c_.Ejecuta("Select " + columnas.join(", ") +
                                          " From ConfiguraImpresiones Where empresaID = :EmpresaID",
                                      {{"EmpresaID", empresaID}});
    // Sized before the check for a missing record, so a caller that gets false still holds one
    // blank value for each row.
    valores = QVector<TValorFila>(filas.size());
    if (r.Filas.isEmpty())
        return false;
    TContextoSesion& c = const_cast<TContextoSesion&>(ctx); // read only
    // The row index also serves as the column index of the result. That holds only while the
    // number rows stay at the end of Filas; one placed earlier would shift every column after it.
    for (int i = 0; i < filas.size(); ++i) {
        TValorFila& v = valores[i];
        if (filas[i].Clase == T::Numero) {
            const int* campo = EnteroContexto(c, filas[i].Clave);
            v.Texto = QString::number(campo ? *campo : 0);
        } else if (filas[i].Clase == T::Interruptor) {
            v.Marcado = r.Filas.first()[i].toInt() != 0;
            v.Texto = v.Marcado ? Si : No;
        } else {
            v.Texto = r.Filas.first()[i].toString();
        }
    }
    return true;
}

TParametrosBD ImpresionesBD::Parametros(const QVector<TValorFila>& valores) {
    TParametrosBD p;
    const QVector<T>& filas = Filas();
    // Stops at the shorter of the two lists. A row without a value gets no parameter, so Guarda
    // leaves its column as it was.
    for (int i = 0; i < filas.size() && i < valores.size(); ++i) {
        if (filas[i].Clase == T::Interruptor)
            p.push_back({filas[i].Clave, valores[i].Marcado ? 1 : 0});
        else if (filas[i].Clase == T::Texto) {
            const QString t = valores[i].Texto.trimmed();
            p.push_back({filas[i].Clave, t.isEmpty() ? QVariant() : QVariant(t.left(255))});
        }
    }
    return p;
}

void ImpresionesBD::Guarda(int empresaID, const QVector<TValorFila>& valores, TContextoSesion& ctx) {
    TParametrosBD p = Parametros(valores);
    QStringList asignaciones;
    // The assignments are built before EmpresaID joins the parameters, so the company id is used
    // in the condition but is never among the columns being set.
    for (const auto& par : p)
        asignaciones << par.first + " = :" + par.first;
    p.push_back({"EmpresaID", empresaID});
    c_.Ejecuta("Update ConfiguraImpresiones Set " + asignaciones.join(", ") + " Where empresaID = :EmpresaID",
               p);
    AplicaDispositivo(valores, ctx);
}

void ImpresionesBD::AplicaDispositivo(const QVector<TValorFila>& valores, TContextoSesion& ctx) {
    const QVector<T>& filas = Filas();
    for (int i = 0; i < filas.size() && i < valores.size(); ++i) {
        if (filas[i].Clase != T::Numero)
            continue;
        // Text that is not a positive whole number leaves the earlier setting in place: "80" is
        // written, while "80.5", "0" and a blank are skipped.
        bool entero = false;
        const int n = valores[i].Texto.trimmed().toInt(&entero);
        if (entero && n > 0)
            EscribeEnteroDispositivo(ctx, filas[i].Clave, n);
    }
}
