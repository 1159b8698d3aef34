// The record viewer's second half: the chosen document's lines, its cancellation and its reprint.
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "core/data/ErrorBD.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Redondeo.h"
#include "core/rules/TCancelaDocumento.h"
#include "core/rules/TDocumentosVisor.h"
#include "core/rules/TSentenciasVisor.h"
#include "core/rules/TTokenDocumento.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "tickets/TTicketEntorno.h"
#include "tickets/TTicketPDF.h"
#include "tickets/TTicketVisor.h"
#include "ui/Sonido.h"
#include "ui/TListaVista.h"
#include "ui/TVisorF.h"
#include "ui/TVisorPDFF.h"

namespace {

// Category and type together identify a kind of document. A Tipo that is not a number converts to
// 0.
const TDocumentoVisor& Documento(int categoria, const TResultadosVisor::Fila& f) {
    return TDocumentosVisor::Documento(categoria, f.Tipo.toInt());
}

// A static inside the function is created on first use, so a ticket writer can register during
// static initialisation, whatever order the program's globals are built in.
QHash<QPair<int, int>, TVisorF::TReimprime>& Reimpresiones() {
    static QHash<QPair<int, int>, TVisorF::TReimprime> r;
    return r;
}

} // namespace

// Records the choice and prepares the title and the file prefix, then leaves the database work to
// the timer. CargarPDFTimer later uses NombrePDF, so it has to match the chosen row. Groups carry
// the tag -1 and are ignored.
void TVisorF::ResultadosItemClick(QTreeWidgetItem* item) {
    if (!item || item->data(0, Qt::UserRole).toInt() < 0)
        return;
    filaElegida_ = item->data(0, Qt::UserRole).toInt();
    const TDocumentoVisor& d = Documento(CategoriaSeleccionada(), lista_.Filas[filaElegida_]);
    ReproduceSonido(QStringLiteral("Click.mp3"));
    NombrePDF = d.PrefijoPDF;
    EtiquetaSubPanelTituloForma->setText(d.TituloDetalle + QString::number(lista_.Filas[filaElegida_].Folio));
    CargarResultadosDetalles->Habilita();
}

