#pragma once
// Workbooks for the import tests, made by python3-xlwt as another program would make them, and read
// back by python3-xlrd to check what our writer wrote.
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>

inline QString Python() {
    return QStringLiteral("/usr/bin/python3");
}

// Rows of cells: a JSON number is a number cell, a string a text cell, null an empty cell.
inline bool CreaLibroXlwt(const QString& ruta, const QJsonArray& filas, int filaInicial = 0,
                          int columnaInicial = 0) {
    const QString script = QStringLiteral("import sys, json, xlwt\n"
                                          "filas = json.load(sys.stdin)\n"
                                          "libro = xlwt.Workbook(encoding='utf-8')\n"
                                          "hoja = libro.add_sheet('Hoja1')\n"
                                          "for r, fila in enumerate(filas):\n"
                                          "    for c, v in enumerate(fila):\n"
                                          "        if v is not None:\n"
                                          "            hoja.write(r + %1, c + %2, v)\n"
                                          "libro.save(sys.argv[1])\n")
                               .arg(filaInicial)
                               .arg(columnaInicial);
    QProcess p;
    p.start(Python(), {"-c", script, ruta});
    if (!p.waitForStarted())
        return false;
    p.write(QJsonDocument(filas).toJson(QJsonDocument::Compact));
    p.closeWriteChannel();
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Every sheet's cells as xlrd reads them: [[sheet name, [[cell, ...], ...]], ...], numbers as numbers.
inline QJsonArray LeeLibroXlrd(const QString& ruta) {
    const QString script = QStringLiteral("import sys, json, xlrd\n"
                                          "libro = xlrd.open_workbook(sys.argv[1])\n"
                                          "print(json.dumps([[s.name, [s.row_values(r) for r in "
                                          "range(s.nrows)]] for s in libro.sheets()]))\n");
    QProcess p;
    p.start(Python(), {"-c", script, ruta});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QJsonArray();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}
