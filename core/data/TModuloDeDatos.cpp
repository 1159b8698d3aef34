/*
 * Creates the connection and the shared datasets as children of the module, so Qt deletes them
 * with it, and composes the payment insert as text; nothing is opened or executed here.
 */
#include "core/data/TModuloDeDatos.h"

TModuloDeDatos* ModuloDeDatos = nullptr;

TModuloDeDatos::TModuloDeDatos(QObject* parent) : QObject(parent) {
    setObjectName("ModuloDeDatos");
    // Must precede the Nuevo calls, which copy this pointer into each dataset.
    ConexionBD = new TConexionBD(this);
    ConexionBD->setObjectName("ConexionBD");

    TablaLogeoLocalBD = Nuevo("TablaLogeoLocalBD");
    // Until empresaID is set it is bound as null, and the equality then matches no row.
    DatosEmpresa =
        Nuevo("DatosEmpresa", QStringLiteral("Select * from Empresa where empresaID = :empresaID"));
}

QString TModuloDeDatos::TextoRegistraPago(const TColumnasPagoRemision& c) {
    return QStringLiteral("Insert Into PagosRemision (empresaID, folio, importe, idRemision, folioRemision, "
                          "observaciones, cliente, feMetodoID, usuarioID, moneda, tipoCambio, descripcion, "
                          "importeAplicado, factorAplicado) Values (:empresaID, %1, :importe, %2, %3, %4, "
                          ":cliente, :feMetodoID, :usuarioID, :moneda, :tipoCambio, 'Pago a remisión ' || "
                          "%3, %5, %6)")
        .arg(c.Folio, c.IDRemision, c.FolioRemision, c.Observaciones, c.ImporteAplicado, c.FactorAplicado);
}

TModuloDeDatos::~TModuloDeDatos() {
    // Destroying another instance leaves the global pointer alone.
    if (ModuloDeDatos == this)
        ModuloDeDatos = nullptr;
}

TConsultaBD* TModuloDeDatos::Nuevo(const QString& nombre, const QString& sql) {
    auto* q = new TConsultaBD(ConexionBD, this);
    q->setObjectName(nombre);
    if (!sql.isEmpty())
        q->SQL << sql;
    return q;
}
