// The customer editor's database steps, all through ClientesBD: loading the pick lists and the record,
// and storing it.
#include <QLabel>

#include "catalogue/TClientesEditaF.h"
#include "catalogue/ValoresCliente.h"
#include "catalogue/logic/ClientesBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "core/rules/ValorEditor.h"

namespace {

// An empty result leaves the list as it was.
void Llena(TListaSeleccion* lista, const QVector<TOpcionCliente>& opciones) {
    if (opciones.isEmpty())
        return;
    // The old options are dropped and the new ones added as a single update of the list.
    lista->BeginUpdate();
    lista->Limpia();
    for (const TOpcionCliente& o : opciones)
        lista->Agrega(o.Caption, o.Clave);
    lista->EndUpdate();
}

} // namespace

// The value is trimmed first, so a key stored as "616 " still finds "616". Caption and key come
// from the same option, or are both emptied, so the row never shows one entry while holding the
// key of another.
void TClientesEditaF::EligeDeLista(int fila, TListaSeleccion* lista, const QString& valor) {
    TFilaRegistro& f = Vista->Fila(fila);
    const int i = lista->Busca(valor.trimmed());
    f.Description = i < 0 ? QString() : lista->Opcion(i).Caption;
    f.TagString = i < 0 ? QString() : lista->Opcion(i).TagString;
}

// Has to run before EligeDeLista is used: against an unfilled list a key would count as unknown
// and blank its row.
TListasCliente TClientesEditaF::CargaListas() {
    const TListasCliente l = Datos().Listas();
    Llena(ListaMetodosPagos, l.MetodosPago);
    Llena(ListaFormasPagos, l.FormasPago);
    Llena(ListaUsosCFDI, l.UsosCFDI);
    Llena(ListaRegimenesFiscales, l.Regimenes);
    Llena(ListaEstados, l.Estados);
    return l;
}

void TClientesEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        const TListasCliente l = CargaListas();
        // A new customer starts from the company's defaults and fixed values; an existing one is
        // read from the database, with the same defaults filling some of its gaps.
        if (EsNuevo()) {
            EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Cliente"));
            Vista->BeginUpdate();
            if (!l.municipio.isEmpty())
                Vista->Fila(FilaMunicipio).Description = l.municipio;
            Vista->Fila(FilaCP).Description = QStringLiteral("00000");
            if (!l.estado.isEmpty())
                EligeDeLista(FilaEstado, ListaEstados, l.estado);
            Vista->Fila(FilaPais).Description = l.pais;
            Vista->Fila(FilaLimiteCredito).Description = QStringLiteral("0");
            if (!l.diasCredito.isEmpty())
                Vista->Fila(FilaDiasCredito).Description = l.diasCredito;
            Vista->Fila(FilaPrecioVenta).Description = QStringLiteral("1");
            // Set by hand rather than through EligeDeLista, so the row shows the bare "1" and not
            // the caption "Precio 1". MuestraCliente fills this row the same way.
            Vista->Fila(FilaPrecioVenta).TagString = QStringLiteral("1");
            // The generic RFC that the SAT provides for sales to the general public.
            Vista->Fila(FilaRFC).Description = QStringLiteral("XAXX010101000");
            // This key and the regime below are looked up in the lists just loaded; if a list
            // lacks the key, its row stays empty.
            EligeDeLista(FilaUsoCFDI, ListaUsosCFDI, QStringLiteral("S01"));
            EligeDeLista(FilaRegimen, ListaRegimenesFiscales, QStringLiteral("616"));
            Vista->EndUpdate();
        } else {
            EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Cliente"));
            // Ficha may find no customer under this id; the rows then keep what the constructor
            // gave them.
            if (const std::optional<TFichaCliente> f = Datos().Ficha(IdRegistro()))
                MuestraCliente(*f, l);
        }
    } catch (const ErrorBD&) {
        // The notice comes down before the message goes up. The call after the catch block runs on
        // this path too.
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

void TClientesEditaF::MuestraCliente(const TFichaCliente& c, const TListasCliente& l) {
    auto campo = [&c](const char* n) { return c.Texto(n); };
    Vista->BeginUpdate();
    MuestraDomicilio(campo);
    // These columns go to their rows as plain text, with no default and no key to look up.
    const std::pair<int, const char*> textos[] = {
        {FilaNombre, "Nombre"},     {FilaCelular, "telefonoCelular"}, {FilaEmail, "Email"},
        {FilaContacto, "contacto"}, {FilaRazonSocial, "RazonSocial"}, {FilaRFC, "Rfc"}};
    for (const auto& t : textos)
        Vista->Fila(t.first).Description = campo(t.second);
    // A customer stored without a municipality or state shows the company's, taken from the
    // defaults that came with the lists.
    const QString mun = campo("municipio");
    Vista->Fila(FilaMunicipio).Description = mun.isEmpty() ? l.municipio : mun;
    const QString edo = campo("estado").trimmed();
    if (!edo.isEmpty() || !l.estado.isEmpty())
        EligeDeLista(FilaEstado, ListaEstados, edo.isEmpty() ? l.estado : edo);
    const QString pais = campo("Pais");
    // This default comes with the customer's own record, in paisEmpresa, and not from the lists.
    Vista->Fila(FilaPais).Description = pais.isEmpty() ? campo("paisEmpresa") : pais;
    // A customer stored without the answer shows none, and keeps none unless the user picks one.
    Vista->Fila(FilaEsHombre).Description = c.Campo("EsHombre").IsNull()      ? QString()
                                            : c.Campo("EsHombre").AsBoolean() ? QStringLiteral("SÍ")
                                                                              : QStringLiteral("NO");
    // Goes from the field to its text as TDinero, so no double comes between them here.
    Vista->Fila(FilaLimiteCredito).Description =
        ValorEditor::Texto(TDinero::DeVariant(c.Campo("limiteCredito").Value()));
    // A missing value and a zero differ: NULL shows the company's default days, while a stored 0
    // shows "0".
    Vista->Fila(FilaDiasCredito).Description =
        c.Campo("diasCredito").IsNull() ? l.diasCredito : QString::number(c.Campo("diasCredito").AsInteger());
    Vista->Fila(FilaPrecioVenta).Description = campo("precioVenta");
    Vista->Fila(FilaPrecioVenta).TagString = campo("precioVenta");
    // An empty key is not looked up, here and in the three rows below, so the row is left alone
    // instead of being rewritten.
    if (!campo("feMetodoID").trimmed().isEmpty())
        EligeDeLista(FilaMetodoPago, ListaMetodosPagos, campo("feMetodoID"));
    if (!campo("feFormaID").trimmed().isEmpty())
        EligeDeLista(FilaFormaPago, ListaFormasPagos, campo("feFormaID"));
    if (!campo("feUsoCFDI").trimmed().isEmpty())
        EligeDeLista(FilaUsoCFDI, ListaUsosCFDI, campo("feUsoCFDI"));
    if (!campo("FERegimenFiscal").trimmed().isEmpty())
        EligeDeLista(FilaRegimen, ListaRegimenesFiscales, campo("FERegimenFiscal"));
    // Six decimals, so a rate of 1.25 reads "1.250000".
    Vista->Fila(FilaRetencionISR).Description = QString::number(c.Campo("retencionISR").AsFloat(), 'f', 6);
    Vista->Fila(FilaRetencionIVA).Description = QString::number(c.Campo("retencionIVA").AsFloat(), 'f', 6);
    Vista->EndUpdate();
}

// Made for each call, so it follows the connection and the selected company of that moment.
ClientesBD TClientesEditaF::Datos() const {
    return ClientesBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

// The base class supplies the name and the token; the other values are collected from the rows.
int TClientesEditaF::InsertaTercero(const QString& nombre, const QString& token) {
    return Datos().Inserta(UsuarioActual(), nombre, ValoresCliente(Vista), token);
}

bool TClientesEditaF::ModificaTercero(const QString& nombre, const QString& token) {
    return Datos().Modifica(UsuarioActual(), IdRegistro(), nombre, ValoresCliente(Vista, true), token);
}
