#pragma once
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/rules/Terceros.h"
#include "ui/TFormaEditor.h"

// The editor of a party, a customer or a supplier (`quien`: "Cliente", "Proveedor"): its rows in the
// groups "Generales", "Operativos" and "Fiscales", the name and address rows first (Terceros), typed
// text upper-cased, the next button's checks, then the store step in the timers "Insertar" + quien or
// "Cambiar" + quien. Each editor gives its own rows, checks, loads and stores.
class TFormaEditorTercero : public TFormaEditor {
    Q_OBJECT
public:
    // The first rows, the same in both editors.
    enum FilaDomicilio {
        FilaNombre = Terceros::FilaNombre,
        FilaCalle = Terceros::FilaCalle,
        FilaNumeroExterior = Terceros::FilaNumeroExterior,
        FilaNumeroInterior = Terceros::FilaNumeroInterior,
        FilaReferencia = Terceros::FilaReferencia,
        FilaColonia = Terceros::FilaColonia,
        FilaMunicipio = Terceros::FilaMunicipio,
        FilaLocalidad = Terceros::FilaLocalidad,
        FilaCP = Terceros::FilaCP,
        FilaEstado = Terceros::FilaEstado,
        FilaPais = Terceros::FilaPais,
        FilaTelefono = Terceros::FilaTelefono,
        FilasDomicilio = Terceros::FilasDomicilio
    };

    QStringList Descripciones() const;
    void DescripcionChange() override;
    void BotonSiguienteClick() override;

protected:
    // filaRazonSocial: the legal name's row, which a new party's first text fills while it is empty;
    // filaLimiteCredito: the credit limit's row, stored as "0.00" when left empty.
    TFormaEditorTercero(const QString& nombre, const QString& caption, const QString& quien, int id,
                        QWidget* parent, int filaRazonSocial, int filaLimiteCredito);

    // One row: its caption ("(Requerido)" in it makes the row required), group, detail Tag, icon and
    // detail control.
    struct TDefFila {
        const char* caption;
        int grupo;
        int tag;
        const char* icono;
        QWidget* detalle;
    };
    void AgregaFilas(std::initializer_list<TDefFila> filas);
    // The name and address rows, in order; those that differ between the editors are given.
    void AgregaDomicilio(const TDefFila& cp, const TDefFila& estado, const TDefFila& pais);
    // A yes/no list for "¿Es Hombre?".
    TListaSeleccion* NuevaListaGeneros();
    // Shows the stored address texts (the columns both tables name alike) in their rows.
    void MuestraDomicilio(const std::function<QString(const char*)>& campo);
    // The name as it is stored.
    QString NombreLimpio() const;

    // The next button's checks: the first failing one's message, or the empty text.
    virtual QString ErrorCaptura() const = 0;
    // The store of a new party (answers its id) and of a change (false when it is gone), with the
    // attempt's token.
    virtual int InsertaTercero(const QString& nombre, const QString& token) = 0;
    virtual bool ModificaTercero(const QString& nombre, const QString& token) = 0;

    TTemporizador* Insertar;
    TTemporizador* Cambiar;

private:
    QString quien_;
    int filaRazonSocial_;
    int filaLimiteCredito_;
};
