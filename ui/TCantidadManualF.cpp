/*
 * Shows a quantity keypad for one cart line and passes its keys to a rules object, which holds the
 * value and answers what to do next. Abre builds the window and fills it. From then on a key goes
 * through TecladoButtonUpChanged, and the answer refreshes the labels, shows a refusal, or has the
 * opener rewrite its line before the window closes. The labels are copies of what the rules hold;
 * the two kit marks go the other way and are read from their boxes on Enter.
 */
#include "ui/TCantidadManualF.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/data/ErrorBD.h"
#include "ui/Sonido.h"

// The keypad opened last by Abre, set back to null when that keypad is destroyed.
TCantidadManualF* CantidadManualF = nullptr;

namespace {
QLabel* Valor(const QString& nombre, const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(16);
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

// Takes ownership of the rules but merely points to the opener; Abre parents the window to the
// opener's, which keeps it from outliving that pointer. The texts set here are placeholders, as
// the rules are not asked for values until MuestraCantidad.
TCantidadManualF::TCantidadManualF(std::unique_ptr<ITecladoCantidad> teclado, IReceptorCantidad* receptor,
                                   QWidget* parent)
    : TFormaBase(QStringLiteral("CantidadManualF"), QStringLiteral("Cantidad Manual"), parent),
      teclado_(std::move(teclado)), receptor_(receptor) {
    // A window of its own over the opener, freed with it should the opener close first.
    setWindowFlag(Qt::Window);
    EtiquetaSubPanelTituloForma->setText(QStringLiteral("Especifique Cantidad"));
    BotonAnterior->setObjectName(QStringLiteral("GrupoBotonAnterior"));
    BotonAnterior->hide();
    BotonAccion->hide();

    // The cast is unchecked: the base form has to give its title panel a QHBoxLayout.
    auto* barra = static_cast<QHBoxLayout*>(PanelTituloForma->layout());
    EsDinero = new QCheckBox(QStringLiteral("¿Es Dinero?"), PanelTituloForma);
    EsDinero->setObjectName(QStringLiteral("EsDinero"));
    GrupoBotonSiguiente = new QToolButton(PanelTituloForma);
    GrupoBotonSiguiente->setObjectName(QStringLiteral("GrupoBotonSiguiente"));
    GrupoBotonSiguiente->setText(QStringLiteral("⌫"));
    GrupoBotonSiguiente->setToolTip(QStringLiteral("Limpiar"));
    GrupoBotonSiguiente->setAutoRaise(true);
    barra->insertWidget(0, EsDinero);
    barra->addWidget(GrupoBotonSiguiente);

    Cantidad = new QLineEdit(QStringLiteral("1.000000"), Contenido());
    Cantidad->setObjectName(QStringLiteral("Cantidad"));
    // Read only, so nothing can be typed past the rules; Refresca writes the text from their
    // entry.
    Cantidad->setReadOnly(true);
    Cantidad->setAlignment(Qt::AlignCenter);
    Cantidad->setPlaceholderText(QStringLiteral("Presione el Teclado Numérico"));
    QFont fc = Cantidad->font();
    fc.setPointSize(20);
    Cantidad->setFont(fc);
    ContenidoLayout()->addWidget(Cantidad);

    GrupoResumen = new QFrame(Contenido());
    GrupoResumen->setObjectName(QStringLiteral("GrupoResumen"));
    auto* resumen = new QGridLayout(GrupoResumen);
    resumen->addWidget(new QLabel(QStringLiteral("Cantidad"), GrupoResumen), 0, 0, Qt::AlignCenter);
    resumen->addWidget(new QLabel(QStringLiteral("Dinero"), GrupoResumen), 0, 1, Qt::AlignCenter);
    ValorCantidad = Valor(QStringLiteral("ValorCantidad"), QStringLiteral("0.00"), GrupoResumen);
    ValorDinero = Valor(QStringLiteral("ValorDinero"), QStringLiteral("$0.00"), GrupoResumen);
    resumen->addWidget(ValorCantidad, 1, 0);
    resumen->addWidget(ValorDinero, 1, 1);
    resumen->setColumnStretch(0, 1);
    resumen->setColumnStretch(1, 1);
    ContenidoLayout()->addWidget(GrupoResumen);

    GrupoKits = new QFrame(Contenido());
    GrupoKits->setObjectName(QStringLiteral("GrupoKits"));
    auto* kits = new QHBoxLayout(GrupoKits);
    ValorComponenteBase = new QCheckBox(QStringLiteral("¿Componente Base?"), GrupoKits);
    ValorComponenteBase->setObjectName(QStringLiteral("ValorComponenteBase"));
    ValorSeleccionado = new QCheckBox(QStringLiteral("¿Seleccionado?"), GrupoKits);
    ValorSeleccionado->setObjectName(QStringLiteral("ValorSeleccionado"));
    kits->addStretch();
    kits->addWidget(ValorComponenteBase);
    kits->addWidget(ValorSeleccionado);
    kits->addStretch();
    GrupoKits->hide();
    ContenidoLayout()->addWidget(GrupoKits);

    Teclado = new QWidget(Contenido());
    Teclado->setObjectName(QStringLiteral("Teclado"));
    auto* rejilla = new QGridLayout(Teclado);
    const QStringList teclas = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ".", "0", "Enter"};
    for (int i = 0; i < teclas.size(); ++i) {
        auto* b = new QPushButton(teclas[i], Teclado);
        b->setObjectName(QStringLiteral("Tecla") + (teclas[i] == "." ? QStringLiteral("Punto") : teclas[i]));
        b->setFocusPolicy(Qt::NoFocus); // no hardware keyboard input
        b->setMinimumHeight(64);
        QFont fb = b->font();
        fb.setPointSize(18);
        b->setFont(fb);
        // Three keys to a row: index 10, the "0", lands in row 3, column 1.
        rejilla->addWidget(b, i / 3, i % 3);
        const QString tecla = teclas[i];
        connect(b, &QPushButton::released, this, [this, tecla] { TecladoButtonUpChanged(tecla); });
    }
    ContenidoLayout()->addWidget(Teclado, 1);

    connect(GrupoBotonSiguiente, &QToolButton::clicked, this, &TCantidadManualF::GrupoBotonSiguienteClick);
    connect(EsDinero, &QCheckBox::toggled, this, &TCantidadManualF::EsDineroChange);
    for (QCheckBox* c : {ValorComponenteBase, ValorSeleccionado})
        connect(c, &QCheckBox::toggled, this, [this] {
            // MuestraCantidad also toggles these boxes when it loads a line, and the flag keeps
            // those changes silent.
            if (!MostrandoCantidad)
                ReproduceSonido(QStringLiteral("Click.mp3"));
        });
}

TCantidadManualF::~TCantidadManualF() {
    // An older keypad may be destroyed after a newer one has taken the pointer, which must then be
    // left alone.
    if (CantidadManualF == this)
        CantidadManualF = nullptr;
}

TCantidadManualF* TCantidadManualF::Abre(std::unique_ptr<ITecladoCantidad> teclado,
                                         IReceptorCantidad* receptor) {
    // A keypad that is still open is closed first, so the new one replaces it instead of stacking
    // on top.
    if (CantidadManualF)
        CantidadManualF->close();
    CantidadManualF =
        new TCantidadManualF(std::move(teclado), receptor, receptor ? receptor->VentanaReceptora() : nullptr);
    CantidadManualF->showMaximized();
    CantidadManualF->MuestraCantidad();
    return CantidadManualF;
}

// Loads the line into the widgets, with MostrandoCantidad up because setChecked emits toggled just
// as a tap does. A kit shows its two marks and hides the money switch and the summary; another
// line shows the summary, and the switch if the rules permit money.
void TCantidadManualF::MuestraCantidad() {
    MostrandoCantidad = true;
    teclado_->MuestraCantidad();
    const bool kit = teclado_->ModoKit();
    EsDinero->setVisible(!kit && teclado_->PermiteDinero());
    GrupoResumen->setVisible(!kit);
    GrupoKits->setVisible(kit);
    ValorComponenteBase->setChecked(teclado_->EsComponenteBase());
    ValorSeleccionado->setChecked(teclado_->EsSeleccionado());
    Refresca();
    MostrandoCantidad = false;
}

void TCantidadManualF::Refresca() {
    Cantidad->setText(teclado_->Entrada());
    ValorCantidad->setText(teclado_->ValorCantidad());
    ValorDinero->setText(teclado_->ValorDinero());
}

void TCantidadManualF::TecladoButtonUpChanged(const QString& tecla) {
    const bool enter = tecla == QLatin1String("Enter");
    // Digits and the point click at once, while Enter stays silent until the line is done. In kit
    // mode the marks must reach the rules before Tecla does, because Tecla is where Enter is
    // carried out.
    if (!enter)
        ReproduceSonido(QStringLiteral("Click.mp3"));
    else if (teclado_->ModoKit())
        teclado_->FijaMarcas(ValorComponenteBase->isChecked(), ValorSeleccionado->isChecked());
    TRespuestaTeclado r;
    try {
        r = teclado_->Tecla(tecla);
    } catch (const ErrorBD&) {
        // Enter prices the line from its volume ranges, read from the server: the line keeps what it had
        // and the keypad stays open for another try. Nothing was being stored, so the failed read is
        // told as one (the connection's own text speaks of an outcome to verify).
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
        return;
    }
    switch (r.accion) {
    case TRespuestaTeclado::Nada:
        return;
    case TRespuestaTeclado::Actualiza:
        Refresca();
        return;
    case TRespuestaTeclado::Rechaza:
        // The rules report money as already off, so the box just has to follow. Without the
        // blocker, unchecking it would run EsDineroChange and call FijaDinero again.
        if (r.DineroApagado) {
            const QSignalBlocker b(EsDinero);
            EsDinero->setChecked(false);
        }
        Refresca();
        MuestraError(r.Mensaje);
        return;
    case TRespuestaTeclado::Cierra:
        break;
    }
    // Reached when the rules answer Cierra. If the product has no entry in the opener's list the
    // rewrite is skipped, but the document is still totalled, since its amounts may have changed.
    if (receptor_) {
        const int i = receptor_->RegresaPosicionProducto(teclado_->ProductoID());
        if (i != -1)
            receptor_->EscribeElementoCantidad(i);
        receptor_->TotalizaVentaActual();
    }
    ReproduceSonido(QStringLiteral("Click.mp3"));
    close();
}

void TCantidadManualF::GrupoBotonSiguienteClick() {
    ReproduceSonido(QStringLiteral("Click.mp3"));
    // The rules are cleared first and the labels read back from them; clearing the field alone
    // would leave the old value in the rules.
    teclado_->Limpia();
    Refresca();
    Cantidad->setFocus();
}

// Runs when the box is toggled by the user or by code, unless its signals are blocked. A kit has
// no money entry, so the change is ignored there. Refresca comes after FijaDinero because the
// rules work out the texts it shows.
void TCantidadManualF::EsDineroChange() {
    if (teclado_->ModoKit())
        return;
    teclado_->FijaDinero(EsDinero->isChecked());
    Refresca();
    Cantidad->setFocus();
}
