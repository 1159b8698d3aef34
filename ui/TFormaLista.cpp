/*
 * Shows the records of a catalogue and leads from them to adding, editing, deleting and searching.
 * Each action checks its input, notes what it is about in a timer's Tag, and leaves the work to
 * that timer. An editor opened from here reports back through its Guardado signal, which refreshes
 * a single row or reloads the list. A list element's Tag is its record's id, and that id, not the
 * position, identifies a record once time has passed between the tap and the work. The right to
 * modify is asked both at the tap and when the timer fires.
 */
#include "ui/TFormaLista.h"

#include "ui/TFormaEditor.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/ErrorBD.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"

// The search box and its two timers are made only when n.Busqueda asks for them. The find and
// clear handlers test BuscarTexto before using those timers, so a list without search must keep it
// null.
TFormaLista::TFormaLista(const Nombres& n, QWidget* parent)
    : TFormaBase(n.Forma, n.Caption, parent), permiso_(n.Permiso) {
    EtiquetaSubPanelTituloForma->setText(n.Titulo);
    BotonNuevo = BotonAccion;
    BotonNuevo->setObjectName(n.BotonNuevo);
    BotonNuevo->setIcon(IconoRecurso(QStringLiteral("InsertarEntidad")));
    BotonNuevo->setToolTip(QStringLiteral("Nuevo"));
    BotonNuevo->setVisible(PuedeModificar());

    if (n.Busqueda) {
        BuscarTexto = new QLineEdit(Contenido());
        BuscarTexto->setObjectName("BuscarTexto");
        BuscarTexto->setPlaceholderText(QStringLiteral("Buscar"));
        BuscarTexto->setMinimumHeight(36);
        QAction* buscar =
            BuscarTexto->addAction(IconoRecurso(QStringLiteral("Buscar")), QLineEdit::TrailingPosition);
        buscar->setObjectName("BuscarTextoFind");
        QAction* limpiar =
            BuscarTexto->addAction(IconoRecurso(QStringLiteral("Limpiar")), QLineEdit::TrailingPosition);
        limpiar->setObjectName("BuscarTextoClear");
        connect(buscar, &QAction::triggered, this, [this] { BuscarTextoClickFind(); });
        connect(limpiar, &QAction::triggered, this, [this] {
            BuscarTexto->clear();
            BuscarTextoClickClear();
        });
        // Lets eventFilter see the keys before the edit does, which is how Enter starts a search.
        BuscarTexto->installEventFilter(this);
        ContenidoLayout()->addWidget(BuscarTexto);
        FiltrarTexto = NuevoTemporizador("FiltrarTexto");
        LimpiarFiltro = NuevoTemporizador("LimpiarFiltro");
        connect(FiltrarTexto, &QTimer::timeout, this, [this] { FiltrarTextoTimer(); });
        connect(LimpiarFiltro, &QTimer::timeout, this, [this] { LimpiarFiltroTimer(); });
    }

    PaginadorDatos = new QStackedWidget(Contenido());
    PaginadorDatos->setObjectName("PaginadorDatos");
    PaginaLista = new QWidget(PaginadorDatos);
    PaginaLista->setObjectName(n.Pagina);
    auto* lay = new QVBoxLayout(PaginaLista);
    lay->setContentsMargins(0, 0, 0, 0);
    Vista = new TListaVista(n.Vista, PaginaLista);
    lay->addWidget(Vista);
    ContenedorFNCImagenes = new QWidget(PaginaLista);
    ContenedorFNCImagenes->setObjectName("ContenedorFNCImagenes");
    ContenedorFNCImagenes->hide();
    PaginadorDatos->addWidget(PaginaLista);
    ContenidoLayout()->addWidget(PaginadorDatos, 1);

    Atras = NuevoTemporizador("Atras");
    // 1 means a back press has yet to go through the timer; BotonAnteriorClick depends on starting
    // from it.
    Atras->Tag = 1;
    BorrarRenglon = NuevoTemporizador("BorrarRenglon");
    BorrarRenglon->Tag = 1;
    CrearEdita = NuevoTemporizador(n.CrearEdita);
    connect(Atras, &QTimer::timeout, this, [this] { AtrasTimer(); });
    connect(BorrarRenglon, &QTimer::timeout, this, [this] { BorrarRenglonTimer(); });
    connect(CrearEdita, &QTimer::timeout, this, [this] {
        // Stopped before the editor is made, so a single tap can't open two of them.
        CrearEdita->stop();
        if (PuedeModificar())
            CrearEditaTimer();
    });
    connect(Vista, &TListaVista::ItemClick, this, [this](int i) { ItemClick(i); });
    connect(Vista, &TListaVista::ItemMoreOptionClick, this, [this](int i) { ItemMoreOptionClick(i); });
}

