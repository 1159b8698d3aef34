#pragma once
#include "core/rules/TPlanRegistro.h"
#include "restaurant/logic/AreasComidaBD.h"
#include "ui/TFormaBase.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDialogoTarea;
class TListaVista;

// The dining areas and tables catalogue (main menu item 6): the area tree and its menu, the tables of
// an area or of a search over all areas, and the products an area prepares.
class TAreasComidaF : public TFormaBase {
    Q_OBJECT
public:
    explicit TAreasComidaF(QWidget* parent = nullptr);
    ~TAreasComidaF() override;

    QStackedWidget* PaginadorDatos;
    QWidget* SeleccionaAreaComida;
    QWidget* SeleccionaNodoComida;
    QWidget* SeleccionaProductos;
    QTreeWidget* AreasComida;
    QLineEdit* BuscarNodoComida;
    TListaVista* NodosComida;
    QTreeWidget* ArbolProductos;
    QLabel* EtiquetaAsignados;
    QToolButton* GrupoBotonProductoNuevo;
    QToolButton* GrupoBotonSiguiente;
    TDialogoTarea* MenuArbol;
    TDialogoTarea* EditaNombreNodo;
    TTemporizador* CargaNodosComida;
    TTemporizador* CargaProductos;
    TTemporizador* ActualizaProductosAreaComida;
    TTemporizador* BorrarRenglon;
    TTemporizador* Atras;
    int TotalAsignados = 0;

    // The area the menu acts on (the selected tree node), 0 when none.
    int AreaSeleccionada() const;

    void AreasComidaNodeClick(QTreeWidgetItem* nodo);
    void MenuArbolDialogButtonClick(int boton);
    void EditaNombreNodoDialogButtonClick(int boton);
    void BuscarNodoComidaChange();
    void NodosComidaItemClick(int indice);
    void BotonProductoNuevoClick();
    void NodosComidaItemMoreOptionClick(int indice);
    void ArbolProductosCheck(QTreeWidgetItem* nodo);
    void GrupoBotonSiguienteClick();

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;
    void BotonAccionClick() override { BotonProductoNuevoClick(); }

private:
    AreasComidaBD Datos() const;
    TGuardaRegistro areaNueva_; // a new area's store, settled after a lost answer
    bool PuedeEditarNodos() const;
    void EliminaArea();
    void AbreEditor(int id);
    void NodoGuardado(int id, bool nuevo);
    void CargaNodosComidaTimer();
    void CargaProductosTimer();
    void ActualizaProductosAreaComidaTimer();
    void BorrarRenglonTimer();
    void CuentaAsignados();
    void PieNodos();
    void VuelveAAreas();
    void Regresa();
    QString criterio_;
    bool atrasPulsado_ = false;
};

extern TAreasComidaF* AreasComidaF;
