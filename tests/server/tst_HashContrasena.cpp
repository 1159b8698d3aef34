// Stored password hashes and the service credentials.

#include "server/Credenciales.h"
#include "server/HashContrasena.h"

#include <QFile>
#include <QPasswordDigestor>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <thread>

using velantro::HashContrasena;

// Runs the password hasher and the service credentials through tables of good and bad input. One
// group derives hashes and takes them apart, checking the text layout and the key against Qt's own
// PBKDF2 and a known vector; another compares byte strings on two threads. The last group loads
// credentials from files with chosen permissions and from environment variables, then tries them
// on Basic headers. The metatype declared here lets std::string be a column type, which the rows
// holding a NUL byte need. The cases share only the temporary directory and the process
// environment.
Q_DECLARE_METATYPE(std::string)

class TstHashContrasena : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // The lengths in the pattern follow from base64: a 16-byte salt gives 22 characters and two
    // pads, a 32-byte key gives 43 and one. The dollar sign is outside that alphabet, so it can
    // separate the parts.
    void formatoExacto() {
        const std::string h = HashContrasena::Genera("Secreta#123");
        const QString texto = QString::fromStdString(h);
        QVERIFY2(QRegularExpression("^pbkdf2_sha256\\$120000\\$[A-Za-z0-9+/]{22}==\\$[A-Za-z0-9+/]{43}=$")
                     .match(texto)
                     .hasMatch(),
                 h.c_str());
        QVERIFY(h != HashContrasena::Genera("Secreta#123")); // a fresh salt every time
    }

    // The desktop client checks the stored text with Qt's PBKDF2; both must derive the same key.
    void coincideConQPasswordDigestor() {
        // Accented letters make the encoding matter: toStdString and toUtf8 both give UTF-8, so
        // the two derivations start from the same bytes.
        const QString contrasena = QString::fromUtf8("Contraseña Ñandú");
        const QStringList partes =
            QString::fromStdString(HashContrasena::Genera(contrasena.toStdString())).split('$');
        QCOMPARE(partes.size(), 4);
        const QByteArray sal = QByteArray::fromBase64(partes[2].toLatin1());
        QCOMPARE(sal.size(), 16);
        // The iteration count is read from the stored text, so this check follows a change of the
        // default cost; only the 32-byte key length is fixed here.
        const QByteArray clave = QPasswordDigestor::deriveKeyPbkdf2(
            QCryptographicHash::Sha256, contrasena.toUtf8(), sal, partes[1].toInt(), 32);
        QCOMPARE(clave.toBase64(), partes[3].toLatin1());
    }

    void verifica_data() {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("contrasena");
        QTest::addColumn<bool>("aceptada");
        // Published PBKDF2-HMAC-SHA256 vector: "password", salt "salt", 1 iteration.
        const QString vector =
            "pbkdf2_sha256$1$c2FsdA==$" +
            QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b")
                .toBase64();
        // The salt part, c2FsdA==, is base64 for "salt". Accepting this row means Verifica takes
        // the salt and the count from the text instead of assuming 16 bytes and 120000 rounds.
        QTest::newRow("vector conocido") << vector << "password" << true;
        QTest::newRow("vector, otra contraseña") << vector << "Password" << false;
        QTest::newRow("vector, vacía") << vector << "" << false;
        // The second argument lowers the cost to 1000 rounds, which Verifica has to pick up from
        // the hash itself.
        const QString propio = QString::fromStdString(HashContrasena::Genera("O'Neil ñ", 1000));
        QTest::newRow("propio") << propio << "O'Neil ñ" << true;
        // A trailing blank is part of the password; trimming either side would make this row pass
        // as equal.
        QTest::newRow("propio con blanco") << propio << "O'Neil ñ " << false;
        // A stored text identical to the password is still refused, so there is no fallback to
        // plain comparison.
        QTest::newRow("texto plano") << "password"
                                     << "password" << false;
        QTest::newRow("vacío") << ""
                               << "" << false;
        QTest::newRow("otro algoritmo") << QString(vector).replace("sha256", "sha1") << "password" << false;
        QTest::newRow("iteraciones cero") << QString(vector).replace("$1$", "$0$") << "password" << false;
        QTest::newRow("iteraciones no numéricas")
            << QString(vector).replace("$1$", "$x$") << "password" << false;
        // The key would not match in any case, so the answer alone does not show whether the count
        // was bounded; deriving first would show up as a very long run.
        QTest::newRow("iteraciones desmedidas")
            << QString(vector).replace("$1$", "$999999999$") << "password" << false;
        QTest::newRow("sal mal codificada")
            << QString(vector).replace("c2FsdA==", "c2F*dA==") << "password" << false;
        // The first four parts are a valid hash for this password, so the row fails only if the
        // number of parts is checked.
        QTest::newRow("partes de más") << vector + "$x"
                                       << "password" << false;
    }
    void verifica() {
        QFETCH(QString, hash);
        QFETCH(QString, contrasena);
        QFETCH(bool, aceptada);
        QCOMPARE(HashContrasena::Verifica(contrasena.toStdString(), hash.toStdString()), aceptada);
    }

    // Equal only when every byte and the length are, whatever the lengths and contents; the same
    // on a second thread, which keeps its own digest context.
    void igualesConstante_data() {
        QTest::addColumn<std::string>("a");
        QTest::addColumn<std::string>("b");
        QTest::addColumn<bool>("iguales");
        QTest::newRow("same") << std::string("servicio") << std::string("servicio") << true;
        QTest::newRow("both empty") << std::string() << std::string() << true;
        QTest::newRow("one empty") << std::string() << std::string("x") << false;
        QTest::newRow("prefix") << std::string("clave") << std::string("clave-de-banco") << false;
        QTest::newRow("last byte") << std::string("clave1") << std::string("clave2") << false;
        // The explicit length 3 keeps the NUL and the byte after it. Built from the bare literals,
        // both strings would stop at "a" and be equal.
        QTest::newRow("nul inside") << std::string("a\0b", 3) << std::string("a\0c", 3) << false;
        QTest::newRow("long, same") << std::string(100000, 'z') << std::string(100000, 'z') << true;
        // Both strings have 100000 bytes and differ in the last one, so neither the length nor an
        // early block gives the answer.
        QTest::newRow("long, one byte off")
            << std::string(100000, 'z') << std::string(99999, 'z') + "y" << false;
    }

    void igualesConstante() {
        QFETCH(std::string, a);
        QFETCH(std::string, b);
        QFETCH(bool, iguales);
        QCOMPARE(HashContrasena::IgualesConstante(a, b), iguales);
        QCOMPARE(HashContrasena::IgualesConstante(b, a), iguales);
        // Starts as the opposite of the expected value, so the final comparison passes only if the
        // thread really wrote its result; join makes that write visible here.
        bool enOtroHilo = !iguales;
        std::thread([&] { enOtroHilo = HashContrasena::IgualesConstante(a, b); }).join();
        QCOMPARE(enOtroHilo, iguales);
    }

    void archivoDeCredenciales_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<int>("permisos");
        QTest::addColumn<bool>("aceptado");
        // The password holds an equals sign, a colon and a blank and ends in CRLF. It must be read
        // as "p=a:s s": cut at the first equals sign, with only the line ending dropped.
        const QByteArray bueno = "# servicio\nuser=servicio\npassword=p=a:s s\r\n";
        QTest::newRow("solo el dueño") << bueno << 0600 << true;
        QTest::newRow("legible por el grupo") << bueno << 0640 << false;
        QTest::newRow("legible por todos") << bueno << 0644 << false;
        QTest::newRow("sin contraseña") << QByteArray("user=servicio\n") << 0600 << false;
        // Basic credentials are split at the first colon, so a user name containing one could not
        // be told apart from the password.
        QTest::newRow("usuario con dos puntos") << QByteArray("user=a:b\npassword=x\n") << 0600 << false;
        QTest::newRow("línea desconocida") << QByteArray("user=a\npassword=x\nport=1\n") << 0600 << false;
    }
    void archivoDeCredenciales() {
        QFETCH(QByteArray, contenido);
        QFETCH(int, permisos);
        QFETCH(bool, aceptado);
        const QString ruta = dir_.filePath(QTest::currentDataTag());
        {
            // The inner block closes the file, which flushes it, before its permissions change and
            // DeArchivo opens it.
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        // Starts with no permission and adds one flag per octal bit: 0640 becomes owner read,
        // owner write and group read. Bits other than these four are ignored, so a new row using
        // them needs a new branch.
        QFile::Permissions p;
        if (permisos & 0400)
            p |= QFile::ReadOwner;
        if (permisos & 0200)
            p |= QFile::WriteOwner;
        if (permisos & 0040)
            p |= QFile::ReadGroup;
        if (permisos & 0004)
            p |= QFile::ReadOther;
        QVERIFY(QFile::setPermissions(ruta, p));
        velantro::Credenciales c;
        std::string error;
        QCOMPARE(velantro::Credenciales::DeArchivo(ruta.toStdString(), c, error), aceptado);
        if (aceptado) {
            QCOMPARE(QString::fromStdString(c.usuario), QString("servicio"));
            QCOMPARE(QString::fromStdString(c.contrasena), QString("p=a:s s"));
            QVERIFY(c.AutorizaBasic("Basic " + QByteArray("servicio:p=a:s s").toBase64().toStdString()));
            // Leaving out the final " s" must be refused, so a matching prefix of the password is
            // not enough.
            QVERIFY(!c.AutorizaBasic("Basic " + QByteArray("servicio:p=a:s").toBase64().toStdString()));
        } else {
            QVERIFY(!error.empty());
        }
    }

    void credencialesDelEntorno() {
        // The variable may be inherited from whoever runs the test, so it is removed first; the
        // user name alone must not be enough.
        qunsetenv("VELANTRO_SERVICE_PASSWORD");
        qputenv("VELANTRO_SERVICE_USER", "servicio");
        velantro::Credenciales c;
        QVERIFY(!velantro::Credenciales::DeEntorno(c));
        qputenv("VELANTRO_SERVICE_PASSWORD", "clave");
        QVERIFY(velantro::Credenciales::DeEntorno(c));
        QCOMPARE(QString::fromStdString(c.contrasena), QString("clave"));
    }
};

QTEST_GUILESS_MAIN(TstHashContrasena)
#include "tst_HashContrasena.moc"
