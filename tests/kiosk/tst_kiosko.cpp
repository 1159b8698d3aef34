#include <QtTest>

class TstKiosko : public QObject {
    Q_OBJECT
private slots:
    void vacio() {}
};

QTEST_MAIN(TstKiosko)
#include "tst_kiosko.moc"
