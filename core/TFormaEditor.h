#pragma once
#include "core/TEdicion.h"
#include "core/TFormaBase.h"
#include "core/TListaSeleccion.h"
#include "core/TVistaRegistro.h"

// The editor half of the catalogue pattern: one record shown as grouped captioned rows, one row edited
// at a time in its detail control (the text edit `Descripcion`, the amount `Cantidad`, the digits
// `CantidadSinDecimal` or a pick list), then checked and stored by the next button. Row Tags: 0 text,
// 1 amount, 7 digits; any other Tag is a row whose detail is a pick list.
class TFormaEditor : public TFormaBase {
    Q_OBJECT
public:
    TFormaEditor(const QString& nombre, const QString& caption, const QString& vista,
                 QWidget* parent = nullptr);

    TVistaRegistro* Vista;
    QToolButton* BotonSiguiente; // the title bar's action button
    TEdicion* Descripcion;
    TEdicion* Cantidad = nullptr;
    TEdicion* CantidadSinDecimal = nullptr;
    QVector<TListaSeleccion*> Listas;

    // What the user's taps do; the view's and edits' signals call these.
    virtual void ItemClick(int fila);
    virtual void DescripcionChange();
    virtual void CantidadChange();
    virtual void CantidadSinDecimalChange();
    void TablaPreciosItemClick(TListaSeleccion* lista, int indice);
    virtual void BotonSiguienteClick() = 0;

    // Letters a to z upper-cased, every other character as typed.
    static QString MayusculasAZ(const QString& texto);

protected:
    TEdicion* NuevaCantidad();
    TEdicion* NuevaCantidadSinDecimal();
    TListaSeleccion* NuevaLista(const QString& nombre, const QString& categoria);
    int AgregaFila(int categoria, const QString& caption, int tag, const QString& icono, bool requerido,
                   QWidget* detalle);

    // Closes the open row's detail control and shows the next button again.
    void CierraDetalleFila();
    void BotonAnteriorClick() override;
    void BotonAccionClick() override { BotonSiguienteClick(); }

private:
    void AbreEdicion(TEdicion* edicion, const QString& texto);
    void OcultaDetalles(QWidget* excepto);
};
