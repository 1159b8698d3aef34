/*
 * Edits one user in rows of text, switches and a profile list, then inserts or updates the record.
 * The initial timer loads the profiles first and then the user, whose profile is looked up among
 * them. Clicks and confirmed texts change the rows, and Datos gathers a record from them again for
 * checking and saving. The password is the exception: it lives in a field of its own, while its
 * row shows only marks. Saving runs from one of two timers, which the button starts once the
 * record passes the check.
 */
#include "admin/TUsuariosEditaF.h"

#include <QLabel>
#include <QToolButton>

#include "core/data/TModuloDeDatos.h"
#include "ui/Sonido.h"

TUsuariosEditaF* UsuariosEditaF = nullptr;

namespace {
// Row numbers, in the order in which the constructor calls AgregaFila: the sixth call adds the
// profile row, so Perfil is 5. Moving a call without moving its name here would make the methods
// below read and write the wrong row.
enum Fila { Nombre = 0, Usuario, Contrasena, EsAdmin, AccesaApp, Perfil, Activo, Empresas };
// The kind of each row, by which ItemClick chooses its action: the base class handles texts and
// lists, the shared box handles the user name and password, switches flip in place and read-only
// rows ignore clicks.
constexpr int TagTexto = 0, TagClave = 5, TagSwitch = 2, TagLista = 3, TagSoloLectura = 9;
const QString Si = QStringLiteral("SÍ");
const QString No = QStringLiteral("NO");
} // namespace

TUsuariosEditaF::TUsuariosEditaF(int id, QWidget* parent)
    : TFormaEditor("UsuariosEditaF", QStringLiteral("Edición de Usuario"), "Usuario", id, parent) {
    UsuarioContrasena = new TEdicion("UsuarioContrasena", TEdicion::Texto, this);
    UsuarioContrasena->setMaxLength(15);
    UsuarioContrasena->setFixedWidth(200);
    Vista->AgregaDetalle(UsuarioContrasena);
    // Confirmations count only while a row's detail is open and this box is the control shown in
    // it; the box stays hidden while another editor is in use.
    connect(UsuarioContrasena, &TEdicion::Confirmado, this, [this] {
        if (Vista->EnDetalle() && UsuarioContrasena->isVisibleTo(Vista))
            UsuarioContrasenaChange();
    });
    ListaPerfiles = NuevaLista("ListaPerfiles", QStringLiteral("Seleccione el Perfil de Acceso"));
    InsertarUsuario = NuevoTemporizador("InsertarUsuario");
    CambiarUsuario = NuevoTemporizador("CambiarUsuario");
    connect(InsertarUsuario, &QTimer::timeout, this, [this] { InsertarUsuarioTimer(); });
    connect(CambiarUsuario, &QTimer::timeout, this, [this] { CambiarUsuarioTimer(); });

    Vista->AgregaCategoria(0, QStringLiteral("Generales"));
    Vista->AgregaCategoria(1, QStringLiteral("Seguridad"));
    // Row numbers follow the order of these calls, not the category in the first argument:
    // "Activo" belongs to category 0 but is row 6, after the rows of category 1.
    AgregaFila(0, QStringLiteral("Nombre (Requerido)"), TagTexto, "Usuario", true, Descripcion);
    AgregaFila(0, QStringLiteral("Usuario (Requerido)"), TagClave, "Usuario", true, UsuarioContrasena);
    AgregaFila(0, QStringLiteral("Contraseña (Requerido)"), TagClave, "Usuario", true, UsuarioContrasena);
    AgregaFila(1, QStringLiteral("¿Es Administrador?"), TagSwitch, "Usuario", false, nullptr);
    AgregaFila(1, QStringLiteral("¿Accesa App?"), TagSwitch, "Usuario", false, nullptr);
    // Granted green, not granted red; "Activo" shows its state by its picture instead.
    Vista->Fila(EsAdmin).SiNo = true;
    Vista->Fila(AccesaApp).SiNo = true;
    AgregaFila(1, QStringLiteral("Perfil de Acceso"), TagLista, "Perfil", false, ListaPerfiles);
    AgregaFila(0, QStringLiteral("Activo"), TagSwitch, "Activo", false, nullptr);
    AgregaFila(1, QStringLiteral("Empresas que puede abrir"), TagSoloLectura, "Empresa", false, nullptr);
    CrearHiloProgreso(QStringLiteral("Cargando Información"));
}

TUsuariosEditaF::~TUsuariosEditaF() {
    if (UsuariosEditaF == this)
        UsuariosEditaF = nullptr;
}

UsuariosBD TUsuariosEditaF::Base() const {
    return UsuariosBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr);
}

