/*
 * Gives the document pickers their filter box, list and footer, and hands the chosen document to
 * the window that asked for it. Enter and the two icons only start a timer; its step then filters
 * or restores the list and rewrites the footer with the matching count. The hand-over is also
 * deferred: Entrega queues the receiver's loading step and returns at once.
 */
#include "sales/TSelectorDocumentoF.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/rules/Textos.h"

bool TReceptorDocumento::Entrega(const TEntregaDocumento& entrega) const {
    if (!Activo())
        return false;
    // The loading step and the document are copied into the lambda, so the picker may clear its
    // receiver or be destroyed before the 5 ms pass. True therefore means queued, not loaded.
    QTimer::singleShot(5, Ventana.data(), [carga = Carga, entrega] { carga(entrega); });
    return true;
}

TSelectorDocumentoF::TSelectorDocumentoF(const QString& nombre, const QString& titulo, const QString& lista,
                                         const QString& pieCuenta, QWidget* parent)
    : TFormaBase(nombre, titulo, parent), pieCuenta_(pieCuenta) {
    BotonAccion->hide();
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
        // Clearing the text does not touch the list, so the filter has to be dropped by a separate
        // call.
        BuscarTexto->clear();
        BuscarTextoClickClear();
    });
    BuscarTexto->installEventFilter(this);
    ContenidoLayout()->addWidget(BuscarTexto);

    Lista = new TListaVista(lista, Contenido());
    Lista->OpcionBorrar = false;
    Lista->CategoriasAlfanumericas = false;
    Lista->hide();
    ContenidoLayout()->addWidget(Lista, 1);

    FiltrarTexto = NuevoTemporizador("FiltrarTexto");
    LimpiarFiltro = NuevoTemporizador("LimpiarFiltro");
    connect(FiltrarTexto, &QTimer::timeout, this, [this] { FiltrarTextoTimer(); });
    connect(LimpiarFiltro, &QTimer::timeout, this, [this] { LimpiarFiltroTimer(); });
}

void TSelectorDocumentoF::PieCuenta() {
    Lista->EstablecePie(pieCuenta_ + QString::number(Lista->Cuenta()));
}

void TSelectorDocumentoF::BuscarTextoClickFind() {
    // A blank search starts nothing and leaves the current filter in place.
    if (!BuscarTexto->text().trimmed().isEmpty())
        FiltrarTexto->start();
}

void TSelectorDocumentoF::BuscarTextoClickClear() {
    LimpiarFiltro->start();
}

bool TSelectorDocumentoF::eventFilter(QObject* o, QEvent* e) {
    if (o == BuscarTexto && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            BuscarTextoClickFind();
            return true;
        }
        // The key is seen before the box handles it, so the length is still the old one: one
        // character now means none afterwards. The event is passed on so that the box does the
        // deleting.
        if (k->key() == Qt::Key_Backspace && BuscarTexto->text().size() == 1)
            BuscarTextoClickClear();
    }
    return TFormaBase::eventFilter(o, e);
}

void TSelectorDocumentoF::FiltrarTextoTimer() {
    FiltrarTexto->stop();
    // The text is read when the step runs, not when the key was pressed.
    Lista->AgregaFiltro(ArmaFiltroBusqueda(BuscarTexto->text()));
    Lista->AplicaFiltro();
    Lista->EstablecePie(QStringLiteral("Registros Filtrados: %1").arg(CuentaElementosFiltrados(Lista)));
}

void TSelectorDocumentoF::LimpiarFiltroTimer() {
    LimpiarFiltro->stop();
    Lista->QuitaFiltro();
    Lista->EstablecePie(QStringLiteral("Número de Registros: %1").arg(Lista->Cuenta()));
}
