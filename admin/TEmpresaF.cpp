/*
 * Edits the selected company's record, logo and user access, or sets up a further company from the
 * same table. The initial timer loads everything into the rows, the editors write back to them,
 * and Datos() gathers them into one record for checking and saving. RegistroEmpresa picks the
 * route at save time: 0 inserts through ProvisionaEmpresa, anything else modifies through
 * EmpresaBD, each from its own timer. The logo lives outside the table as two byte arrays, with
 * MarcaLogotipo telling whether they replace the stored one. User access is likewise held in
 * memory until a modification is saved.
 */
#include "admin/TEmpresaF.h"

#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/logic/LogotipoEmpresa.h"
#include "admin/logic/ProvisionaEmpresa.h"
#include "core/data/TModuloDeDatos.h"
#include "core/rules/Textos.h"
#include "core/session/TContextoSesion.h"
#include "ui/Sonido.h"

TEmpresaF* EmpresaF = nullptr;

namespace {
// Tags 17 to 19 mark the rows that ItemClick treats specially; 10 and the plain 0 go straight to
// the base class.
constexpr int TagLista = 10, TagUsuarios = 17, TagLogotipo = 18, TagNueva = 19;
// Row positions, which must follow the order of the AgregaFila calls in the constructor. Calle is
// 7, so the eight address texts take rows 7 to 14, Estado is 15 and Pais 16. A row added in one
// place only would make loading and Datos() use the wrong fields.
enum {
    NombreLargo = 0,
    NombreCorto,
    Telefono,
    Email,
    RazonSocial,
    Rfc,
    Regimen,
    Calle,
    NumExterior,
    NumInterior,
    Colonia,
    Localidad,
    Municipio,
    Referencia,
    CodigoPostal,
    Estado,
    Pais,
    FilaUsuarios,
    FilaLogotipo,
    FilaNueva
};
const QString Titulo = QStringLiteral("Datos de la Empresa");
} // namespace