// The right is a pointer to a member of the session, so one class serves catalogues with different
// rights. Without a session or a right, TieneDerecho is given false and has the final word.
bool TFormaLista::PuedeModificar() const {
    return TieneDerecho(Sesion() && permiso_ ? Sesion()->*permiso_ : false);
}

void TFormaLista::BotonNuevoClick() {
    if (!PuedeModificar())
        return;
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    // Id 0 asks CreaEditor for a new record; ItemClick puts the tapped record's id here instead.
    CrearEdita->Tag = 0;
    CrearEdita->start();
}

void TFormaLista::ItemClick(int indice) {
    // The index is checked because it arrives by signal and is used to read the element's id.
    if (!PuedeModificar() || indice < 0 || indice >= Vista->Cuenta())
        return;
    ReproduceSonido("Click.mp3");
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
    CrearEdita->Tag = Vista->Elemento(indice).Tag;
    CrearEdita->start();
}

void TFormaLista::ItemMoreOptionClick(int indice) {
    if (!Vista->OpcionBorrar || !PuedeModificar() || indice < 0 || indice >= Vista->Cuenta())
        return;
    CrearHiloProgreso(QStringLiteral("Verificando Información"));
    // Tag keeps the position and TagString the id. The id decides what is deleted, and the
    // position merely saves a search if the list hasn't moved.
    BorrarRenglon->Tag = indice;
    BorrarRenglon->TagString = QString::number(Vista->Elemento(indice).Tag);
    BorrarRenglon->start();
}

// Deletes by id, then takes the row away. BorraRegistro can end in three ways: an empty text means
// the record is gone, a text says why it was kept, and ErrorBD means the database failed. The last
// two leave the list untouched.
void TFormaLista::BorrarRenglonTimer() {
    BorrarRenglon->stop();
    if (!PuedeModificar())
        return;
    const int id = BorrarRenglon->TagString.toInt();
    // The row leaves the list only once the record is gone, so a failed delete never hides a record.
    QString motivo;
    try {
        motivo = BorraRegistro(id);
    } catch (const ErrorBD&) {
        TerminarHiloProgreso();
        MuestraError(ErrorBorrado());
        return;
    }
    TerminarHiloProgreso();
    if (!motivo.isEmpty()) {
        MuestraError(motivo);
        return;
    }
    // Say row 4 with id 57 was tapped. If row 4 still has Tag 57 it is used directly; if a reload
    // moved the record to row 6, the loop finds 6.
    int indice = BorrarRenglon->Tag;
    if (indice < 0 || indice >= Vista->Cuenta() || Vista->Elemento(indice).Tag != id) {
        indice = -1; // the list was reloaded meanwhile: find the row by its id
        for (int i = 0; i < Vista->Cuenta(); ++i)
            if (Vista->Elemento(i).Tag == id)
                indice = i;
    }
    Vista->BeginUpdate();
    Vista->Quita(indice);
    // Has to follow the removal, since the footer is written from the current count.
    PieNumeroRegistros();
    Vista->EndUpdate();
    ReproduceSonido("FinalizarComanda.mp3");
}

void TFormaLista::CrearEditaTimer() {
    TFormaEditor* editor = CreaEditor(CrearEdita->Tag);
    // Connected before the editor is shown, so a store can't finish unheard.
    connect(editor, &TFormaEditor::Guardado, this, &TFormaLista::RegistroGuardado);
    editor->show();
}

// For a changed record one row is read again and replaced, which spares a full reload. A new
// record, one that Renglon no longer finds, one that isn't in the list, or a database error all
// fall through to the reload.
void TFormaLista::RegistroGuardado(int id, bool nuevo) {
    if (!nuevo) {
        try {
            const std::optional<TElementoLista> r = Renglon(id);
            const int i = Vista->BuscaTag(id);
            if (r && i >= 0) {
                // The badge too: it may follow a value the editor changed.
                Vista->BeginUpdate();
                Vista->Modifica(i, r->Texto, r->Icono, r->Insignia);
                Vista->EndUpdate();
                return;
            }
        } catch (const ErrorBD&) {
            // The reload below shows the stored state, or its own error.
        }
    }
    TemporizadorInicial->start();
}

