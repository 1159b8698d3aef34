#pragma once
#include <QByteArray>

#include "admin/logic/EmpresaBD.h"
#include "ui/TFormaEditor.h"

class QLabel;

// "Datos de la Empresa": the selected company's record, its logo and who may work in it; its last row
// turns the screen into the set-up of a further company. Menu item 19.
class TEmpresaF : public TFormaEditor {
    Q_OBJECT
public:
    explicit TEmpresaF(QWidget* parent = nullptr);
    ~TEmpresaF() override;

    TVistaRegistro* TablaEmpresa;
    TListaSeleccion* ListaEstados;
    TListaSeleccion* ListaRegimenes;
    TListaSeleccion* ListaUsuarios;
    QWidget* PaginaLogotipo;
    QLabel* FotoTomada;
    QToolButton* GrupoBotonFotoLogotipo;
    QToolButton* GrupoEliminaFotoLogotipo;
    TTemporizador* InsertarEmpresa;
    TTemporizador* CambiarEmpresa;

    int RegistroEmpresa = 0; // the company under edit; 0 after "Crear Nueva Empresa"
    int MarcaLogotipo = 0;   // 1 when the logo was chosen or removed in this visit
    QByteArray ImagenEnviar, ImagenMiniatura;

    void ItemClick(int fila) override;
    void DescripcionChange() override;
    void BotonSiguienteClick() override;
    void BotonFotoLogotipoClick();
    // A chosen file: refused unless it names a picture; loads it as the logo.
    void CargaLogotipo(const QString& archivo);
    void GrupoEliminaFotoLogotipoClick();
    void ListaUsuariosItemClick(int indice);
    bool EnPaginaLogotipo() const;
    const QVector<TUsuarioAcceso>& Usuarios() const { return usuarios_; }

signals:
    void LogotipoCambiado(const QByteArray& png);    // a new logo was stored for the selected company
    void NombreCambiado(const QString& nombreCorto); // the selected company's data were stored

protected:
    void TemporizadorInicialTimer() override;
    void BotonAnteriorClick() override;

private:
    void InsertarEmpresaTimer();
    void CambiarEmpresaTimer();
    void MuestraUsuarios();
    void MuestraLogotipo();
    void CierraPaginaLogotipo();
    TDatosEmpresa Datos() const;
    QVector<TUsuarioAcceso> usuarios_;
};

extern TEmpresaF* EmpresaF;
