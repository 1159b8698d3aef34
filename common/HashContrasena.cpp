#include "common/HashContrasena.h"

#include "common/Base64.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <stdexcept>
#include <vector>

namespace velantro {

namespace {

constexpr int kBytesSal = 16;
constexpr int kBytesClave = 32;
// Ceiling on a stored iteration count, so a tampered row can't make one check run for minutes.
constexpr long kMaxIteraciones = 10000000;

std::string Deriva(const std::string& contrasena, const std::string& sal, int iteraciones, size_t largo) {
    std::string clave(largo, '\0');
    if (PKCS5_PBKDF2_HMAC(contrasena.data(), static_cast<int>(contrasena.size()),
                          reinterpret_cast<const unsigned char*>(sal.data()), static_cast<int>(sal.size()),
                          iteraciones, EVP_sha256(), static_cast<int>(largo),
                          reinterpret_cast<unsigned char*>(&clave[0])) != 1)
        throw std::runtime_error("PBKDF2 falló");
    return clave;
}

// SHA-256 of `texto` into `digesto`, through a digest fetched once and a context kept per thread:
// OpenSSL's one-shot SHA256() looks the algorithm up on every call, which made most of the time a
// request took to have its credentials checked. The one-shot call remains if either can't be had.
void Sha256(const std::string& texto, unsigned char* digesto) {
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    struct Contexto {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        ~Contexto() { EVP_MD_CTX_free(ctx); }
    };
    thread_local Contexto contexto;
    unsigned int largo = 0;
    if (md && contexto.ctx && EVP_DigestInit_ex2(contexto.ctx, md, nullptr) == 1 &&
        EVP_DigestUpdate(contexto.ctx, texto.data(), texto.size()) == 1 &&
        EVP_DigestFinal_ex(contexto.ctx, digesto, &largo) == 1 && largo == SHA256_DIGEST_LENGTH)
        return;
    SHA256(reinterpret_cast<const unsigned char*>(texto.data()), texto.size(), digesto);
}

std::vector<std::string> Partes(const std::string& texto) {
    std::vector<std::string> partes;
    size_t inicio = 0;
    for (;;) {
        const size_t fin = texto.find('$', inicio);
        partes.push_back(texto.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio));
        if (fin == std::string::npos)
            return partes;
        inicio = fin + 1;
    }
}

} // namespace

std::string HashContrasena::Genera(const std::string& contrasena, int iteraciones) {
    unsigned char sal[kBytesSal];
    if (RAND_bytes(sal, sizeof sal) != 1)
        throw std::runtime_error("sin fuente de números aleatorios");
    const std::string textoSal(reinterpret_cast<const char*>(sal), sizeof sal);
    return "pbkdf2_sha256$" + std::to_string(iteraciones) + "$" + CodificaBase64(textoSal) + "$" +
           CodificaBase64(Deriva(contrasena, textoSal, iteraciones, kBytesClave));
}

bool HashContrasena::Verifica(const std::string& contrasena, const std::string& hash) {
    const std::vector<std::string> partes = Partes(hash);
    if (partes.size() != 4 || partes[0] != "pbkdf2_sha256" || partes[1].empty() || partes[1].size() > 9)
        return false;
    for (char c : partes[1])
        if (c < '0' || c > '9')
            return false;
    const long iteraciones = std::stol(partes[1]);
    std::string sal, esperado;
    if (iteraciones < 1 || iteraciones > kMaxIteraciones || !DecodificaBase64(partes[2], sal) ||
        !DecodificaBase64(partes[3], esperado) || sal.empty() || esperado.empty() || esperado.size() > 64)
        return false;
    return IgualesConstante(Deriva(contrasena, sal, static_cast<int>(iteraciones), esperado.size()),
                            esperado);
}

bool HashContrasena::IgualesConstante(const std::string& a, const std::string& b) {
    // Comparing digests makes the time independent of where, and whether, the lengths differ.
    unsigned char da[SHA256_DIGEST_LENGTH], db[SHA256_DIGEST_LENGTH];
    Sha256(a, da);
    Sha256(b, db);
    return CRYPTO_memcmp(da, db, sizeof da) == 0 && a.size() == b.size();
}

} // namespace velantro
