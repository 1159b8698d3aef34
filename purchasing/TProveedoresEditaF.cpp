/*
 * Fills the editor of one supplier, new or existing, and hands its rows to ProveedoresBD to be
 * stored. The constructor lays out rows and lists; TemporizadorInicialTimer then loads the states
 * and either sets the starting values or calls CargaProveedor. That order matters, because a
 * stored state is looked up in the loaded list. Edits live in the rows of Vista, where the change
 * handlers put them and from where the check, insert and update methods read them.
 */
#include "purchasing/TProveedoresEditaF.h"

#include <QLabel>

#include "core/data/TConsultaBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/TDinero.h"
#include "core/rules/ValorEditor.h"

TProveedoresEditaF* ProveedoresEditaF = nullptr;

using namespace EdicionProveedor;

TProveedoresEditaF::TProveedoresEditaF(int id, QWidget* parent)
    : TFormaEditorTercero("ProveedoresEditaF", QStringLiteral("Edición de Proveedor"), "Proveedor", id,
                          parent, FilaRazonSocial, FilaLimiteCredito) {
    ConsultaEstados = new TConsultaBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, this);
    ConsultaEstados->setObjectName("ConsultaEstados");
    ConsultaEstados->SQL.append("select id, estado from Estados order by estado");
    ListaEstados = NuevaLista("ListaEstados", QStringLiteral("Seleccione el Estado de la República"));
    ListaGeneros = NuevaListaGeneros();

    // The country is fixed: no detail control, so the row opens nothing.
    AgregaDomicilio({"Código Postal", 0, 7, "CodigoPostal", CantidadSinDecimal},
                    {"Estado (Requerido)", 0, 8, "Estados", ListaEstados},
                    {"País", 0, -1, "Estados", nullptr});
    // Rows are reached by position through the Fila constants, so adding or reordering one here
    // means changing those constants too.
    AgregaFilas({
        {"Email", 0, 0, "Email", Descripcion},
        {"Contacto", 0, 0, "Clientes", Descripcion},
        {"¿Es Hombre?", 0, 9, "Sexo", ListaGeneros},
        {"Límite de Crédito", 1, 1, "LimiteCredito", Cantidad},
        {"Razón Social (Requerido)", 2, 0, "SAT", Descripcion},
        {"RFC (Requerido)", 2, 0, "SAT", Descripcion},
    });
    // The notice opened here stays up until TemporizadorInicialTimer ends it, on success and on a
    // database error alike.
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TProveedoresEditaF::~TProveedoresEditaF() {
    if (ProveedoresEditaF == this)
        ProveedoresEditaF = nullptr;
}

// A fresh object is made for each call, so every read or store uses the connection and the company
// selected at that moment.
ProveedoresBD TProveedoresEditaF::Datos() const {
    return ProveedoresBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr, EmpresaSeleccionada());
}

void TProveedoresEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        // Closing before opening makes the query run again instead of going on with an earlier
        // result.
        ConsultaEstados->Close();
        ConsultaEstados->Open();
        ListaEstados->BeginUpdate();
        ListaEstados->Limpia();
        for (ConsultaEstados->First(); !ConsultaEstados->Eof(); ConsultaEstados->Next())
            ListaEstados->Agrega(ConsultaEstados->FieldByName("estado").AsString(),
                                 ConsultaEstados->FieldByName("id").AsString());
        ListaEstados->EndUpdate();
        if (EsNuevo()) {
            EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Proveedor"));
            Vista->BeginUpdate();
            // These starting values are only on screen; nothing is stored until the user saves.
            Vista->Fila(FilaPais).Description = QStringLiteral("MÉXICO");
            Vista->Fila(FilaRFC).Description = QStringLiteral("XAXX010101000");
            Vista->EndUpdate();
        } else {
            EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Proveedor"));
            CargaProveedor();
        }
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    TerminarHiloProgreso();
}