// Sets a switch's number and its text together, since Datos reads the number and the user reads
// the text; "Activo" also changes its picture. Loading and clicking both go through here, so the
// two cannot drift apart.
void TUsuariosEditaF::EstableceSwitch(int fila, bool valor) {
    TFilaRegistro& f = Vista->Fila(fila);
    f.DataValue = valor ? 1 : 0;
    f.Description = valor ? Si : No;
    if (fila == Activo)
        f.Icono = valor ? QStringLiteral("Activo") : QStringLiteral("Inactivo");
}

TUsuarioDatos TUsuariosEditaF::Datos() const {
    TUsuarioDatos d;
    d.Nombre = Vista->Fila(Nombre).Description;
    d.NUsuario = Vista->Fila(Usuario).Description;
    // Taken from the field, because the row's text holds only marks.
    d.Contrasena = contrasena_;
    d.EsAdmin = Vista->Fila(EsAdmin).DataValue == 1;
    d.AccesaMovil = Vista->Fila(AccesaApp).DataValue == 1;
    d.Activo = Vista->Fila(Activo).DataValue == 1;
    // The profile's id sits in TagString and its name in Description. Without a visible name the
    // id is ignored and 0 is returned, meaning no profile.
    d.PerfilID =
        Vista->Fila(Perfil).Description.trimmed().isEmpty() ? 0 : Vista->Fila(Perfil).TagString.toInt();
    return d;
}

void TUsuariosEditaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    try {
        // The profiles come first because the user's record holds only a profile id; the name to
        // show is found in this list further down.
        const QVector<TFilaPerfil> perfiles =
            PerfilesBD(ModuloDeDatos ? ModuloDeDatos->ConexionBD : nullptr).Lista();
        ListaPerfiles->BeginUpdate();
        ListaPerfiles->Limpia();
        for (const TFilaPerfil& p : perfiles)
            ListaPerfiles->Agrega(p.nombre, QString::number(p.perfilID), p.perfilID);
        ListaPerfiles->EndUpdate();

        Vista->BeginUpdate();
        if (EsNuevo()) {
            EtiquetaSubPanelTituloForma->setText(QStringLiteral("Alta Usuario"));
            // A new user starts active, without administrator or app access; switches must be set
            // explicitly for their rows to show a text.
            EstableceSwitch(EsAdmin, false);
            EstableceSwitch(AccesaApp, false);
            EstableceSwitch(Activo, true);
            Vista->Fila(Empresas).Description = Base().NombreEmpresa(EmpresaSeleccionada());
        } else {
            EtiquetaSubPanelTituloForma->setText(QStringLiteral("Modifica Usuario"));
            TUsuarioDatos d;
            if (Base().Carga(IdRegistro(), d)) {
                Vista->Fila(Nombre).Description = d.Nombre;
                Vista->Fila(Usuario).Description = d.NUsuario;
                EstableceSwitch(EsAdmin, d.EsAdmin);
                EstableceSwitch(AccesaApp, d.AccesaMovil);
                EstableceSwitch(Activo, d.Activo);
                // The companies are display only: the row is read-only and Datos does not return
                // them. An administrator sees one fixed text instead of names.
                const QStringList empresas = Base().Empresas(IdRegistro(), d.EsAdmin);
                Vista->Fila(Empresas).Description = d.EsAdmin ? QStringLiteral("Todas (es administrador)")
                                                    : empresas.isEmpty()
                                                        ? QStringLiteral("Ninguna")
                                                        : empresas.join(QStringLiteral(", "));
                // An id of 0 skips the search. With -1 the row stays blank, which Datos reads as
                // no profile.
                const int i = d.PerfilID > 0 ? ListaPerfiles->Busca(QString::number(d.PerfilID)) : -1;
                if (i >= 0) {
                    Vista->Fila(Perfil).Description = ListaPerfiles->Opcion(i).Caption;
                    Vista->Fila(Perfil).TagString = ListaPerfiles->Opcion(i).TagString;
                }
            }
        }
        Vista->EndUpdate();
    } catch (const ErrorBD&) {
        Vista->EndUpdate();
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
    TerminarHiloProgreso();
}