// Loads the lines of the chosen document and shows them. The query stays open afterwards, because
// CargarPDFTimer goes through the same rows to lay out the reprint.
void TVisorF::CargarResultadosDetallesTimer() {
    CargarResultadosDetalles->Deshabilita();
    const TResultadosVisor::Fila* f = FilaElegida();
    if (!f)
        return;
    const int categoria = CategoriaSeleccionada();
    const TDocumentoVisor& d = Documento(categoria, *f);
    // Each way out below, including the empty result and the catch, has to turn updates on again.
    ResultadosDetalles->setUpdatesEnabled(false);
    ResultadosDetalles->clear();
    try {
        const TSentenciaVisor s =
            TSentenciasVisor::Detalle(categoria, f->Tipo.toInt(), EmpresaSeleccionada(), f->Folio);
        ConsultaResultadosDetalles->Close();
        // Each kind of document has its own statement, so the text and parameters of the previous
        // one are removed before the new ones are set.
        ConsultaResultadosDetalles->SQL.clear();
        ConsultaResultadosDetalles->ClearParams();
        ConsultaResultadosDetalles->SQL.append(s.Sql);
        // The names arrive with one leading character that SetParam does not expect, so mid(1)
        // drops it: ":folio" would become "folio".
        for (const auto& p : s.Parametros)
            ConsultaResultadosDetalles->SetParam(p.first.mid(1), p.second);
        ConsultaResultadosDetalles->Open();
        if (ConsultaResultadosDetalles->IsEmpty()) {
            ResultadosDetalles->setUpdatesEnabled(true);
            MuestraError(QStringLiteral("No existen detalles de información por mostrar"));
            return;
        }
        auto* q = ConsultaResultadosDetalles;
        const auto dinero = [q](const char* campo) {
            return TDinero::DeVariant(q->FieldByName(campo).Value());
        };
        for (q->First(); !q->Eof(); q->Next()) {
            // Format 'g' with 15 digits leaves out padding zeros: 2.5 shows as "2.5" and 3.0 as
            // "3".
            QString texto = "<b>" + QString::number(q->FieldByName("cantidad").AsFloat(), 'g', 15) + " " +
                            q->FieldByName("UnidadMedida").AsString().toHtmlEscaped() + " " +
                            q->FieldByName("NombreProducto").AsString().toHtmlEscaped() + " " +
                            q->FieldByName("Nota").AsString().toHtmlEscaped() + "(" +
                            q->FieldByName("clave").AsString().toHtmlEscaped() + ")" +
                            "<br><font color=\"#1E90FF\">Precio " + dinero("precio").TextoAgrupado(2) +
                            q->FieldByName("Moneda").AsString().toHtmlEscaped() + " - Importe " +
                            dinero("importe").TextoAgrupado(2) + "</font></b>";
            auto* it = new QListWidgetItem(ResultadosDetalles);
            const TDinero descuento = dinero("descuento");
            if (descuento > 0)
                texto +=
                    QStringLiteral("  <span style=\"background:#800080;color:white\">&nbsp;%1&nbsp;</span>")
                        .arg(descuento.Literal());
            auto* etiqueta = new QLabel(texto);
            etiqueta->setWordWrap(true);
            // A list row does not take its height from the widget placed in it, so the hint fixes
            // it at 48 pixels.
            it->setSizeHint(QSize(0, 48));
            ResultadosDetalles->setItemWidget(it, etiqueta);
        }
    } catch (const ErrorBD&) {
        ResultadosDetalles->setUpdatesEnabled(true);
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    ResultadosDetalles->setUpdatesEnabled(true);
    // Rights that could not be read leave the button to the check the cancellation makes itself.
    const bool leidos = ActualizaDerechos();
    GrupoCancelar->setVisible(leidos ? TCancelaDocumento::Permitida(d, !f->Cancelada, *Sesion())
                                     : d.Cancelable() && !f->Cancelada);
    // A cancelled document is not offered as PDF.
    GrupoVerPDF->setVisible(!f->Cancelada);
    PaginadorDatos->setCurrentWidget(PaginaDetallesResultados);
}

// The reason is emptied so that text typed for an earlier document is not sent with this one.
// open() returns at once; the answer comes through the dialog's finished signal.
void TVisorF::GrupoCancelarClick() {
    MotivoCancelacion->clear();
    CancelaDocumento->open();
}

// The dialog is already closed when this runs, so after a blank reason the user has to press the
// cancel button again.
void TVisorF::CancelaDocumentoDialogButtonClick(int resultado) {
    if (resultado != 100)
        return;
    if (MotivoCancelacion->text().trimmed().isEmpty()) {
        MuestraError(QString::fromUtf8("Debe introducir un motivo de cancelación"));
        return;
    }
    CancelandoDocumento->Habilita();
}

// Works in a fixed order: the rights, then any earlier cancellation still unsettled, then the new
// one. The new one is sent only when neither of the first two steps has ended the method.
void TVisorF::CancelandoDocumentoTimer() {
    CancelandoDocumento->Deshabilita();
    const TResultadosVisor::Fila* f = FilaElegida();
    if (!f)
        return;
    const TDocumentoVisor& d = Documento(CategoriaSeleccionada(), *f);
    // The button was offered under the rights read with the detail; the cancel right is read again now,
    // for whoever is signed in and as the profile stands.
    if (!ActualizaDerechos()) {
        MuestraError(TCancelaDocumento::MensajeDerechosNoLeidos());
        return;
    }
    if (!TCancelaDocumento::Permitida(d, true, *Sesion())) {
        // The right was withdrawn after the detail was shown, so the button goes too.
        GrupoCancelar->hide();
        MuestraError(MensajeSinPermiso());
        return;
    }
    const QString hecha = d.Tabla + ": " + QString::number(f->Folio) + " Cancelad(o)a Exitosamente";
    // A cancellation whose answer was lost is settled from its token before anything else: done, it
    // is told as done (not as cancelled by someone else); not done, the same one goes on with its token.
    QString token;
    if (cancelacionIncierta_.Pendiente()) {
        const TCancelacionEnviada previa = cancelacionIncierta_.Documento();
        const QString tokenPrevio = cancelacionIncierta_.Token();
        const TDesenlaceIncierto s = cancelacionIncierta_.Liquida(
            ModuloDeDatos->ConexionBD, [this](const QString& m) { MuestraError(m); });
        // Table and folio are both compared, because the same number could belong to a document in
        // another table.
        const bool misma = previa.Tabla == d.Tabla && previa.Folio == f->Folio;
        // The earlier outcome is still unknown, so nothing new is sent.
        if (s.estado == TDesenlaceIncierto::Estado::SigueIncierta)
            return;
        // The earlier cancellation did take effect. The row is marked only if it is that same
        // document; for a different one its own message is shown, and the user has to ask again
        // for the document now open.
        if (s.estado == TDesenlaceIncierto::Estado::Guardada) {
            if (misma)
                MarcaCancelada();
            MuestraMensaje(misma ? hecha : s.Mensaje);
            return;
        }
        if (misma)
            token = tokenPrevio;
    }
    if (token.isEmpty())
        token = TTokenDocumento::Genera();
    const auto r = TCancelaDocumento::Cancela(*ModuloDeDatos->ConexionBD, d, EmpresaSeleccionada(), f->Folio,
                                              Sesion()->IDusuario, MotivoCancelacion->text(), token);
    if (!r.Exito) {
        // Only a lost answer is registered, with the token it was sent under, so that the next
        // attempt or leaving the window can settle it. An ordinary failure just shows its message.
        if (r.Incierta)
            cancelacionIncierta_.Registra(EmpresaSeleccionada(), TCancelaDocumento::Clase(d), token,
                                          {d.Tabla, f->Folio});
        MuestraError(r.Mensaje);
        return;
    }
    MarcaCancelada();
    MuestraMensaje(r.Mensaje);
}

// Brings the loaded list, the row's icon and the button up to date without a new query. The same
// index serves lista_.Filas and items_; the row's widget is found through its item and the icon by
// its object name.
void TVisorF::MarcaCancelada() {
    if (filaElegida_ < 0 || filaElegida_ >= lista_.Filas.size())
        return;
    lista_.Filas[filaElegida_].Cancelada = true;
    if (filaElegida_ < items_.size())
        if (auto* w = Resultados->itemWidget(items_[filaElegida_], 0))
            if (auto* estado = w->findChild<QLabel*>("EstadoResultado"))
                estado->setPixmap(
                    IconoRecurso(TResultadosVisor::Icono(true)).pixmap(TListaVista::TamanoIcono()));
    GrupoCancelar->hide();
}

// Registering the same category and type again replaces the earlier function.
void TVisorF::RegistraReimpresion(int categoria, int tipo, TReimprime reimprime) {
    Reimpresiones().insert({categoria, tipo}, std::move(reimprime));
}

// Writes the reprint in one of two ways. A kind with a registered function gets its content from
// there, and that branch always returns; the others are laid out from the lines the detail page
// loaded.
void TVisorF::CargarPDFTimer() {
    CargarPDF->Deshabilita();
    const TResultadosVisor::Fila* f = FilaElegida();
    if (!f || !Sesion()->PermiteAlmacenarPDF)
        return;
    const TDocumentoVisor& d = Documento(CategoriaSeleccionada(), *f);
    const auto propia = Reimpresiones().constFind({d.Categoria, d.Tipo});
    // An empty function counts as none registered, and the viewer's layout is used.
    if (propia != Reimpresiones().constEnd() && *propia) {
        // Laid out by the document's own ticket from what was stored, with the date it was stored.
        try {
            const std::optional<TReimpresion> r =
                (*propia)(*ModuloDeDatos->ConexionBD, EmpresaSeleccionada(), f->Folio,
                          TTicketImpresion::Lee(*ConsultarConfiguracionImpresiones, d.SufijoImpresion));
            if (!r) {
                MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
                return;
            }
            TTicketDatos datos = r->Datos;
            datos.EtiquetaUsuario = QStringLiteral("Reimpreso por: ");
            // The file name joins prefix and folio, so folio 15 gives NombrePDF followed by
            // "15.pdf"; the same name is used to open it below.
            datos.NombreVisor = NombrePDF + QString::number(f->Folio) + QStringLiteral(".pdf");
            TTicketEntorno entorno = TTicketEntorno::Actual();
            // Without a valid stored date the ticket keeps the one from Actual.
            if (r->Fecha.isValid())
                entorno.Fecha = r->Fecha;
            TTicketPDF::Escribe(datos, entorno);
            if (CargarPDF->Tag == 0)
                TVisorPDFF::Abre(datos.NombreVisor);
        } catch (const ErrorBD&) {
            MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        } catch (const std::exception&) {
            MuestraError(QStringLiteral("Error al generar el PDF, Intente de nuevo"));
        }
        return;
    }
    TTicketVisor t;
    t.NombreDocumento = d.NombreReimpresion;
    t.PrefijoArchivo = NombrePDF;
    // The kind of party is told from the label itself, so this text has to match it exactly,
    // including the space at the end.
    t.EsProveedor = d.EtiquetaParte == QLatin1String("Proveedor: ");
    t.SinParte = d.EtiquetaParte.isEmpty();
    t.NombreParte = CapitalizaTexto(f->Parte);
    t.Impresion = TTicketImpresion::Lee(*ConsultarConfiguracionImpresiones, d.SufijoImpresion);
    t.TamanosEn96 = d.TamanosEn96;
    auto* q = ConsultaResultadosDetalles;
    TDinero importePago;
    // Filling the detail page left the query after its last row, so it is rewound first.
    for (q->First(); !q->Eof(); q->Next()) {
        // Folio and importePago are overwritten on each pass, so the last row's values remain.
        t.Folio = q->FieldByName("folio").AsString();
        t.Lineas.append({q->FieldByName("cantidad").AsFloat(), q->FieldByName("NombreProducto").AsString(),
                         TDinero::DeVariant(q->FieldByName("importe").Value())});
        if (d.EsPagoRemision)
            importePago = TDinero::DeVariant(q->FieldByName("importePago").Value());
    }
    // The document's stored total, so the reprint always equals the original: the line amounts are
    // stored without VAT and IEPS and would not add up to it.
    t.Total = d.EsPagoRemision ? importePago : f->Total;
    try {
        TTicketPDF::Escribe(t.Contenido(), TTicketEntorno::Actual());
        if (CargarPDF->Tag == 0)
            TVisorPDFF::Abre(NombrePDF + QString::number(f->Folio) + QStringLiteral(".pdf"));
    } catch (const std::exception&) {
        MuestraError(QStringLiteral("Error al generar el PDF, Intente de nuevo"));
    }
}
