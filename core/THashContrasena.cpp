/*
 * Turns a password into a PBKDF2-SHA256 text that describes itself, and checks a password against
 * such a text. Genera stores the iteration count and the salt beside the hash, so Verifica can
 * repeat the same derivation even after the count used for new passwords changes.
 */
#include "core/THashContrasena.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace HashContrasena {

QString Genera(const QString& contrasena, int iteraciones) {
    QByteArray sal(16, Qt::Uninitialized);
    // The 16 bytes are filled as four 32-bit words, so the salt size must stay a multiple of 4.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(sal.data()),
                                         reinterpret_cast<quint32*>(sal.data() + sal.size()));
    const QByteArray h = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, contrasena.toUtf8(), sal,
                                                            iteraciones, 32);
    // Base64 never produces '$', so splitting on it gives back exactly these four parts.
    return QStringLiteral("pbkdf2_sha256$%1$%2$%3")
        .arg(iteraciones)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(h.toBase64()));
}

bool Verifica(const QString& contrasena, const QString& almacenado) {
    const QStringList partes = almacenado.split('$');
    if (partes.size() != 4 || partes[0] != QLatin1String("pbkdf2_sha256"))
        return false;
    bool ok = false;
    const int iter = partes[1].toInt(&ok);
    // The upper limit bounds how long one stored text can keep the derivation busy.
    if (!ok || iter < 1 || iter > 10000000)
        return false;
    const QByteArray sal = QByteArray::fromBase64(partes[2].toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(partes[3].toLatin1());
    // The size check also keeps the comparison loop, which runs over 32 bytes, inside esperado.
    if (sal.isEmpty() || esperado.size() != 32)
        return false;
    const QByteArray h =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, contrasena.toUtf8(), sal, iter, 32);
    // Compare every byte so the time taken says nothing about where the first difference is.
    unsigned char diff = 0;
    for (int i = 0; i < 32; ++i)
        diff |= static_cast<unsigned char>(h[i] ^ esperado[i]);
    return diff == 0;
}

} // namespace HashContrasena
