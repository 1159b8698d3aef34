#pragma once
#include "core/session/TContextoSesion.h"
#include "ui/TFormaBase.h"
#include "ui/TListaVista.h"

#include <optional>

class TFormaEditor;

class QLineEdit;
class QStackedWidget;

// The list half of the catalogue pattern: a screen that loads the company's rows into its list view,
// filters them by text, deletes a row unless it is in use and hands a row id to its editor. A member
// screen gives its names, its rows, its right, its guarded delete, and its editor.
//
// Hand-over: CreaEditor(id) makes the editor (id 0 = a new record); the list shows it and connects its
// Guardado signal to RegistroGuardado, which reloads the list after an insert and rewrites the edited
// row (read anew through Renglon) after an update.
class TFormaLista : public TFormaBase {
    Q_OBJECT
public:
    struct Nombres {
        QString Forma;                            // "UnidadesF"
        QString Caption;                          // window caption
        QString Titulo;                           // title bar text
        QString Vista;                            // the list view: "Unidades"
        QString BotonNuevo;                       // "BotonUnidadNueva"
        QString CrearEdita;                       // "CrearUnidadesEdita"
        QString Pagina;                           // "SeleccionaUnidad"
        bool Busqueda = false;                    // BuscarTexto with FiltrarTexto and LimpiarFiltro
        bool TContextoSesion::*Permiso = nullptr; // the right that opens the editor besides EsAdmin
    };
    TFormaLista(const Nombres& nombres, QWidget* parent = nullptr);

    QStackedWidget* PaginadorDatos;
    QWidget* PaginaLista;
    QWidget* ContenedorFNCImagenes;
    TListaVista* Vista;
    QToolButton* BotonNuevo; // the title bar's action button
    QLineEdit* BuscarTexto = nullptr;
    TTemporizador* Atras;
    TTemporizador* BorrarRenglon;
    TTemporizador* CrearEdita;
    TTemporizador* FiltrarTexto = nullptr;
    TTemporizador* LimpiarFiltro = nullptr;

    // What the user's taps do; the view's and buttons' signals call these.
    void BotonNuevoClick();
    virtual void ItemClick(int indice);
    void ItemMoreOptionClick(int indice);
    void BuscarTextoClickFind();
    void BuscarTextoClickClear();

    // "Número de Registros: N", or the empty text once no row remains.
    void PieNumeroRegistros();

    // Rights are checked when an action runs, not only by hiding its button.
    bool PuedeModificar() const;

    static QString ErrorCarga() { return QStringLiteral("Error al obtener los datos, Intente de nuevo"); }
    static QString ErrorBorrado() {
        return QStringLiteral("No fue posible eliminar el registro, Intente de nuevo");
    }

    // Replaces every row with these (an empty result empties the list) and writes the footer.
    void LlenaLista(const QVector<TElementoLista>& renglones);

protected:
    // The editor of record id (0 = a new record), not shown yet.
    virtual TFormaEditor* CreaEditor(int id) = 0;
    // An editor stored record id: a new record reloads the list; an edited one rewrites its row, or
    // reloads the list when Renglon has none.
    virtual void RegistroGuardado(int id, bool nuevo);
    // One record's row as the list draws it, read anew (raises ErrorBD); nothing when it is gone.
    virtual std::optional<TElementoLista> Renglon(int id) {
        (void)id;
        return std::nullopt;
    }
    // Deletes the record unless it is in use, the check and the delete in one request: the refusal
    // message when it is in use (nothing deleted), the empty text once it is gone (raises ErrorBD). A
    // list that offers no delete (OpcionBorrar off) needs none.
    virtual QString BorraRegistro(int id) {
        (void)id;
        return QString();
    }

    void BotonAnteriorClick() override;
    void BotonAccionClick() override { BotonNuevoClick(); }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CrearEditaTimer();
    void AtrasTimer();
    void BorrarRenglonTimer();
    void FiltrarTextoTimer();
    void LimpiarFiltroTimer();
    bool TContextoSesion::*permiso_;
};