void TUsuariosEditaF::ItemClick(int fila) {
    if (fila < 0 || fila >= Vista->Cuenta())
        return;
    const int tag = Vista->Fila(fila).Tag;
    if (tag == TagSoloLectura)
        return;
    // Name and profile rows use the base class's editors, so the box for user name and password
    // must be hidden first, or both would show in the same detail area.
    if (tag == TagTexto) {
        UsuarioContrasena->hide();
        TFormaEditor::ItemClick(fila);
        return;
    }
    if (tag == TagLista) {
        UsuarioContrasena->hide();
        TFormaEditor::ItemClick(fila);
        return;
    }
    ReproduceSonido("Click.mp3");
    if (tag == TagClave) {
        // The reverse case: the base class's editors and the next button give way to the shared
        // box.
        BotonSiguiente->hide();
        Descripcion->hide();
        ListaPerfiles->hide();
        // One box serves two rows, so its echo mode is set on every opening; otherwise the user
        // name could appear masked or the password readable.
        UsuarioContrasena->setEchoMode(fila == Contrasena ? QLineEdit::Password : QLineEdit::Normal);
        // The password is refilled from the field; taking it from the row would put the marks into
        // the box as if they had been typed.
        UsuarioContrasena->EscribeTexto(fila == Contrasena ? contrasena_ : Vista->Fila(fila).Description);
        UsuarioContrasena->setFocus();
        return;
    }
    BotonSiguiente->show();
    Vista->BeginUpdate();
    // Only switch rows get this far. The new value is true when the number was 0, so 0 becomes 1
    // and 1 becomes 0.
    EstableceSwitch(fila, Vista->Fila(fila).DataValue == 0);
    Vista->EndUpdate();
}

void TUsuariosEditaF::DescripcionChange() {
    if (Descripcion->Tag != 0 || Vista->Seleccionada() != Nombre)
        return;
    Vista->Fila(Nombre).Description = Descripcion->text().trimmed();
    CierraDetalleFila();
}

// Stores the confirmed text in whichever of the two rows is selected. Blank text is ignored and
// the detail stays open, so confirming an empty box never erases a password typed earlier.
void TUsuariosEditaF::UsuarioContrasenaChange() {
    const int fila = Vista->Seleccionada();
    const QString texto = UsuarioContrasena->text().trimmed();
    if (UsuarioContrasena->Tag != 0 || texto.isEmpty() || (fila != Usuario && fila != Contrasena))
        return;
    if (fila == Usuario) {
        Vista->Fila(Usuario).Description = UsuariosBD::NombreUsuarioAlmacenado(texto);
    } else {
        // Kept as typed (trimmed, as sign-in trims it); the row only shows one mark per character.
        contrasena_ = UsuariosBD::ContrasenaAlmacenada(texto);
        Vista->Fila(Contrasena).Description = QString(contrasena_.size(), QChar(0x25CF));
    }
    CierraDetalleFila();
}

void TUsuariosEditaF::BotonSiguienteClick() {
    // Checked before the progress display and the timer start, so a rejected record leaves the
    // editor as it was, with the reason shown.
    const QString motivo = UsuariosBD::Verifica(Datos(), EsNuevo());
    if (!motivo.isEmpty()) {
        MuestraError(motivo);
        return;
    }
    ReproduceSonido("Click.mp3");
    // The save is left to a timer because its timeout fires only after control returns to the
    // event loop, by which time this click has been fully handled.
    if (!EsNuevo()) {
        CrearHiloProgreso(QStringLiteral("Modificando Usuario"));
        CambiarUsuario->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Insertando Usuario"));
        InsertarUsuario->start();
    }
}

void TUsuariosEditaF::InsertarUsuarioTimer() {
    InsertarUsuario->stop();
    GuardaRegistro(
        [&](const QString& token) -> std::optional<int> {
            const int id = Base().Inserta(Datos(), EmpresaSeleccionada(), UsuarioActual(), token);
            // An id of 0 means nothing was inserted; returning nullopt selects the message about
            // the taken name.
            if (id == 0)
                return std::nullopt;
            // Dropped only after a successful insert, so a failed attempt can be repeated without
            // typing the password again.
            contrasena_.clear();
            return id;
        },
        UsuariosBD::MensajeNombreOcupado());
}

void TUsuariosEditaF::CambiarUsuarioTimer() {
    CambiarUsuario->stop();
    // What the user is told when nothing was stored; GuardaRegistro reads it once the store answered.
    QString sinGuardar =
        QStringLiteral("El registro ya no existe, pudo haber sido eliminado desde otro dispositivo");
    GuardaRegistro(
        [&](const QString& token) -> std::optional<int> {
            const UsuariosBD::Cambio c =
                Base().Modifica(IdRegistro(), Datos(), EmpresaSeleccionada(), UsuarioActual(), token);
            // The lambda holds the text by reference and replaces it before returning nullopt. A
            // taken name thus gets its own message, while another failed outcome keeps the one
            // about the missing record.
            if (c == UsuariosBD::Cambio::NombreOcupado)
                sinGuardar = UsuariosBD::MensajeNombreOcupado();
            if (c != UsuariosBD::Cambio::Guardado)
                return std::nullopt;
            contrasena_.clear();
            return IdRegistro();
        },
        sinGuardar);
}
