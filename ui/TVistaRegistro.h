#pragma once
#include <QMap>
#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// One captioned row of a record view. Description is the value shown (and later stored); TagString and
// TagFloat hold the stored key or number where the shown text is not the stored value; Tag says which
// detail control edits the row; a required row draws its caption in red. A hidden row is neither drawn
// nor tapped; the badge is a short text at the row's trailing edge ("ND" on a row that can't be used); a
// row whose icon is a button raises IconoClick when the icon is tapped, instead of the row's tap.
struct TFilaRegistro {
    QString Caption;
    QString Description;
    QString TagString;
    double TagFloat = 0;
    int Tag = 0;
    int DataValue = 0;
    int Categoria = 0;
    QString Icono;
    bool Requerido = false;
    bool SiNo = false;          // a yes/no row: its value green while DataValue is 1, red otherwise
    QWidget* Detalle = nullptr; // the control that slides in when the row is tapped
    bool Visible = true;
    QString Insignia;
    bool IconoPulsable = false;
};

// The record view of an editor: rows grouped under captioned categories. Tapping a row tells the screen
// (ItemClick) and then slides the row's detail control in over the rows; CierraDetalle slides it out.
class TVistaRegistro : public QWidget {
    Q_OBJECT
public:
    explicit TVistaRegistro(const QString& nombre, QWidget* parent = nullptr);

    void AgregaCategoria(int id, const QString& caption);
    int AgregaFila(const TFilaRegistro& fila);
    int Cuenta() const { return filas_.size(); }
    TFilaRegistro& Fila(int i) { return filas_[i]; }
    const TFilaRegistro& Fila(int i) const { return filas_[i]; }
    // Redraws the rows after their fields were changed (also done by EndUpdate).
    void Refresca();
    void BeginUpdate() { ++actualizando_; }
    void EndUpdate();

    // Detail controls live in the view's detail area; each is shown only while its row is open.
    void AgregaDetalle(QWidget* detalle);

    int Seleccionada() const { return seleccionada_; }
    void Selecciona(int fila);

    void PulsaFila(int fila);  // what a tap on the row does
    void PulsaIcono(int fila); // a tap on the row's icon: the icon's own action, else the row's tap
    void AbreDetalle(int fila);
    void CierraDetalle();
    bool EnDetalle() const;
    // A line under the rows (the payment page's "Adeuda: "); none while empty.
    QString TextoPie() const;
    void EstablecePie(const QString& texto);

signals:
    void ItemClick(int fila);
    void IconoClick(int fila);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QStackedWidget* paginas_;
    QTreeWidget* arbol_;
    QWidget* paginaDetalle_;
    QLabel* captionDetalle_;
    QLabel* pie_;
    QVBoxLayout* layDetalle_;
    QVector<TFilaRegistro> filas_;
    QVector<QTreeWidgetItem*> items_;
    QMap<int, QTreeWidgetItem*> categorias_;
    QVector<QWidget*> detalles_;
    int seleccionada_ = -1;
    int actualizando_ = 0;
    QPoint ultimoToque_; // where the last tap on the rows ended, to tell the icon from the row
};
