#pragma once
#include <QString>

// What the record viewer knows of each kind of document it lists: the four query categories (0 sales,
// 1 purchases, 2 receivables, 3 payables) and, within each, the kind number the result statement
// returns in TipoDocumento.
namespace CategoriasVisor {
enum { Ventas = 0, Compras = 1, CxC = 2, CxP = 3 };
}

// The cancel rights of the signed-in user that the viewer reads at each sign-in.
enum class PermisoCancelacion {
    Ninguno, // the kind is never cancelled from the viewer
    Remision,
    CFDI,
    NC,
    Comanda,
    RM,
    DM,
    Ajustes,
    Gastos,
    PagoRemision,
    PagoCFDI,
};

struct TDocumentoVisor {
    int Categoria = -1;
    int Tipo = -1;
    QString TituloGrupo;   // group title of the result list
    QString TituloDetalle; // screen title of the detail page, before the folio
    QString PrefijoPDF;    // reprint file name, before the folio
    QString Tabla;         // the table the cancellation writes; empty when not offered
    PermisoCancelacion Permiso = PermisoCancelacion::Ninguno;
    int MovimientoInventario = -1; // ActualizaInventario kind of the cancellation, -1 none
    QString NombreReimpresion;
    QString SufijoImpresion; // ConfiguraImpresiones suffix; empty: no settings of its own
    QString EtiquetaParte;   // "Cliente: ", "Proveedor: " or empty
    bool EsPagoRemision = false;
    bool EsPagoProveedor = false;
    bool EsComanda = false;
    bool EsGasto = false;
    // The reprint reads the font sizes as the document's own ticket does: 1/96 inch for the sales note
    // and the restaurant order, points for the others.
    bool TamanosEn96 = false;

    bool Valido() const { return Categoria >= 0; }
    bool Cancelable() const { return !Tabla.isEmpty(); }
};

class TDocumentosVisor {
public:
    // The kind of a category; an invalid descriptor for a pair that does not exist.
    static const TDocumentoVisor& Documento(int categoria, int tipo);
    // Number of kinds of a category (0 for an unknown one).
    static int NumeroTipos(int categoria);
    // "Resultados de Ventas", ... after the category.
    static QString TituloResultados(int categoria);
};
