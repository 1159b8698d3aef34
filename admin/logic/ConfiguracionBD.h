#pragma once
#include <QStringList>
#include <QVector>

#include "admin/logic/EmpresaBD.h"
#include "admin/logic/ValorFila.h"

struct TContextoSesion;

// The rows of the configuration table, in screen order (row number = index).
struct TFilaConfiguracion {
    enum Tipo {
        InterruptorEmpresa,     // a Configura Boolean, stored on saving
        InterruptorDispositivo, // a preference, written at the tap
        Texto,
        ListaMoneda,
        ListaUnidad,
        ListaEstado,
        ListaCliente,
        ListaMetodoPago,
        Numero,            // a Configura integer
        NumeroDispositivo, // a preference, written on saving
        ModoIVA,
        TipoPago,
    };
    int Grupo;
    QString Caption;
    Tipo Clase;
    QString Clave; // column or preference key
};

// The lists the list rows pick from.
struct TListasConfiguracion {
    QVector<TEntradaCatalogo> Unidades, Monedas, Estados, MetodosPago, Clientes;
    const QVector<TEntradaCatalogo>* De(TFilaConfiguracion::Tipo tipo) const;
};

class ConfiguracionBD {
public:
    explicit ConfiguracionBD(TConexionBD& conexion) : c_(conexion) {}

    static const QStringList& Grupos();
    static const QVector<TFilaConfiguracion>& Filas();

    // Tax modes 1 "Desglosar", 2 "Agregar", 3 "Individual por Producto", 4 "Ninguno"; other codes have
    // no caption and do not move on.
    static QString TextoModoIVA(int codigo);
    static int SiguienteModoIVA(int codigo);
    static QString TextoTipoPago(int valor) {
        return valor != 0 ? QStringLiteral("Contado") : QStringLiteral("Crédito");
    }

    // The lists of the selected company (empty for a company without a Configura row; states always).
    TListasConfiguracion CargaListas(int empresaID);
    // The rows as loaded, device rows from the context; false (and the rows left as they were) when the
    // company has no Configura row.
    bool CargaValores(int empresaID, const TContextoSesion& ctx, const TListasConfiguracion& listas,
                      QVector<TValorFila>& valores);

    // The update's parameters from the rows: switches by their flags, texts only when not blank (through
    // LimpiaTexto), lists only when an entry is picked, numbers truncated; a left-out value is NULL.
    static TParametrosBD Parametros(const QVector<TValorFila>& valores);
    // Saving: the company row, then the two decimals into the context and the preferences file.
    void Guarda(int empresaID, const QVector<TValorFila>& valores, TContextoSesion& ctx);

    // What a tap does to a row (switches flip, tax modes cycle, the payment term alternates); device
    // switches are written at once; switching biometric sign-in on records the user name of the sign-in
    // box. Returns false when the row does not react to a tap.
    static bool Pulsa(int fila, TValorFila& valor, TContextoSesion& ctx,
                      const QString& usuarioInicio = QString());

private:
    TConexionBD& c_;
};