// Replaces the whole content. An empty result still clears a list that had rows: with three rows
// shown and none loaded, the list ends up empty.
void TFormaLista::LlenaLista(const QVector<TElementoLista>& renglones) {
    // Nothing loaded into an empty list: the view keeps its own first footer.
    if (renglones.isEmpty() && Vista->Cuenta() == 0)
        return;
    // Cleared while the rows still exist, so no selection is left pointing at rows that are about
    // to go.
    Vista->LimpiaSeleccion();
    Vista->BeginUpdate();
    Vista->Limpia();
    for (const TElementoLista& r : renglones)
        Vista->Agrega(r.Texto, r.Tag, r.Icono, r.Insignia);
    PieNumeroRegistros();
    Vista->EndUpdate();
}

void TFormaLista::PieNumeroRegistros() {
    Vista->EstablecePie(
        Vista->Cuenta() == 0 ? QString() : QStringLiteral("Número de Registros: %1").arg(Vista->Cuenta()));
}

// Runs twice for each press. The first pass finds Tag 1, starts the timer and returns; AtrasTimer
// sets Tag to 0 and calls again, and the second pass closes the form if the list page is showing.
void TFormaLista::BotonAnteriorClick() {
    BotonNuevo->hide();
    if (Atras->Tag == 1) {
        Atras->start();
        return;
    }
    // Set back to 1 so that, if the form stays open, the next press starts again with the timer.
    Atras->Tag = 1;
    if (PaginadorDatos->currentWidget() == PaginaLista) {
        ReproduceSonido("Regresar.mp3");
        close();
    }
}

void TFormaLista::AtrasTimer() {
    Atras->stop();
    // Without this the second pass would find Tag 1 and start the timer again, and the form would
    // never close.
    Atras->Tag = 0;
    BotonAnteriorClick();
}

// A blank search does nothing; it doesn't remove a filter already applied, which is the job of the
// clear action.
void TFormaLista::BuscarTextoClickFind() {
    if (!BuscarTexto || BuscarTexto->text().trimmed().isEmpty())
        return;
    CrearHiloProgreso(QStringLiteral("Filtrando Información"));
    FiltrarTexto->start();
}

void TFormaLista::BuscarTextoClickClear() {
    if (!BuscarTexto)
        return;
    CrearHiloProgreso(QStringLiteral("Eliminando Filtros"));
    LimpiarFiltro->start();
}

// Enter is consumed by returning true, while other keys go on to the base class and the edit. When
// there is no search box, BuscarTexto matches no watched object.
bool TFormaLista::eventFilter(QObject* o, QEvent* e) {
    if (o == BuscarTexto && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            BuscarTextoClickFind();
            // Handled here, so the line edit doesn't process Enter as well.
            return true;
        }
        // Erasing the last character clears the filter; the key still empties the edit.
        if (k->key() == Qt::Key_Backspace && BuscarTexto->text().size() == 1)
            BuscarTextoClickClear();
    }
    return TFormaBase::eventFilter(o, e);
}

void TFormaLista::FiltrarTextoTimer() {
    FiltrarTexto->stop();
    // Catalogue texts are stored cleaned (upper case, no accents): the search text goes the same way.
    Vista->AgregaFiltro(ArmaFiltroBusqueda(LimpiaTexto(BuscarTexto->text())));
    // Applied before the footer is written, because the footer counts the elements that pass the
    // filter.
    Vista->AplicaFiltro();
    Vista->EstablecePie(QStringLiteral("Registros Filtrados: %1").arg(CuentaElementosFiltrados(Vista)));
    TerminarHiloProgreso();
}

// Doesn't touch the search box, whose text is emptied by the clear icon or the key press. Unlike
// PieNumeroRegistros, it shows a count for an empty list too: "Número de Registros: 0".
void TFormaLista::LimpiarFiltroTimer() {
    LimpiarFiltro->stop();
    Vista->QuitaFiltro();
    Vista->EstablecePie(QStringLiteral("Número de Registros: %1").arg(Vista->Cuenta()));
    TerminarHiloProgreso();
}
