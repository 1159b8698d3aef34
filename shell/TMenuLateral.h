#pragma once
#include <QWidget>

class QFrame;
class QPropertyAnimation;

// The main menu's side drawer: it covers the panel it is placed on with a dimmed veil and slides its
// `Panel` in from the leading edge. A tap on the veil closes it. Its signals follow the drawer through
// closed -> opening -> open -> closing -> closed, so the menu can carry out a choice only once it is closed.
class TMenuLateral : public QWidget {
    Q_OBJECT
public:
    enum Estado { Cerrado, Abriendo, Abierto, Cerrando };

    explicit TMenuLateral(QWidget* sobre);

    QFrame* Panel;
    // Length of the slide; tests may shorten it.
    static int DuracionMs;

    Estado EstadoActual() const { return estado_; }
    bool EstaAbierto() const { return estado_ == Abierto || estado_ == Abriendo; }
    void ShowMaster();
    // Closing a drawer that is already closed still reports Hidden, so a pending choice is carried out.
    void HideMaster();

signals:
    void StartShowing();
    void Shown();
    void StartHiding();
    void Hidden();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Acomoda();
    int AnchoPanel() const;
    QWidget* sobre_;
    QPropertyAnimation* animacion_;
    Estado estado_ = Cerrado;
};
