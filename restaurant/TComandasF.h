#pragma once
#include <QPixmap>
#include <memory>
#include <optional>

#include "core/rules/TMenuKiosko.h"
#include "restaurant/logic/CarritoComanda.h"
#include "restaurant/logic/ComandasBD.h"
#include "restaurant/logic/TGuardaComanda.h"
#include "ui/TFormaBase.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDatosMenuKiosko;
class TDialogoTarea;
class TGrupoKioskoPV;
class TListaVista;

// The waiter's order screen ("Comandero"): the tables by area with their state, the persons and notes
// of a new order, the menu of dishes, the dish detail, the section by diner and its send to preparation.
class TComandasF : public TFormaBase, public IAnfitrionKiosko {
    Q_OBJECT
public:
    explicit TComandasF(QWidget* parent = nullptr);
    ~TComandasF() override;
    static TComandasF* Abre();

    QStackedWidget* PaginadorDatos;
    QWidget* ConsultaAreasComida;
    QWidget* ConsultaKiosko;
    QWidget* ConsultaProductosDetalles;
    QWidget* CarritoCompra;
    TListaVista* AreasComida;
    QFrame* GrupoAreasComida2;
    QLineEdit* NumeroPersonas;
    QFrame* GrupoAreasComida1;
    QLineEdit* ObservacionesComanda;
    TGrupoKioskoPV* GrupoKioskoPV;
    TListaVista* Meseros;
    QLabel* ImagenProducto;
    QLabel* EtiquetaFoto;
    QLabel* EtiquetaProducto;
    QGroupBox* Ingredientes;
    QSpinBox* Cantidad;
    QLineEdit* ObservacionProducto;
    QSpinBox* NumeroComensal;
    QTreeWidget* ProductosUsuario;
    QLabel* EtiquetaTotal;
    QToolButton* GrupoBotonSiguiente;
    QToolButton* BotonCarritoCompra;
    QToolButton* GrupoAgregarProductoCarrito;
    QToolButton* GrupoCambiarMesero;
    QToolButton* GrupoRecargarAreasComida;
    QToolButton* BotonPagar;
    QToolButton* BotonFotoAnterior;
    QToolButton* BotonFotoSiguiente;
    TMensajes* PreguntaSalir;
    TMensajes* PreguntaCambiarMesero;
    TMensajes* PreguntaReabrirCuenta;
    TMensajes* PagarComanda;
    TMensajes* EliminaRenglonCarritoCompra;
    TTemporizador* CargaKiosko;
    TTemporizador* CargarProductosDetalle;
    TTemporizador* ProcesarPagoEfectivo;
    TDialogoTarea* CambiarNota;

    const TCarritoComanda& Carrito() const { return carrito_; }
    const QVector<TRenglonMesa>& Mesas() const { return mesas_; }
    const TSwitchesComanda& Switches() const { return switches_; }
    int MesaSeleccionada() const { return mesa_; }
    int SeccionSeleccionada() const { return seccion_; }

    void AreasComidaItemClick(int indice);
    void BotSiguienteExecute();
    void GrupoRecargarAreasComidaClick();
    void BotonAgregarCarritoCompraClick();
    void BotonCarritoCompraClick();
    void GrupoCambiarMeseroClick();
    void MeserosItemClick(int indice);
    void BotonPagarClick();
    void ProductosUsuarioItemSelected(int linea);
    void BotonMasClick(int linea);
    void BotonMenosClick(int linea);
    void BotonNotaClick(int linea);
    void CambiarNotaDialogButtonClick(int boton);
    void AnteriorExecute();
    void SiguienteExecute();
    // Button visibility, recomputed after every step.
    void VerPedidoUpdate();

    // The tile menu's host.
    QString Palabra() const override { return QStringLiteral("Comanda"); }
    QString Insignia(const TProductoKiosko& p) const override { return InsigniaKiosko::PrecioGuardado(p); }
    void ProductoElegido(int productoID) override;

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;
    bool ConfirmaSalida() override;
    void BotonAccionClick() override { BotSiguienteExecute(); }

private:
    ComandasBD Datos() const;
    void CargaMesas(bool vaciaCarrito);
    void CargaKioskoTimer();
    void CargarProductosDetalleTimer();
    void RegistrarTransaccionBD();
    bool LiquidaPendiente();
    void ContinuaMesaAbierta();
    void MuestraFoto(int i);
    void DibujaCarrito();
    void VuelveAlMenu();
    void CierraCuenta();
    void ReabreCuenta();
    // The token of closing or reopening this account: the same one while that change's answer was lost.
    QString TokenCuenta(bool cierre, int comandaID, int nodo);
    // A refused send keeps its dishes for the next table tapped, instead of emptying the cart.
    bool conservaPlatillos_ = false;
    static QString MensajeEligeMesa() {
        return QStringLiteral("Los platillos se conservan: elija el Nodo de Comida al que se enviarán");
    }
    struct TCambioCuenta {
        bool Cierre = false;
        int ComandaID = 0;
        int Nodo = 0;
        QString Token;
    } cuenta_;
    TMensajes* Pregunta(const QString& nombre, const QString& instruccion);

    std::unique_ptr<TDatosMenuKiosko> fuenteMenu_;
    TCarritoComanda carrito_;
    QVector<TRenglonMesa> mesas_;
    QVector<TMesero> meseros_;
    TSwitchesComanda switches_;
    int mesa_ = -1;   // the tapped row
    int seccion_ = 1; // the section the next send uses
    std::optional<TComandaAbierta> abierta_;
    std::optional<TDetallePlato> detalle_;
    QVector<TIngredienteComanda> ingredientes_;
    QVector<QCheckBox*> casillas_;
    QVector<QPixmap> fotos_;
    int foto_ = 0;
    QString token_; // the section on screen; a reload or another table takes a new one
    TDocumentoIncierto<TComandaPorGuardar> incierta_;
};

extern TComandasF* ComandasF;