TEmpresaF::TEmpresaF(QWidget* parent) : TFormaEditor("EmpresaF", Titulo, "TablaEmpresa", 0, parent) {
    TablaEmpresa = Vista;
    Descripcion->setMaxLength(255);
    ListaRegimenes = NuevaLista("ListaRegimenes", QStringLiteral("Seleccione el Régimen Fiscal"));
    ListaEstados = NuevaLista("ListaEstados", QStringLiteral("Seleccione el Estado de la República"));
    // Set up by hand because a click here toggles a user's access instead of choosing a value for
    // the row; it must then be added to Listas and to the view here too.
    ListaUsuarios = new TListaSeleccion("ListaUsuarios", QStringLiteral("Seleccione el Usuario"), this);
    Listas << ListaUsuarios;
    Vista->AgregaDetalle(ListaUsuarios);
    connect(ListaUsuarios, &TListaSeleccion::ItemClick, this, [this](int i) { ListaUsuariosItemClick(i); });

    PaginaLogotipo = new QWidget(Contenido());
    PaginaLogotipo->setObjectName("PaginaLogotipo");
    auto* lay = new QVBoxLayout(PaginaLogotipo);
    FotoTomada = new QLabel(PaginaLogotipo);
    FotoTomada->setObjectName("FotoTomada");
    FotoTomada->setAlignment(Qt::AlignCenter);
    FotoTomada->setMinimumSize(300, 300);
    GrupoBotonFotoLogotipo = new QToolButton(PaginaLogotipo);
    GrupoBotonFotoLogotipo->setObjectName("GrupoBotonFotoLogotipo");
    GrupoBotonFotoLogotipo->setText(QStringLiteral("Seleccione un Archivo de su Dispositivo"));
    GrupoEliminaFotoLogotipo = new QToolButton(PaginaLogotipo);
    GrupoEliminaFotoLogotipo->setObjectName("GrupoEliminaFotoLogotipo");
    GrupoEliminaFotoLogotipo->setText(QStringLiteral("Eliminar Logotipo"));
    lay->addWidget(FotoTomada, 1);
    lay->addWidget(GrupoBotonFotoLogotipo);
    lay->addWidget(GrupoEliminaFotoLogotipo);
    // Shares the content area with the table. ItemClick hides one and shows the other, and
    // CierraPaginaLogotipo swaps them back.
    ContenidoLayout()->addWidget(PaginaLogotipo, 1);
    PaginaLogotipo->hide();
    connect(GrupoBotonFotoLogotipo, &QToolButton::clicked, this, [this] { BotonFotoLogotipoClick(); });
    connect(GrupoEliminaFotoLogotipo, &QToolButton::clicked, this,
            [this] { GrupoEliminaFotoLogotipoClick(); });

    InsertarEmpresa = NuevoTemporizador("InsertarEmpresa");
    CambiarEmpresa = NuevoTemporizador("CambiarEmpresa");
    connect(InsertarEmpresa, &QTimer::timeout, this, [this] { InsertarEmpresaTimer(); });
    connect(CambiarEmpresa, &QTimer::timeout, this, [this] { CambiarEmpresaTimer(); });

    Vista->AgregaCategoria(0, QStringLiteral("Generales"));
    Vista->AgregaCategoria(1, QStringLiteral("Datos Fiscales"));
    Vista->AgregaCategoria(2, QStringLiteral("Domicilio"));
    Vista->AgregaCategoria(3, QStringLiteral("Acceso de Usuarios y Logotipo"));
    const QString icono = QStringLiteral("Empresa");
    // From here on the order of the calls is the order of the enum above.
    AgregaFila(0, QStringLiteral("Nombre Empresa (Requerido)"), 0, icono, true, Descripcion);
    AgregaFila(0, QStringLiteral("Nombre Corto (Requerido)"), 0, icono, true, Descripcion);
    AgregaFila(0, QStringLiteral("Teléfono"), 0, icono, false, Descripcion);
    AgregaFila(0, QStringLiteral("Correo Electrónico"), 0, icono, false, Descripcion);
    AgregaFila(1, QStringLiteral("Razón Social (Requerido)"), 0, icono, true, Descripcion);
    AgregaFila(1, QStringLiteral("Rfc (Requerido)"), 0, icono, true, Descripcion);
    AgregaFila(1, QStringLiteral("Régimen Fiscal"), TagLista, icono, true, ListaRegimenes);
    for (const char* c : {"Calle", "Número Exterior", "Número Interior", "Colonia", "Localidad", "Municipio",
                          "Referencia", "Código Postal"})
        AgregaFila(2, QString::fromUtf8(c), 0, icono, false, Descripcion);
    AgregaFila(2, QStringLiteral("Estado de la República"), TagLista, icono, false, ListaEstados);
    AgregaFila(2, QStringLiteral("País"), 0, icono, false, Descripcion);
    AgregaFila(3, QStringLiteral("Visibilidad de Usuarios"), TagUsuarios, icono, false, ListaUsuarios);
    // No editor belongs to this row or the next; ItemClick handles both by their tags.
    AgregaFila(3, QStringLiteral("Presione aquí para asignar Imagen"), TagLogotipo, icono, false, nullptr);
    AgregaFila(3, QStringLiteral("Crear Nueva Empresa"), TagNueva, icono, false, nullptr);
    Vista->Fila(FilaUsuarios).Description = QStringLiteral("Indique los Usuarios con Acceso a esta Empresa");
    Vista->Fila(FilaLogotipo).Description = QStringLiteral("Seleccione un Archivo de su Dispositivo");
    Vista->Fila(FilaNueva).Description = QStringLiteral("Presione Aquí para Agregar Otra Empresa");
}

TEmpresaF::~TEmpresaF() {
    if (EmpresaF == this)
        EmpresaF = nullptr;
}

