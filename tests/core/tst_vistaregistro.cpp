// The editors' record view: hidden rows, a row's badge and a row whose icon is a button, tapped with the
// mouse as a user would.
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include "ui/TVistaRegistro.h"

class TstVistaRegistro : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Qt Test calls this after each test and each data row, even when a check failed, so init can
    // overwrite the pointer without losing a view.
    void cleanup() { delete vista_; }
    void filaOcultaNiSeMuestraNiSeToca();
    void toqueEnIconoOFila_data();
    void toqueEnIconoOFila();
    void coloresDeSiNoEInsignia();

private:
    // The name has to be the one that the view built in init gives its tree; for another name
    // findChild returns null.
    QTreeWidget* Arbol() const { return vista_->findChild<QTreeWidget*>("PruebaFilas"); }
    QTreeWidgetItem* Item(int fila) const;
    TVistaRegistro* vista_ = nullptr;
};

void TstVistaRegistro::init() {
    vista_ = new TVistaRegistro("Prueba");
    vista_->AgregaCategoria(0, "Datos");
    for (const char* c : {"Uno", "Dos", "Tres"}) {
        TFilaRegistro f;
        f.Caption = c;
        f.Icono = "Nota";
        vista_->AgregaFila(f);
    }
    vista_->resize(420, 400);
    vista_->show();
    QVERIFY(QTest::qWaitForWindowExposed(vista_));
}

// Rows count from 0 under the first category; a row out of range gives null.
QTreeWidgetItem* TstVistaRegistro::Item(int fila) const {
    QTreeWidgetItem* categoria = Arbol()->topLevelItem(0);
    return categoria ? categoria->child(fila) : nullptr;
}

void TstVistaRegistro::filaOcultaNiSeMuestraNiSeToca() {
    QSignalSpy toques(vista_, &TVistaRegistro::ItemClick);
    vista_->BeginUpdate();
    vista_->Fila(1).Visible = false;
    vista_->Fila(2).Insignia = "ND";
    QVERIFY(!Item(1)->isHidden()); // nothing changes until the update ends
    vista_->EndUpdate();
    QVERIFY(Item(1)->isHidden());
    QVERIFY(!Item(2)->isHidden());
    // A hidden row must ignore taps made from code too: neither signal counted, nor a selection,
    // which stays at -1 for none.
    vista_->PulsaFila(1);
    vista_->PulsaIcono(1);
    QCOMPARE(toques.count(), 0);
    QCOMPARE(vista_->Seleccionada(), -1);
    // The third row now sits where the second was drawn.
    QCOMPARE(Arbol()->visualItemRect(Item(2)).top(), Arbol()->visualItemRect(Item(0)).bottom() + 1);
    vista_->Fila(1).Visible = true;
    // Outside BeginUpdate and EndUpdate a change to a row is shown by asking for it here.
    vista_->Refresca();
    QVERIFY(!Item(1)->isHidden());
}

void TstVistaRegistro::toqueEnIconoOFila_data() {
    QTest::addColumn<bool>("pulsable");
    QTest::addColumn<bool>("enIcono");
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("iconos");
    QTest::newRow("icono botón, en el icono") << true << true << 0 << 1;
    QTest::newRow("icono botón, en el texto") << true << false << 1 << 0;
    QTest::newRow("icono común, en el icono") << false << true << 1 << 0;
    QTest::newRow("icono común, en el texto") << false << false << 1 << 0;
}

void TstVistaRegistro::toqueEnIconoOFila() {
    QFETCH(bool, pulsable);
    QFETCH(bool, enIcono);
    vista_->Fila(2).IconoPulsable = pulsable;
    QSignalSpy filas(vista_, &TVistaRegistro::ItemClick);
    QSignalSpy iconos(vista_, &TVistaRegistro::IconoClick);
    const QRect r = Arbol()->visualItemRect(Item(2));
    // 20 pixels from the row's left edge falls on the icon and 200 on the text; both lie inside
    // the 420 wide window.
    const QPoint donde(enIcono ? r.left() + 20 : r.left() + 200, r.center().y());
    QTest::mouseClick(Arbol()->viewport(), Qt::LeftButton, {}, donde);
    // QTEST compares with the named column of the current data row.
    QTEST(int(filas.count()), "filas");
    QTEST(int(iconos.count()), "iconos");
    if (!iconos.isEmpty())
        QCOMPARE(iconos.first().first().toInt(), 2);
    // The row ends up selected in all four cases, also when only the icon's signal was sent.
    QCOMPARE(vista_->Seleccionada(), 2);
}

// A yes/no row's value green when on and red when off, the badge white on purple.
void TstVistaRegistro::coloresDeSiNoEInsignia() {
    // Row 0 is a yes, row 1 a no, and row 2 no yes/no row at all, left free for the badge.
    for (int i = 0; i < 3; ++i) {
        vista_->Fila(i).SiNo = i < 2;
        vista_->Fila(i).DataValue = i == 0 ? 1 : 0;
        vista_->Fila(i).Description = i == 0 ? "SÍ" : "NO";
    }
    vista_->Fila(2).Insignia = "ND";
    vista_->Refresca();
    const QImage imagen = Arbol()->viewport()->grab().toImage();
    // Looks for one pixel of exactly this colour; blended edges of letters don't count. Cutting
    // the row to the picture keeps pixelColor within range.
    auto hay = [&](int fila, const QColor& color) {
        const QRect r = Arbol()->visualItemRect(Item(fila)) & imagen.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (imagen.pixelColor(x, y) == color)
                    return true;
        return false;
    };
    const QColor verde("#008000"), rojo("#FF0000"), morado("#800080");
    QVERIFY(hay(0, verde) && !hay(0, rojo));
    QVERIFY(hay(1, rojo) && !hay(1, verde));
    // Row 1 carries no badge and serves as the counter-check for purple.
    QVERIFY(hay(2, morado) && !hay(1, morado));
}

QTEST_MAIN(TstVistaRegistro)
#include "tst_vistaregistro.moc"
