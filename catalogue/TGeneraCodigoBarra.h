#pragma once
#include <QWidget>

#include "catalogue/logic/ParametrosEtiqueta.h"

class QLabel;
class QPdfDocument;
class QScrollArea;
class QToolButton;
class TEdicion;
class TListaSeleccion;
class TMensajes;
class TVistaRegistro;

// The label page of the product editor: the settings rows with their pick lists and number edit, the
// label regenerated on every change and previewed with pinch zoom, and its print. The page speaks
// through the editor's message dialog and shows or hides the share button of the editor's title bar.
//
// This platform has no label-printing service to hand the label to: printing writes the label and shows
// it in the PDF viewer, and so does the share button.
class TGeneraCodigoBarra : public QWidget {
    Q_OBJECT
public:
    TGeneraCodigoBarra(TMensajes* mensajes, QToolButton* grupoBotonDescarga, QWidget* parent = nullptr);

    TVistaRegistro* ParametrosCodigoBarra;
    TListaSeleccion* ListaTipoCampo;
    TListaSeleccion* ListaTiposRotacion;
    TListaSeleccion* ListaSimbologiaCodigosBarra;
    TEdicion* CantidadCodigoBarra;
    QScrollArea* CajaVisorPDF;
    QLabel* VisorPDF; // the preview of the label's page
    QPdfDocument* ImagenPDF;
    TMensajes* ImprimeExistenciasEtiquetas;
    QToolButton* GrupoBotonDescarga;
    TMensajes* Mensajes;

    TParametrosEtiqueta Parametros; // the remembered settings, read when the editor is made
    int LastDistance = 0;
    double ZoomSize = 1.0;

    // The symbology list, sorted by name (the editor's load).
    void LlenaSimbologias();
    // Opens the page for the product as the editor's rows hold it: the rows' values, then the label.
    void Abre(const TProductoEtiqueta& producto);

    void ParametrosCodigoBarraItemClick(int fila);
    void ListaTipoCampoItemClick(int indice);
    void ListaSimbologiaCodigosBarraItemClick(int indice);
    void ListaTiposRotacionItemClick(int indice);
    void CantidadCodigoBarraChange();
    // Writes the label and previews it; false (after the error message) when it could not be made.
    bool MostrarCodigoBarra();
    void GrupoBotonDescargaClick();
    void ImprimeExistenciasEtiquetasDialogButtonClick(int boton);
    // One event of a zoom gesture with the finger distance in pixels.
    void CajaVisorPDFGesture(int distancia, bool inicio, bool fin);
    void Zoom();

    bool VisorActivo() const { return visorActivo_; }
    bool HaySimbolo() const { return !Parametros.Simbolo.isNull(); }
    // A settings row's list or number edit is open.
    bool EnDetalle() const;
    void CierraDetalle();

    static QString RutaEtiqueta(); // Documents/"ArchivoQuorvandelLocal.pdf"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The selected settings row takes a list's item.
    bool TomaOpcion(TListaSeleccion* lista, int indice);
    // Writes the label again and shows it in the PDF viewer.
    void AbreEnVisor();
    void ActivaVisor(bool activo);
    TProductoEtiqueta producto_;
    bool visorActivo_ = false;
};