void TProveedoresEditaF::CargaProveedor() {
    const std::optional<QVariantMap> r = Datos().Registro(IdRegistro());
    if (!r)
        return;
    auto campo = [&r](const char* n) { return r->value(QString::fromLatin1(n)).toString(); };
    Vista->BeginUpdate();
    MuestraDomicilio(campo);
    const std::pair<int, const char*> textos[] = {
        {FilaNombre, "nombre"},     {FilaMunicipio, "municipio"},     {FilaEmail, "email"},
        {FilaContacto, "contacto"}, {FilaRazonSocial, "razonSocial"}, {FilaRFC, "rfc"}};
    for (const auto& t : textos)
        Vista->Fila(t.first).Description = campo(t.second);
    const QString estado = campo("estado").trimmed();
    // A blank state, or one missing from the list, gives -1, and the row is left without caption
    // or id.
    const int i = estado.isEmpty() ? -1 : ListaEstados->Busca(estado);
    if (i >= 0) {
        Vista->Fila(FilaEstado).Description = ListaEstados->Opcion(i).Caption;
        Vista->Fila(FilaEstado).TagString = ListaEstados->Opcion(i).TagString;
    }
    // The stored country is not shown: every store writes it anew.
    Vista->Fila(FilaPais).Description = QStringLiteral("MÉXICO");
    // A supplier stored without the answer shows none, and keeps none unless the user picks one.
    const QVariant hombre = r->value("EsHombre");
    // Three cases are kept apart: null shows an empty row, 0 shows NO and any other number shows
    // SÍ. Reading null as 0 would turn an unanswered question into a NO.
    Vista->Fila(FilaEsHombre).Description = hombre.isNull()       ? QString()
                                            : hombre.toInt() != 0 ? QStringLiteral("SÍ")
                                                                  : QStringLiteral("NO");
    // The limit passes through the same formatting that CantidadChange uses, so loaded and typed
    // amounts look alike.
    Vista->Fila(FilaLimiteCredito).Description =
        ValorEditor::Texto(TDinero::DeVariant(r->value("limiteCredito")));
    Vista->EndUpdate();
}

void TProveedoresEditaF::ItemClick(int fila) {
    if (fila == FilaPais)
        return;
    TFormaEditor::ItemClick(fila);
}

void TProveedoresEditaF::CantidadChange() {
    if (Cantidad->Tag == 1)
        return;
    const int fila = Vista->Seleccionada();
    // With no row selected, or the text unchanged, nothing is written and the row just closes.
    if (fila >= 0 && !Cantidad->SinCambio()) {
        const QString texto = Cantidad->text().trimmed();
        bool ok = false;
        // Typing 1500 stores the formatted 1500; text such as "abc" or -5 leaves the earlier
        // limit, since it is neither empty nor a readable amount above zero.
        const TDinero v = TDinero::DeTexto(texto, &ok);
        // Only emptying the row sets the limit back to 0; typing 0 leaves it as it was.
        if (texto.isEmpty())
            Vista->Fila(fila).Description.clear();
        else if (ok && v > TDinero())
            Vista->Fila(fila).Description = ValorEditor::Texto(v);
    }
    CierraDetalleFila();
}

void TProveedoresEditaF::CantidadSinDecimalChange() {
    if (CantidadSinDecimal->Tag == 1)
        return;
    const int fila = Vista->Seleccionada();
    if (fila >= 0) {
        // Postal codes and telephones keep their digits as typed: 01000 stays 01000.
        const QString texto = CantidadSinDecimal->text().trimmed();
        // Text is accepted when it is empty, which clears the row, or all digits with a value
        // above zero. So 01000 passes as 1000 and is kept with its leading zero, while 00000 and
        // 55-12 leave the old text. A number too long for 64 bits converts to 0 and is refused as
        // well.
        bool digitos = !texto.isEmpty();
        for (const QChar c : texto)
            digitos = digitos && c.isDigit();
        if (texto.isEmpty() || (digitos && texto.toLongLong() > 0))
            Vista->Fila(fila).Description = texto;
    }
    CierraDetalleFila();
}

// The check sees only the rows' visible texts; the state's id in TagString is not part of it.
QString TProveedoresEditaF::ErrorCaptura() const {
    return Valida(Descripciones());
}

// The state goes in as the id held in TagString, not as its caption, so that field must be updated
// together with the description.
int TProveedoresEditaF::InsertaTercero(const QString& nombre, const QString& token) {
    return Datos().Inserta(UsuarioActual(), nombre,
                           Valores(Descripciones(), Vista->Fila(FilaEstado).TagString), token);
}

// The values are built from the same rows as for an insert, but with the extra flag set, and
// IdRegistro() selects the supplier to change.
bool TProveedoresEditaF::ModificaTercero(const QString& nombre, const QString& token) {
    return Datos().Modifica(UsuarioActual(), IdRegistro(), nombre,
                            Valores(Descripciones(), Vista->Fila(FilaEstado).TagString, true), token);
}
