#pragma once
#include "ui/TFormaBase.h"

class QDate;
class QDateEdit;
class QStackedWidget;
class TVistaRegistro;

// A screen that reads a range of days: its pages in `PaginadorDatos`, the first the date-range page
// `Consulta`, the record view `TablaFechas` with the rows "Fecha de Inicio" (row 0), "Fecha de Fin"
// (row 1) and "Mostrar Resultados" (row 2); the date edits `FechaInicio` and `FechaFin`, today at first,
// supply the first two rows' calendars and each of those rows shows its date as a short date. Nothing is
// read until the user asks. Back (deferred through `Atras`) steps one page towards the date page and
// closes the screen from there. What a tap on a row does is the screen's.
class TFormaRangoFechas : public TFormaBase {
    Q_OBJECT
public:
    TFormaRangoFechas(const QString& nombre, const QString& caption, QWidget* parent = nullptr);

    QStackedWidget* PaginadorDatos;
    QWidget* Consulta;
    TVistaRegistro* TablaFechas;
    QDateEdit* FechaInicio;
    QDateEdit* FechaFin;
    TTemporizador* Atras;

    // A date picked in row 0's or row 1's calendar: the row shows it and the rows come back, so that
    // the other date and the query can be reached.
    void FechaInicioClosePicker();
    void FechaFinClosePicker();

    // The title while the date page is shown.
    static QString TituloInicial() { return QStringLiteral("Seleccione Rango de Fechas"); }
    // The short date the rows and the titles show: "05/03/2024".
    static QString FechaCorta(const QDate& fecha);

protected:
    // The back button's step once `Atras` let it through: from a result page back to the date page
    // ("Deslizar.mp3"), from the date page out ("Regresar.mp3").
    virtual void RegresaPagina();
    void BotonAnteriorClick() override;

private:
    // Writes the date of row 0's or row 1's edit into that row.
    void MuestraFecha(int fila);
    void AtrasTimer();
};
