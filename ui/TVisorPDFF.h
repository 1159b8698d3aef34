#pragma once
#include <QSizeF>

#include "ui/TFormaBase.h"

class QLabel;
class QPdfDocument;
class QScrollArea;
class QToolBar;
class QToolButton;

// Shows the PDF a document screen has just written, one page at a time, fitted to the window's width,
// with pinch zoom. Opened through Abre(); frees itself when closed.
class TVisorPDFF : public TFormaBase {
    Q_OBJECT
public:
    explicit TVisorPDFF(QWidget* parent = nullptr);
    ~TVisorPDFF() override;

    // The opening protocol every opener follows right after writing the file: create (or reuse) the
    // viewer, load the file, show page 1 fitted to the width, scrolled to the top-left corner.
    // nombreArchivoPDF is the name the document would be shared under ("Remisión_15.pdf").
    // Raises std::runtime_error when the file cannot be opened.
    static TVisorPDFF* Abre(const QString& nombreArchivoPDF, const QString& rutaPDF = QString());

    QToolBar* BarraHerramientas;
    QToolButton* PrimeraPagina;
    QToolButton* AnteriorPagina;
    QLabel* NumeroPagina;
    QToolButton* SiguientePagina;
    QToolButton* UltimaPagina;
    QScrollArea* CajaVisorPDF;
    QLabel* VisorPDF; // the page view
    QPdfDocument* DocumentoPDF;

    QString NombreArchivoPDF;
    int LastDistance = 0;
    double ZoomSize = 1.0; // PDF points to view points

    // The page view.
    bool VisorActivo() const { return activo_; }
    void ActivaVisor(bool activo);
    int PaginaActual() const { return pagina_; }
    void EstablecePagina(int pagina); // raises the page change
    int TotalPaginas() const;
    QSizeF TamanoPagina() const; // points
    void RecargaPagina();

    void VisorPDFPageChange();
    void Zoom();
    void PrimeraPaginaClick() { EstablecePagina(1); }
    void AnteriorPaginaClick() { EstablecePagina(pagina_ - 1); }
    void SiguientePaginaClick() { EstablecePagina(pagina_ + 1); }
    void UltimaPaginaClick() { EstablecePagina(TotalPaginas()); }
    // One event of a zoom gesture with the finger distance in pixels.
    void CajaVisorPDFGesture(int distancia, bool inicio, bool fin);

    static double PixelesPorPulgada();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void DibujaPagina();
    bool activo_ = false;
    int pagina_ = 0;
};

extern TVisorPDFF* VisorPDFF;