void TEmpresaF::TemporizadorInicialTimer() {
    TemporizadorInicial->stop();
    if (!ModuloDeDatos)
        return;
    try {
        EmpresaBD bd(*ModuloDeDatos->ConexionBD);
        usuarios_ = bd.Usuarios(EmpresaSeleccionada());
        MuestraUsuarios();
        const QVector<TEntradaCatalogo> estados = bd.Estados(), regimenes = bd.Regimenes();
        // Both lists are filled before the record is read, because the regime is looked up in its
        // list further down.
        for (auto [lista, entradas] :
             {std::pair{ListaEstados, &estados}, std::pair{ListaRegimenes, &regimenes}}) {
            lista->BeginUpdate();
            lista->Limpia();
            for (const TEntradaCatalogo& e : *entradas)
                lista->Agrega(e.Caption, e.Clave);
            lista->EndUpdate();
        }
        RegistroEmpresa = EmpresaSeleccionada();
        TDatosEmpresa d;
        // When no record is loaded, the rows and the logo stay as the constructor left them.
        if (bd.Carga(RegistroEmpresa, d)) {
            const QString textos[] = {
                d.NombreEmpresaLargo, d.NombreEmpresaCorto, d.Telefono, d.Email, d.RazonSocial, d.Rfc};
            Vista->BeginUpdate();
            // The six texts stand in the order of rows 0 to 5, NombreLargo to Rfc.
            for (int i = 0; i < 6; ++i)
                Vista->Fila(i).Description = textos[i];
            const int r = ListaRegimenes->Busca(d.FERegimenFiscal);
            // The row shows the caption and keeps the key in TagString, from where Datos() takes
            // it. A key that is empty or not in the list leaves both as they were.
            if (!d.FERegimenFiscal.isEmpty() && r >= 0) {
                Vista->Fila(Regimen).Description = ListaRegimenes->Opcion(r).Caption;
                Vista->Fila(Regimen).TagString = d.FERegimenFiscal;
            }
            const QString domicilio[] = {
                d.CalleDomicilio, d.NumeroExterior, d.NumeroInterior,      d.Colonia,
                d.Localidad,      d.Municipio,      d.ReferenciaDomicilio, d.CodigoPostal};
            // Calle + i runs from row 7 to row 14, so the array above has to keep the order of the
            // enum.
            for (int i = 0; i < 8; ++i)
                Vista->Fila(Calle + i).Description = domicilio[i];
            // The record holds the state by name, so it is matched against the captions without
            // regard to case: "JALISCO" finds "Jalisco", and the row takes the catalogue's
            // spelling and key. Without a match the row is left alone.
            for (const TEntradaCatalogo& e : estados)
                if (!d.Estado.isEmpty() && e.Caption.compare(d.Estado, Qt::CaseInsensitive) == 0) {
                    Vista->Fila(Estado).Description = e.Caption;
                    Vista->Fila(Estado).TagString = e.Clave;
                    break;
                }
            Vista->Fila(Pais).Description = d.Pais;
            Vista->EndUpdate();
            // Loading leaves MarcaLogotipo alone, so these bytes count as unchanged until the user
            // picks or removes a logo.
            ImagenEnviar = d.Logotipo1;
            ImagenMiniatura = d.Logotipo2;
            MuestraLogotipo();
        }
    } catch (const ErrorBD&) {
        MuestraError(QStringLiteral("Error al obtener los datos, Intente de nuevo"));
    }
}

// Rebuilds the list from usuarios_ in the same order, so a clicked position is also an index into
// usuarios_. It has to be called after each change to that vector for the SÍ or NO and its colour
// to follow.
void TEmpresaF::MuestraUsuarios() {
    ListaUsuarios->BeginUpdate();
    ListaUsuarios->Limpia();
    for (const TUsuarioAcceso& u : usuarios_)
        ListaUsuarios->Agrega(u.Nombre + "    " + (u.Acceso ? QStringLiteral("SÍ") : QStringLiteral("NO")),
                              QString::number(u.UsuarioID), u.Acceso ? 1 : 0,
                              u.Acceso ? QColor("#008000") : QColor("#FF0000"));
    ListaUsuarios->EndUpdate();
}

