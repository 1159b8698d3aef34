#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include "core/data/TConexionBD.h"
#include "core/rules/TTokenDocumento.h"

// The company record as the company page edits it. Texts are as the rows hold them; `Estado` is the
// picked state's name (empty when none was picked) and `FERegimenFiscal` the regime's SAT key.
struct TDatosEmpresa {
    QString NombreEmpresaLargo, NombreEmpresaCorto, Telefono, Email, RazonSocial, Rfc, FERegimenFiscal;
    QString CalleDomicilio, NumeroExterior, NumeroInterior, Colonia, Localidad, Municipio;
    QString ReferenciaDomicilio, CodigoPostal, Estado, Pais;
    QByteArray Logotipo1, Logotipo2; // PNG, and its 300 x 300 copy
};

// A user the company page can grant access to (administrators are never listed).
struct TUsuarioAcceso {
    int UsuarioID = 0;
    QString Nombre;
    bool Acceso = false;
};

// An entry of the state or regime list: the caption shown and the key kept.
struct TEntradaCatalogo {
    QString Caption;
    QString Clave;
    QString Nombre;   // customers: the name a picked row shows (the caption adds phone and address)
    QString Icono;    // customers: "Empresa", "Hombre" or "Mujer"
    QString ClaveSAT; // units: the SAT key shown beside the name
};

// Reads and writes the company record, its logo and who may work in it. Each call uses its own
// dataset on the given connection.
class EmpresaBD {
public:
    explicit EmpresaBD(TConexionBD& conexion) : c_(conexion) {}

    // The checks of the save button in their order: the message of the first failure, or empty.
    static QString Valida(const TDatosEmpresa& d);
    // The 17 columns from nombreEmpresaLargo to pais as they are stored: texts through LimpiaTexto,
    // the e-mail as typed, the regime key as kept, the state only when one was picked (else NULL).
    static TParametrosBD Parametros(const TDatosEmpresa& d);

    // false when the company has no row.
    bool Carga(int empresaID, TDatosEmpresa& d);
    QVector<TUsuarioAcceso> Usuarios(int empresaID);
    QVector<TEntradaCatalogo> Estados();
    QVector<TEntradaCatalogo> Regimenes();

    // Stores a change of the company as one batch: the record, the logo when escribeLogo (an empty
    // image is stored as NULL), and the access link of each user given as its Acceso says; the links of
    // users not given stay as they are.
    void Modifica(int empresaID, const TDatosEmpresa& d, bool escribeLogo,
                  const QVector<TUsuarioAcceso>& usuarios, const QString& token = TTokenDocumento::Genera());

private:
    TConexionBD& c_;
};
