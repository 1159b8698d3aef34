#pragma once
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>
#include <functional>

#include "core/data/TConexionBD.h"
#include "reports/logic/DisenoImportacion.h"
#include "reports/logic/LectorXls.h"

// The import run of a loaded sheet, without a window. Rows go to the server in batches, each batch one
// request: first the states, lines, units and suppliers the batch's rows name and the company lacks,
// then, per row, an update of the stored record with the row's key and an insert of the row when no
// such record exists, every value bound. A row updates only the columns whose cell is usable (a blank or
// unusable cell leaves the stored value alone), and a product row also the values an insert gives it.
//
// A batch runs as one transaction on the server, the names it creates included. When a row fails (a
// cell a whole-number column cannot take, a statement the server refuses), the rows before it are
// stored with the names they give, the run stops and Error() names the row as the workbook numbers it
// and its column. While the company has no product currency, a row that would add a product is refused
// (the stored products are still updated).
class TImportacionExcel {
public:
    TImportacionExcel(TConexionBD& conexion, TipoImportacion tipo, const HojaXls& hoja, int empresaID,
                      int usuarioID);

    // Reads the lookups once: states, the company's lines, units and suppliers and its product currency.
    void CargaCatalogos(); // raises ErrorBD

    // Imports up to `filas` rows from Siguiente(); false when the run stopped on a failure.
    bool ImportaLote(int filas);                 // raises ErrorBD for an unreachable server
    int Siguiente() const { return siguiente_; } // next grid row (data rows start at 1)
    // The workbook's numbers of the rows stored so far ("Renglón 2" is the first data row).
    int PrimerRenglon() const { return 2 + hoja_.FilasQuitadas; }
    int UltimoRenglonGuardado() const { return siguiente_ + hoja_.FilasQuitadas; }
    int Total() const { return hoja_.Filas.size() - 1; }
    bool Terminado() const { return siguiente_ >= hoja_.Filas.size(); }
    QString Error() const { return error_; }
    // The number cells that did not read as numbers, in row order, each as "Renglón 3, PRECIO1 (Q):
    // "24,50"": their rows were stored without those values.
    QStringList NoLeidos() const;
    // The end of a whole run: "Proceso concluido con Éxito", followed by the values not read when there
    // are any (the first ten, and how many more).
    QString MensajeFin() const;

    // Sees each batch of rows before it is sent (the bench replays them in-process).
    std::function<void(const TLoteBD&)> AlEnviar;

private:
    struct Catalogo {
        QHash<QString, int> Ids;        // lower-cased name to id
        QHash<QString, QString> Nuevos; // lower-cased name to the name as the batch being sent inserts it
        QString Insercion; // the insert of a missing name (":empresaID", ":nombre", ":usuarioID")
        QString Busqueda;  // the id of a name by its exact text (":<column>Nombre"), as a sub-select
        int Largo = 0;     // characters of the cell that name it
        bool DeEmpresa = true;
    };
    // A catalogue column of a prepared row: its id is known only once the batch's missing names are in.
    struct IdPendiente {
        int Parametro = 0; // index into Parametros; the name follows it
        const Catalogo* Cat = nullptr;
        QString Celda;
    };
    struct FilaPreparada {
        int Fila = 0;
        TParametrosBD Parametros;
        QVector<IdPendiente> Pendientes;
        bool ConRegistro = true; // false: a row without its key, which only names catalogue entries
    };
    bool Prepara(int fila, FilaPreparada& preparada, QString& error);
    void AnotaFaltante(Catalogo& cat, const QString& celda, QVector<QPair<Catalogo*, QString>>& faltan);
    void AnotaFaltantes(const FilaPreparada& p, QVector<QPair<Catalogo*, QString>>& faltan);
    // The names `lista` gives that the catalogues lack and its rows, in one transaction; on a refused
    // row, `fallida` is its index in `lista` (-1 when a name was refused) and nothing is stored.
    bool Envia(QVector<FilaPreparada>& lista, int& fallida, QString& mensaje);
    const Catalogo* CatalogoDe(TratoCelda trato) const;
    QVariant IdDe(const Catalogo& cat, const QString& celda) const;
    QString NombreDe(const Catalogo& cat, const QString& celda) const;
    QString NombreFila(int fila) const;
    void ConstruyeSentencias();

    TConexionBD& c_;
    TipoImportacion tipo_;
    const HojaXls& hoja_;
    int empresa_, usuario_;
    int moneda_ = 0;
    QSet<QString> claves_; // the stored product codes, read only while the company has no product currency
    int siguiente_ = 1;
    QString error_;
    QMap<int, QStringList> noLeidos_; // by grid row: a row read again replaces its own
    Catalogo estados_, lineas_, unidades_, proveedores_;
    QString actualiza_, inserta_;
    QSet<QString> nombresActualiza_, nombresInserta_;
};