void TEmpresaF::MuestraLogotipo() {
    QPixmap p;
    // Bytes that are missing or cannot be read as a picture clear the label. Otherwise the picture
    // is fitted into 300 by 300 with its proportions kept: 600 by 300 becomes 300 by 150.
    if (!ImagenEnviar.isEmpty() && p.loadFromData(ImagenEnviar))
        FotoTomada->setPixmap(p.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        FotoTomada->clear();
}

bool TEmpresaF::EnPaginaLogotipo() const {
    // Asks whether the page is shown within this form, which holds even while the form itself is
    // not on screen; isVisible() would then say false.
    return PaginaLogotipo->isVisibleTo(const_cast<TEmpresaF*>(this));
}

void TEmpresaF::ItemClick(int fila) {
    if (fila < 0 || fila >= Vista->Cuenta())
        return;
    const int tag = Vista->Fila(fila).Tag;
    if (tag == TagUsuarios) {
        TFormaEditor::ItemClick(fila);
        // Set after the base class has handled the click, so that this title is the one left
        // standing.
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Permisos de Acceso"));
        return;
    }
    if (tag == TagLogotipo) {
        ReproduceSonido("Click.mp3");
        Vista->hide();
        PaginaLogotipo->show();
        EtiquetaSubPanelTituloForma->setText(QStringLiteral("Logotipo"));
        // Saving is not offered from the logo page; CierraPaginaLogotipo brings the button back.
        BotonSiguiente->hide();
        return;
    }
    if (tag == TagNueva) {
        ReproduceSonido("Click.mp3");
        // Zero is what makes the next save insert a company instead of modifying the selected one.
        // Nothing is written until then.
        RegistroEmpresa = 0;
        Vista->BeginUpdate();
        for (int i : {NombreLargo, NombreCorto, Telefono, Email, RazonSocial, Calle, NumExterior, NumInterior,
                      Colonia, Localidad, Municipio, Referencia})
            Vista->Fila(i).Description.clear();
        // These three rows get a starting value instead of a blank, and the user can still edit
        // them.
        Vista->Fila(Rfc).Description = QStringLiteral("XAXX010101000");
        Vista->Fila(CodigoPostal).Description = QStringLiteral("00000");
        Vista->Fila(Pais).Description = QStringLiteral("MÉXICO");
        Vista->EndUpdate();
        return;
    }
    TFormaEditor::ItemClick(fila);
}

void TEmpresaF::DescripcionChange() {
    const int fila = Vista->Seleccionada();
    if (Descripcion->Tag != 0 || fila < 0)
        return;
    // A blank text is accepted here and empties the row; whether the record may be saved like that
    // is decided by EmpresaBD::Valida.
    Vista->Fila(fila).Description = MayusculasAZ(Descripcion->text()).trimmed();
    CierraDetalleFila();
}

void TEmpresaF::ListaUsuariosItemClick(int indice) {
    if (indice < 0 || indice >= usuarios_.size())
        return;
    // Changes only the copy in memory. CambiarEmpresaTimer passes the whole vector to Modifica
    // when the user saves.
    usuarios_[indice].Acceso = !usuarios_[indice].Acceso;
    MuestraUsuarios();
}

void TEmpresaF::BotonFotoLogotipoClick() {
    ReproduceSonido("Click.mp3");
    // The desktop's form of the photo library: a picture file from the disk.
    const QString archivo =
        QFileDialog::getOpenFileName(this, QStringLiteral("Seleccione Archivo de Imagen"), QString(),
                                     "png (*.png);;jpg (*.jpg);;jpeg (*.jpeg);;bmp (*.bmp)");
    // The dialog returns an empty path when it is cancelled, and the current logo then stays
    // untouched.
    if (!archivo.trimmed().isEmpty())
        CargaLogotipo(archivo);
}

void TEmpresaF::CargaLogotipo(const QString& archivo) {
    ImagenEnviar.clear();
    ImagenMiniatura.clear();
    // A refused name is replaced by an empty path, which gives a null image, so a wrong name and
    // an unreadable file both end at the check below.
    const QImage imagen(LogotipoEmpresa::NombreValido(archivo) ? archivo : QString());
    if (!LogotipoEmpresa::Codifica(imagen, ImagenEnviar, ImagenMiniatura)) {
        MarcaLogotipo = 0; // the stored logo stays as it was
        ImagenEnviar.clear();
        ImagenMiniatura.clear();
        MuestraError(QStringLiteral("No seleccionó un archivo de Imagen válido"));
        return;
    }
    MuestraLogotipo();
    // Set only once both byte arrays have been filled, so the mark never goes with a half-made
    // logo.
    MarcaLogotipo = 1;
}

void TEmpresaF::GrupoEliminaFotoLogotipoClick() {
    ReproduceSonido("Click.mp3");
    ImagenEnviar.clear();
    ImagenMiniatura.clear();
    FotoTomada->clear();
    // Mark 1 together with empty bytes stands for a removal, as opposed to mark 0, where the logo
    // was not changed.
    MarcaLogotipo = 1;
}

void TEmpresaF::CierraPaginaLogotipo() {
    PaginaLogotipo->hide();
    Vista->show();
    EtiquetaSubPanelTituloForma->setText(Titulo);
    BotonSiguiente->show();
}

void TEmpresaF::BotonAnteriorClick() {
    // Going back leaves the logo page first; only from the table or one of its editors does the
    // base class take over.
    if (EnPaginaLogotipo()) {
        ReproduceSonido("Deslizar.mp3");
        CierraPaginaLogotipo();
        return;
    }
    // Tested before the base class acts, while the view still tells whether an editor is open.
    // This undoes the title set for the user list.
    if (Vista->EnDetalle())
        EtiquetaSubPanelTituloForma->setText(Titulo);
    TFormaEditor::BotonAnteriorClick();
}

// Builds the record from what the rows hold now. Texts are trimmed, the regime is given by its key
// and the logo by the bytes in memory. It is called once to validate and again in the timer that
// saves, so it must stay free of side effects.
TDatosEmpresa TEmpresaF::Datos() const {
    TDatosEmpresa d;
    auto t = [this](int fila) { return Vista->Fila(fila).Description.trimmed(); };
    d.NombreEmpresaLargo = t(NombreLargo);
    d.NombreEmpresaCorto = t(NombreCorto);
    d.Telefono = t(Telefono);
    d.Email = t(Email);
    d.RazonSocial = t(RazonSocial);
    d.Rfc = t(Rfc);
    d.FERegimenFiscal = Vista->Fila(Regimen).TagString;
    d.CalleDomicilio = t(Calle);
    d.NumeroExterior = t(NumExterior);
    d.NumeroInterior = t(NumInterior);
    d.Colonia = t(Colonia);
    d.Localidad = t(Localidad);
    d.Municipio = t(Municipio);
    d.ReferenciaDomicilio = t(Referencia);
    d.CodigoPostal = t(CodigoPostal);
    // The state goes out by name, but only when the row has a key, that is, when it was matched to
    // the catalogue or picked from it.
    d.Estado = Vista->Fila(Estado).TagString.isEmpty() ? QString() : Vista->Fila(Estado).Description;
    d.Pais = t(Pais);
    d.Logotipo1 = ImagenEnviar;
    d.Logotipo2 = ImagenMiniatura;
    return d;
}

void TEmpresaF::BotonSiguienteClick() {
    if (!PermiteAccion(false)) // an administrator's screen, for a change and a new company alike
        return;
    TDatosEmpresa d = Datos();
    // The regime row is checked by what it shows, as the user sees it.
    d.FERegimenFiscal = Vista->Fila(Regimen).Description.trimmed().isEmpty() ? QString() : d.FERegimenFiscal;
    // An empty string means the record is acceptable. The check comes before either timer starts,
    // so a refused record never reaches the database.
    const QString error = EmpresaBD::Valida(d);
    if (!error.isEmpty()) {
        MuestraError(error);
        return;
    }
    ReproduceSonido("Click.mp3");
    if (RegistroEmpresa == 0) {
        CrearHiloProgreso(QStringLiteral("Insertando Empresa"));
        InsertarEmpresa->start();
    } else {
        CrearHiloProgreso(QStringLiteral("Modificando Empresa"));
        CambiarEmpresa->start();
    }
}

void TEmpresaF::CambiarEmpresaTimer() {
    CambiarEmpresa->stop();
    const QVector<TUsuarioAcceso> usuarios = usuarios_;
    const TDatosEmpresa d = Datos();
    int id = 0;
    // On false the handler ends here: the form stays open and no signal is sent. The lambda hands
    // the token it receives on to Modifica and returns the company's number as the result.
    if (!IntentaGuardar(
            [&](const QString& token) -> std::optional<int> {
                // The comparison tells Modifica whether the logo was changed, since the record
                // carries the logo bytes in either case.
                EmpresaBD(*ModuloDeDatos->ConexionBD)
                    .Modifica(EmpresaSeleccionada(), d, MarcaLogotipo == 1, usuarios, token);
                return EmpresaSeleccionada();
            },
            QString(), id, true))
        return;
    QString nombreCorto;
    try {
        // Tickets print the company block as now stored.
        TConsultaBD* datos = ModuloDeDatos->DatosEmpresa;
        // The query is closed and opened again with the company's number so that it reads the row
        // just saved rather than the one it held before.
        datos->Close();
        datos->SetParam("empresaID", EmpresaSeleccionada());
        datos->Open();
        nombreCorto = datos->FieldByName("nombreEmpresaCorto").AsString();
    } catch (const ErrorBD& e) {
        // The change itself is already stored at this point; only reading it back failed. The form
        // stays open and neither signal is sent.
        TerminarHiloProgreso();
        MuestraError(e.mensaje());
        return;
    }
    // A removed logo leaves ImagenEnviar empty, so no signal goes out for it.
    if (MarcaLogotipo == 1 && !ImagenEnviar.isEmpty())
        emit LogotipoCambiado(ImagenEnviar);
    // The short name as stored, which the main menu shows and the company list at sign-in lists.
    emit NombreCambiado(nombreCorto);
    TerminarHiloProgreso();
    close();
}

void TEmpresaF::InsertarEmpresaTimer() {
    InsertarEmpresa->stop();
    const TDatosEmpresa d = Datos();
    int nueva = 0;
    // Refused, nothing of the new company was kept; the screen stays open with its rows.
    if (!IntentaGuardar(
            [&](const QString& token) -> std::optional<int> {
                // Ejecuta receives the selected company's number besides the new record. User
                // access is not passed on here, unlike in a modification.
                return ProvisionaEmpresa(*ModuloDeDatos->ConexionBD).Ejecuta(EmpresaSeleccionada(), d, token);
            },
            QString(), nueva, true))
        return;
    // No signal is sent, because both of them speak of the selected company and this handler has
    // added another one.
    TerminarHiloProgreso();
    close();
}
