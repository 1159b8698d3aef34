#pragma once
#include <QMainWindow>
#include <QVector>

#include "core/session/TInicioSesion.h"

#include "core/session/TOpcionesMenuLateral.h"
#include "ui/TMensajes.h"
#include "ui/TTemporizador.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class TConsultaBD;
class TMenuLateral;

// The home screen after sign-in: the selected company's name and logo, the side drawer with the modules
// the user's profile allows, and the page of the companies the user may work for. Sign-in creates it
// with the user's company rows and the server text and calls Inicia(); it reads the signed-in
// context through Sesion(), announces with Mostrado() that it took over from the login window, and with
// SesionTerminada() that the user signed out (it closes itself after).
class TMenuPrimarioF : public QMainWindow {
    Q_OBJECT
public:
    explicit TMenuPrimarioF(QWidget* parent = nullptr);
    // The company rows in the order sign-in found them (the first becomes the selected one, its name and
    // logo shown) and the "Servidor: ..." text.
    TMenuPrimarioF(const QVector<TFilaEmpresaSesion>& empresas, const QString& servidor,
                   QWidget* parent = nullptr);
    ~TMenuPrimarioF() override;

    // Data of the company rows: the selected row tells other screens which company they work for.
    static constexpr int RolEmpresaID = Qt::UserRole;       // data integer
    static constexpr int RolNombre = Qt::UserRole + 1;      // data text (short name)
    static constexpr int RolRestaurante = Qt::UserRole + 2; // data Boolean (controlRestaurantes)
    static constexpr int RolIcono = Qt::UserRole + 3;       // icon name

    QToolButton* BotonEmpresas;
    QLabel* NombreEmpresa;
    QLabel* Logotipo;
    QLabel* EtiquetaUsuario;
    QLabel* DireccionIPServidor;
    QStackedWidget* PaginadorDatos;
    QWidget* TabuladorPrincipal;
    QWidget* TabuladorEmpresas;
    QListWidget* ListaEmpresas;
    TMenuLateral* MenuLateral;
    QScrollArea* ListaOpcionesMenuLateral;
    // The drawer items other screens look at (the configuration and statistics screens).
    QWidget* BotonAreasComida;
    QWidget* BotonVentas;
    QWidget* BotonCompras;
    QWidget* BotonCxC;
    QWidget* BotonCxP;
    QWidget* BotonSelectorEmpresas;
    QWidget* BotonFinalizarSesion;

    TTemporizador* TemporizadorInicial;
    TTemporizador* SeleccionMenuPrincipal;
    TTemporizador* SeleccionarEmpresa;
    TConsultaBD* TablaPermisosMenuPrincipal;
    TMensajes* Mensajes;

    // One row of the company list as sign-in builds it; the first row becomes the selected one.
    void AgregaEmpresa(int empresaID, const QString& nombre, bool controlRestaurantes, const QString& icono);
    // Shows the selected company's logo, or "LogotipoVacio" for an empty or unreadable one.
    // Starts the menu's first step (company data, rights, the drawer), deferred so the window paints first.
    void Inicia();
    void MuestraLogotipo(const QByteArray& png);
    bool LogotipoVacio() const { return logotipoVacio_; }

    // The selected company row (0 / false when none is selected).
    int EmpresaSeleccionadaID() const;
    bool RestauranteSeleccionado() const;
    // The configuration screen changes the restaurant control of the selected company.
    void EstableceRestauranteSeleccionado(bool valor);
    // The selected company's name as just stored: the title and its row in the company list.
    void RenombraEmpresaSeleccionada(const QString& nombre);

    // A drawer item by index, and whether the rights leave it visible (whether the drawer is open or not).
    QWidget* Opcion(int indice) const { return opciones_[indice]; }
    bool OpcionVisible(int indice) const;
    // Whether the signed-in user's rights allow the item now, whatever the drawer shows.
    bool OpcionPermitida(int indice) const;
    TVisibilidadOpciones Visibilidad() const;
    void EstableceVisibilidad(const TVisibilidadOpciones& v);

    void AjustarPermisosMenuPrincipal();
    void ListaOpcionesMenuLateralItemClick(int indice);
    void ListaEmpresasItemClick(QListWidgetItem* item);
    void NombreEmpresaClick();
    // The window's close box: asks, then signs out with every screen closed and ends the application;
    // a screen that keeps its work keeps the session too.
    void BotonCerrarVentanaClick();
    TMensajes* PreguntaSalir;

signals:
    // The menu is on screen and the login window may hide.
    void Mostrado();
    // The user signed out; every screen opened under this session is already closed.
    void SesionTerminada();
    // The user closed the menu's window: after the sign-out the application ends.
    void AplicacionTerminada();

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ConstruyeTitulo(QWidget* central);
    QWidget* ConstruyePaginaPrincipal();
    QWidget* ConstruyePaginaEmpresas();
    void ConstruyeOpciones();
    void FormCreate();
    void TemporizadorInicialTimer();
    void SeleccionMenuPrincipalTimer();
    void SeleccionarEmpresaTimer();
    void MenuLateralStartShowing();
    void MenuLateralHidden();
    // False when a screen kept its work: the session goes on.
    bool FinalizaSesion();
    void MuestraError(const QString& texto);
    void SeleccionaFilaEmpresa(int empresaID);

    QWidget* opciones_[OpcionMenu::Total] = {};
    int indiceRecordado_ = -1;
    bool logotipoVacio_ = true;
    bool preguntandoSalida_ = false;
};

extern TMenuPrimarioF* MenuPrimarioF;
