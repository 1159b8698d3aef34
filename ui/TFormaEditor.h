#pragma once
#include <functional>

#include "core/rules/TPlanRegistro.h"
#include "ui/TEdicion.h"
#include "ui/TFormaBase.h"
#include "ui/TListaSeleccion.h"
#include "ui/TVistaRegistro.h"

// The editor half of the catalogue pattern: one record shown as grouped captioned rows, one row edited
// at a time in its detail control (the text edit `Descripcion`, the amount `Cantidad`, the digits
// `CantidadSinDecimal` or a pick list), then checked and stored by the next button. Row Tags: 0 text,
// 1 amount, 7 digits; any other Tag is a row whose detail is a pick list.
//
// Hand-over with its list: the list makes the editor with the record's id (0 = a new record); once the
// record is stored the editor emits Guardado with the stored id and closes. It never touches the list.
class TFormaEditor : public TFormaBase {
    Q_OBJECT
public:
    TFormaEditor(const QString& nombre, const QString& caption, const QString& vista, int idRegistro = 0,
                 QWidget* parent = nullptr);

    // The record shown: its id, 0 while it is a new record.
    int IdRegistro() const { return idRegistro_; }
    bool EsNuevo() const { return idRegistro_ < 1; }

    TVistaRegistro* Vista;
    QToolButton* BotonSiguiente; // the title bar's action button
    TEdicion* Descripcion;
    TEdicion* Cantidad = nullptr;
    TEdicion* CantidadSinDecimal = nullptr;
    QVector<TListaSeleccion*> Listas;

    // What the user's taps do; the view's and edits' signals call these.
    virtual void ItemClick(int fila);
    // A tap on the icon of a row whose icon is a button (TFilaRegistro::IconoPulsable).
    virtual void ItemIconoClick(int fila) { Q_UNUSED(fila); }
    virtual void DescripcionChange();
    virtual void CantidadChange();
    virtual void CantidadSinDecimalChange();
    void TablaPreciosItemClick(TListaSeleccion* lista, int indice);
    virtual void BotonSiguienteClick() = 0;

    // Typed text in upper case, accented letters, ñ and ü included (MayusculasTexto).
    static QString MayusculasAZ(const QString& texto);

    // A row changed since the user's first tap, or a text typed in the open edit and not confirmed.
    bool CambiosSinGuardar() const;
    // Leaving at once with changes not stored asks first (the back button leaves without asking: it
    // closes an open row first, and then the record as it is stored).
    bool ConfirmaSalida() override;
    TMensajes* PreguntaSalir;

signals:
    // The record was stored: its id (the new one after an insert) and whether it was an insert.
    void Guardado(int id, bool nuevo);

protected:
    // Emits Guardado for the stored record and closes the editor.
    void TerminaGuardado(int id);
    // The store step of an editor's insert and update timers, given the record's token (the same one
    // until the record is known to be stored). `inserta` returns the new id; `modifica` returns false
    // when the record was deleted on another device meanwhile. A failure ends the busy indicator, shows
    // the screen's message and keeps the editor open with what was typed, so the user can try again; a
    // store whose answer was lost is settled before the next attempt, so the record is stored once.
    // Success hands the stored id over and closes.
    void GuardaNuevo(const std::function<int(const QString& token)>& inserta);
    void GuardaCambio(const std::function<bool(const QString& token)>& modifica);
    // Either: `guarda` answers the stored id, or nothing when it stored nothing, which `sinGuardar`
    // tells the user.
    void GuardaRegistro(const std::function<std::optional<int>(const QString& token)>& guarda,
                        const QString& sinGuardar);
    // The settling and the store alone, for an editor that ends its own way: true with the stored id;
    // false once the busy indicator is ended and the user told why (a refusal in the server's own words
    // when `errorServidor`).
    bool IntentaGuardar(const std::function<std::optional<int>(const QString& token)>& guarda,
                        const QString& sinGuardar, int& id, bool errorServidor = false);
    TEdicion* NuevaCantidad();
    TEdicion* NuevaCantidadSinDecimal();
    TListaSeleccion* NuevaLista(const QString& nombre, const QString& categoria);
    int AgregaFila(int categoria, const QString& caption, int tag, const QString& icono, bool requerido,
                   QWidget* detalle);

    // Closes the open row's detail control and shows the next button again.
    void CierraDetalleFila();
    void BotonAnteriorClick() override;
    // The sound of back when it closes an open row's detail control.
    QString SonidoCierraDetalle = QStringLiteral("Deslizar.mp3");
    void BotonAccionClick() override { BotonSiguienteClick(); }

private:
    void MarcaToque();
    // Leaving with a store whose answer was lost: settled, the list shown what was stored, and the
    // record as stored is what the close question compares to.
    void LiquidaAlSalir();
    // What the rows hold, as one text: what was sent is compared with what is on screen.
    QString Huella() const { return ValoresFilas().join(QChar(0x1f)); }
    void Liquidado(int id);
    // What the rows hold, compared to tell whether the user changed anything.
    QStringList ValoresFilas() const;
    QStringList valoresIniciales_; // taken at the first tap, once the record is loaded
    bool tocado_ = false;
    int idRegistro_;
    TGuardaRegistro guardado_;
    QStringList enviados_; // the rows as the store whose answer was lost sent them
    void AbreEdicion(TEdicion* edicion, const QString& texto);
    void OcultaDetalles(QWidget* excepto);
};
